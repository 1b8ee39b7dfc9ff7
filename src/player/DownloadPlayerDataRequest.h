// Asks for an account's whole record. "/gaming/downloadPlayerData"
#pragma once
#include <string>

#include "player/HttpHelper.h"

class DownloadPlayerDataRequest : public HttpHelper::Request {
 public:
  DownloadPlayerDataRequest();
};
