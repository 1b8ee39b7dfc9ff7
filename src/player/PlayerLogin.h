// The account logins that start outside the player: the social SDK's answer
// (sent on to the game server) and the automatic login at launch with the
// cached account. Both end in Player::login.
#pragma once
#include <map>
#include <string>

namespace PlayerLogin {
// The social SDK's handler: platform code (1 WeChat, 11 Facebook), status
// (200 success, 2009 ended without a notice) and the identity's entries.
void getAuthCallback(int platform, int status, std::map<std::string, std::string>& data);
// Logs the cached account in again; nothing for no account or a guest.
void autoLogin();
}  // namespace PlayerLogin
