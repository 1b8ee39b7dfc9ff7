#include "net/PwdLoginRequest.h"

#include "player/GameHooks.h"

PwdLoginRequest::PwdLoginRequest(const std::string& pwd)
    : HttpHelper::Request("/login/pwdLogin", HttpHelper::RequestType::POST) {
  addBodyKeyValue("pwd", pwd);
  addBodyKeyValue("tag", "PwdLoginRequest");
  addBodyKeyValue("resolution", GameHooks::get().appResolution());
  addBodyKeyValue("lan", GameHooks::get().chinese() ? 1 : 0);
}
