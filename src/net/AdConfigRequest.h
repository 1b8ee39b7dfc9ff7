// Asks for the advertising rates. "/config/ad"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class AdConfigRequest : public HttpHelper::Request {
 public:
  AdConfigRequest();
};
