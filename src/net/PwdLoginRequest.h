// Automatic login with the cached account name and password. "/login/pwdLogin"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class PwdLoginRequest : public HttpHelper::Request {
 public:
  explicit PwdLoginRequest(const std::string& pwd);
};
