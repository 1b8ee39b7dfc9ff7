// Desktop social SDK. A login on Facebook (11) or WeChat (1) asks a small
// sign-in sheet for a name (the game shows it in its own screens; see
// setSignInSheet) and answers, with status 200, an identity the development
// server accepts: a uid made on the first sign-in of that name and kept in
// the writable directory, the access token derived from it with the
// development identity key, the name, the server's picture address for the
// uid and the gender. "Cancel" ends with 2009, as does a login without a sheet.
//
// Scripted runs answer without the sheet: GUMMYRACE_SOCIAL_SANDBOX=cancel
// cancels, GUMMYRACE_SOCIAL_SANDBOX=NAME signs in as NAME (",female" or
// ",male" after the name sets the gender; male by default).
//
// The share board picks the first target and reports the choice; nothing is
// posted anywhere: the link goes on the clipboard, and the result says whether
// it did (STATUS_LINK_COPIED or STATUS_LINK_NOT_COPIED, never a completed share).
#pragma once
#include <optional>

#include "bridge/SocialSdk.h"

class SocialSdkDesktop : public SocialSdk {
 public:
  static constexpr const char* SANDBOX_ENV = "GUMMYRACE_SOCIAL_SANDBOX";
  static constexpr const char* FILE_NAME = "social_sandbox.txt";
  static constexpr size_t MAX_NAME_CHARS = 24;  // characters, not bytes

  struct SignIn {
    std::string name;
    bool female = false;
  };
  using SignInAnswer = std::function<void(std::optional<SignIn>)>;
  // Shows the sheet for `platform`, filled in with the name last used there
  // (empty the first time); calls `answer` once, with nothing for "Cancel".
  using SignInSheet = std::function<void(int platform, const SignIn& last, SignInAnswer answer)>;

  // The sheet every desktop SDK object shows (null: none, logins end with 2009).
  static void setSignInSheet(SignInSheet sheet);

  void getPlatformInfo(int platform, AuthHandler handler) override;
  void setBoardDismissHandler(DismissHandler handler) override;
  void openShare(const std::vector<int>& platforms, const std::string& text, const std::string& title,
                 const std::string& imagePath, const std::string& link, ShareResultHandler result,
                 ShareChoiceHandler choice) override;

  // The name (trimmed, at most MAX_NAME_CHARS characters of valid UTF-8)
  // that a sign-in uses; "" when nothing usable is left.
  static std::string cleanName(const std::string& typed);
  // GUMMYRACE_SOCIAL_SANDBOX's answer: nothing when unset, a cancel
  // (nullopt inside) for "cancel" or a name that is not usable.
  static std::optional<std::optional<SignIn>> scriptedAnswer();
  // The entries answered for `signIn` on `platform` (11 or 1); the uid is made
  // and kept on the first sign-in of that name there, which also becomes the
  // name last used.
  static std::map<std::string, std::string> identityFor(int platform, const SignIn& signIn);
  // The name and gender last used on `platform`.
  static SignIn lastSignIn(int platform);
  // The access token the development server expects for (login type, uid).
  static std::string accessTokenFor(int loginType, const std::string& uid);

  // What the last share board was opened with.
  struct Share {
    std::vector<int> platforms;
    std::string text, title, imagePath, link;
  };
  const std::optional<Share>& lastShare() const { return _lastShare; }

 private:
  DismissHandler _dismiss;
  std::optional<Share> _lastShare;
};
