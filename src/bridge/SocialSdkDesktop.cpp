#include "bridge/SocialSdkDesktop.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

// Handlers run from the main-thread queue, after the call returns, as the
// phone SDK's answers arrive between frames.

void SocialSdkDesktop::getPlatformInfo(int platform, AuthHandler handler) {
  if (!handler) return;
  std::optional<std::map<std::string, std::string>> identity;
  if (_identity) identity = _identity(platform);
  int status = identity ? STATUS_OK : STATUS_ENDED;
  if (!identity) GR_LOG("social login on platform %d: no identity source on desktop", platform);
  std::map<std::string, std::string> data = identity ? *identity : std::map<std::string, std::string>();
  engine::MainThreadQueue::instance().post(
      [handler, platform, status, data]() mutable { handler(platform, status, data); });
}

void SocialSdkDesktop::setBoardDismissHandler(DismissHandler handler) { _dismiss = std::move(handler); }

void SocialSdkDesktop::openShare(const std::vector<int>& platforms, const std::string& text,
                                 const std::string& title, const std::string& imagePath,
                                 const std::string& link, ShareResultHandler result,
                                 ShareChoiceHandler choice) {
  _lastShare = Share{platforms, text, title, imagePath, link};
  GR_LOG("share board: \"%s\" %s", title.c_str(), link.c_str());
  if (platforms.empty()) {
    DismissHandler dismiss = _dismiss;
    if (dismiss) engine::MainThreadQueue::instance().post(dismiss);
    return;
  }
  int target = platforms.front();
  engine::MainThreadQueue::instance().post([target, result, choice] {
    if (choice) choice(target);
    if (result) result(target, STATUS_OK, "");
  });
}
