#include "net/DownloadPlayerDataRequest.h"

#include "player/GameHooks.h"

DownloadPlayerDataRequest::DownloadPlayerDataRequest()
    : HttpHelper::Request("/gaming/downloadPlayerData", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "DownloadPlayerDataRequest");
}
