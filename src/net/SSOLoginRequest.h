// Social login: the identity the social SDK returned. "/login/ssoLogin"
#pragma once
#include <string>

#include "net/HttpHelper.h"

class SSOLoginRequest : public HttpHelper::Request {
 public:
  SSOLoginRequest(int type, const std::string& uid, const std::string& accessToken, const std::string& nick,
                  const std::string& avatar, int gender);
};
