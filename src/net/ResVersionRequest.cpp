/*
 * Sends four content versions and a language code as integers in one POST body.
 */
#include "net/ResVersionRequest.h"

// All five parameters are int, so swapped arguments still compile; keep the order at callers.
ResVersionRequest::ResVersionRequest(int lvlVersion, int tasksVersion, int propsVersion, int localizationVersion,
                                     int lanCode)
    : HttpHelper::Request("/config/resVersion", HttpHelper::RequestType::POST) {
  addBodyKeyValue("lvlVersion", lvlVersion);
  addBodyKeyValue("tasksVersion", tasksVersion);
  addBodyKeyValue("propsVersion", propsVersion);
  addBodyKeyValue("localizationVersion", localizationVersion);
  addBodyKeyValue("lanCode", lanCode);
  addBodyKeyValue("tag", "ResVersionRequest");
}
