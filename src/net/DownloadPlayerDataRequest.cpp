/*
 * Asks for the player's record; the account is identified by the username and token the base
 * constructor adds.
 */
#include "net/DownloadPlayerDataRequest.h"

DownloadPlayerDataRequest::DownloadPlayerDataRequest()
    : HttpHelper::Request("/gaming/downloadPlayerData", HttpHelper::RequestType::POST) {
  addBodyKeyValue("tag", "DownloadPlayerDataRequest");
}
