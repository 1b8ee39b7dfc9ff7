// Desktop social SDK. Logins end with status 2009 unless an identity source
// is set: the development server's account issuer plugs in there, so the
// game only ever receives identities that server can check. The share board
// picks the first target, reports the choice, then a completed share.
#pragma once
#include <optional>

#include "bridge/SocialSdk.h"

class SocialSdkDesktop : public SocialSdk {
 public:
  // Gives the identity entries for a platform, or nullopt when it has none.
  using IdentitySource = std::function<std::optional<std::map<std::string, std::string>>(int platform)>;

  void getPlatformInfo(int platform, AuthHandler handler) override;
  void setBoardDismissHandler(DismissHandler handler) override;
  void openShare(const std::vector<int>& platforms, const std::string& text, const std::string& title,
                 const std::string& imagePath, const std::string& link, ShareResultHandler result,
                 ShareChoiceHandler choice) override;

  void setIdentitySource(IdentitySource source) { _identity = std::move(source); }

  // What the last share board was opened with.
  struct Share {
    std::vector<int> platforms;
    std::string text, title, imagePath, link;
  };
  const std::optional<Share>& lastShare() const { return _lastShare; }

 private:
  IdentitySource _identity;
  DismissHandler _dismiss;
  std::optional<Share> _lastShare;
};
