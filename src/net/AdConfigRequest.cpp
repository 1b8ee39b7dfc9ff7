#include "net/AdConfigRequest.h"

#include "player/GameHooks.h"

AdConfigRequest::AdConfigRequest()
    : HttpHelper::Request("/config/ad", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "AdConfigRequest");
}
