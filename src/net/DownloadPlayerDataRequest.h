// Asks for an account's whole record. "/gaming/downloadPlayerData"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class DownloadPlayerDataRequest : public HttpHelper::Request {
 public:
  DownloadPlayerDataRequest();
};
