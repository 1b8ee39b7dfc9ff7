/*
 * Posts to the advertising endpoint with nothing but the common members and a tag.
 */
#include "net/AdConfigRequest.h"

AdConfigRequest::AdConfigRequest() : HttpHelper::Request("/config/ad", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "AdConfigRequest");
}
