/*
 * Builds the login POST body in the constructor; only the password is added here, not the account
 * name.
 */
#include "net/PwdLoginRequest.h"

PwdLoginRequest::PwdLoginRequest(const std::string& pwd)
    : HttpHelper::Request("/login/pwdLogin", HttpHelper::RequestType::POST) {
  addBodyKeyValue("pwd", pwd);
  addBodyKeyValue("tag", "PwdLoginRequest");
  addBodyKeyValue("resolution", HttpHelper::resolutionInfo());
  addBodyKeyValue("lan", HttpHelper::isChinese() ? 1 : 0);
}
