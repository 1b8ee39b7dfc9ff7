// Asks for the newest app version. "/config/apkVersion"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class ApkVersionRequest : public HttpHelper::Request {
 public:
  ApkVersionRequest();
};
