// The answer to a player data upload.
#pragma once
#include <string>

#include "net/HttpHelper.h"

class UploadPlayerDataResponse : public HttpHelper::Response {
 public:
};
