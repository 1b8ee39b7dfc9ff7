/*
 * Reads the newest version number, the update address and the upgrade text after the common
 * members, each optional.
 */
#include "net/ApkVersionResponse.h"

#include <rapidjson/document.h>

void ApkVersionResponse::deserialize(rapidjson::Document& doc) {
  HttpHelper::Response::deserialize(doc);
  readInt(doc, "latestVersion", _latestVersion);
  readString(doc, "updateUrl", _updateUrl);
  readString(doc, "upgradeInfo", _upgradeInfo);
}
