#include "net/ResVersionResponse.h"

#include <rapidjson/document.h>

// The member names differ from the JSON keys: "levels" lands in _serverLevelData, and the others
// follow the same pattern.
void ResVersionResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readString(doc, "levels", _serverLevelData);
  readString(doc, "tasks", _serverTasksData);
  readString(doc, "props", _serverPropsData);
  readString(doc, "localization", _serverLocalizationData);
}
