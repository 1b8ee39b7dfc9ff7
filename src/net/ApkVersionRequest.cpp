#include "net/ApkVersionRequest.h"

#include "player/GameHooks.h"

ApkVersionRequest::ApkVersionRequest()
    : HttpHelper::Request("/config/apkVersion", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "ApkVersionRequest");
}
