/*
 * Packs the identity from a social sign-in, plus language and screen resolution, into one POST
 * body.
 */
#include "net/SSOLoginRequest.h"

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
  // Sent as a number, 1 for Chinese and 0 for any other language, as in PwdLoginRequest.
  addBodyKeyValue("lan", HttpHelper::isChinese() ? 1 : 0);
  addBodyKeyValue("resolution", HttpHelper::resolutionInfo());
}
