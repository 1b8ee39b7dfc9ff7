// The answer to a player data upload.
#pragma once
#include <string>

#include "player/HttpHelper.h"

class UploadPlayerDataResponse : public HttpHelper::Response {
 public:
};
