#include "net/SSOLoginRequest.h"

#include "player/GameHooks.h"

SSOLoginRequest::SSOLoginRequest(int type, const std::string& uid, const std::string& accessToken,
                                 const std::string& nick, const std::string& avatar, int gender)
    : HttpHelper::Request("/login/ssoLogin", HttpHelper::RequestType::POST) {
  addBodyKeyValue("type", type);
  addBodyKeyValue("uid", uid);
  addBodyKeyValue("accessToken", accessToken);
  addBodyKeyValue("tag", "SSOLoginRequest");
  addBodyKeyValue("nick", nick);
  addBodyKeyValue("avatar", avatar);
  addBodyKeyValue("gender", gender);
  addBodyKeyValue("lan", GameHooks::get().chinese() ? 1 : 0);
  addBodyKeyValue("resolution", GameHooks::get().appResolution());
}
