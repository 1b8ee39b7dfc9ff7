/*
 * Logs an account in from the social SDK's identity or from the cached name and password, and
 * passes the result to Player::login. Both ways turn the spinner on, send a request through
 * HttpHelper and turn the spinner off first thing in the answer's callback. The callbacks capture
 * copies of what they need, so they do not lean on locals of a function that may have returned.
 * The SDK way takes account and password from the answer and the profile from the identity; the
 * automatic way does the reverse.
 */
#include "player/PlayerLogin.h"

#include "bridge/SocialSdk.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Util.h"
#include "engine/base/Log.h"
#include "net/HttpHelper.h"
#include "net/PwdLoginRequest.h"
#include "net/PwdLoginResponse.h"
#include "net/SSOLoginRequest.h"
#include "net/SSOLoginResponse.h"
#include "player/Player.h"
#include "player/PlayerEvents.h"
#include "ui/ToastUtil.h"

namespace {
// Toasts and the busy spinner.
void spinnerOn() { Singleton<ToastUtil>::getInstance()->startSpinning(); }
void spinnerOff() { Singleton<ToastUtil>::getInstance()->stopSpinning(); }
void toast(const std::string& text, float seconds) { Singleton<ToastUtil>::getInstance()->makeToast(text, seconds); }

constexpr int kSsoTimeout = 20;
constexpr int kPwdTimeout = 30;

// Uses find rather than operator[], so a missing key reads as "" and adds nothing to the caller's
// map.
std::string entry(const std::map<std::string, std::string>& data, const char* key) {
  auto it = data.find(key);
  return it == data.end() ? std::string() : it->second;
}
}  // namespace

namespace PlayerLogin {

void getAuthCallback(int platform, int status, std::map<std::string, std::string>& data) {
  // The identity's entries (tokens among them) are never logged.
  GR_LOG("getAuthCallback : platform = %d stCode = %d", platform, status);
  // On from here, so both ways out have to turn it off: the status branch below and the request's
  // callback.
  spinnerOn();
  const std::string nick = Util::filterEmoji(entry(data, "name"));
  const std::string avatar = entry(data, "iconurl");
  const std::string genderText = entry(data, "gender");

  // No request is sent from here: 2009 ends quietly, other failures show the network text first.
  if (status != SocialSdk::STATUS_OK) {
    if (status != SocialSdk::STATUS_ENDED) {
      toast(Singleton<Localization>::getInstance()->getLocalizedString("Please check network connection"), 3.0f);
    }
    spinnerOff();
    return;
  }
  const int type = platform == SocialSdk::WECHAT     ? Player::LOGIN_WECHAT
                   : platform == SocialSdk::FACEBOOK ? Player::LOGIN_FACEBOOK
                                                     : Player::LOGIN_GUEST;
  // Looks at the first letter, in lower case: "male" and "m" give 1, "female", "Male" and a
  // missing entry give 0.
  const int gender = !genderText.empty() && genderText[0] == 'm' ? 1 : 0;
  SSOLoginRequest req(type, entry(data, "uid"), entry(data, "accessToken"), nick, avatar, gender);
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [nick, avatar, gender](engine::HttpResponse* r) {
        spinnerOff();
        SSOLoginResponse answer;
        answer.init(r);
        if (!answer.isSuccess()) {
          HttpHelper::showFailure(answer);
          return;
        }
        PlayerEvents::get().slideOutLoginMenu();
        Singleton<Player>::getInstance()->login(answer.getType(), answer.getUsername(), answer.getPwd(),
                                                answer.getToken(), nick, avatar, gender);
      },
      true, kSsoTimeout);
}

void autoLogin() {
  Player* player = Singleton<Player>::getInstance();
  const std::string user = player->getLastLoginUser();
  // A guest logs in again with the guest button; the record is on the device.
  if (user.empty() || user == "guest") return;
  // Read ahead of the request, so the callback logs in with the password and type that belong to
  // this attempt even if the cached ones change meanwhile.
  const std::string pwd = player->getLastLoginPwd();
  const int type = player->getLastLoginType();
  spinnerOn();
  player->setUsername(user);  // the request's common member carries it
  PwdLoginRequest req(pwd);
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [user, pwd, type](engine::HttpResponse* r) {
        spinnerOff();
        PwdLoginResponse answer;
        answer.init(r);
        if (answer.isSuccess()) {
          Singleton<Player>::getInstance()->login(type, user, pwd, answer.getToken(), answer.getNick(),
                                                  answer.getAvatar(), answer.getGender());
        } else if (!answer.isSucceed()) {
          // isSucceed() is false when the exchange itself failed; a refusal has it true with
          // isSuccess() false and falls through both branches.
          toast(answer.getErrorDetail(), 3.0f);
        }
        // Refused by the server: the login screen stays, without a notice.
      },
      true, kPwdTimeout);
}

}  // namespace PlayerLogin
