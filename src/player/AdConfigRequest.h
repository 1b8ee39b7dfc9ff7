// Asks for the advertising rates. "/config/ad"
#pragma once
#include <string>

#include "player/HttpHelper.h"

class AdConfigRequest : public HttpHelper::Request {
 public:
  AdConfigRequest();
};
