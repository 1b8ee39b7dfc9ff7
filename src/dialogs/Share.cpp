/*
 * Opens the share board and hands it two callbacks that work apart from each other: one turns the
 * reported status into a toast, the other takes the chosen platform and credits the share task.
 */
#include "dialogs/Share.h"

#include <string>

#include "bridge/BuildSettings.h"
#include "bridge/SocialSdk.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "items/TaskAssist.h"
#include "services/Analytics.h"
#include "services/AppInfo.h"
#include "ui/ToastUtil.h"

namespace Share {
void open(std::function<void()> onShared) {
  auto* sdk = SocialSdk::create();
  // Captures nothing, so it may run long after open() has returned.
  sdk->setBoardDismissHandler([]() {
    Singleton<Analytics>::getInstance()->onEvent("share_dismiss");
    GR_LOG("dismiss share");
  });
  auto* texts = Singleton<Localization>::getInstance();
  // The path begins with its own slash, so the base address must come without a trailing one.
  const std::string link = BuildSettings::shareUrl() + "/gummyrace/index.html" +
                           "?share_channel=" + Singleton<AppInfo>::getInstance()->getPublishChannel();
  sdk->openShare(
      {1, 2, 11, 0}, texts->getLocalizedString("share_content"), texts->getLocalizedString("share_title"),
      "assets/share.png", link,
      [](int platform, int status, const std::string& message) {
        GR_LOG("share call back %d %d %s", platform, status, message.c_str());
        // Stays null for a status other than the three below, and then no toast appears.
        const char* toast = nullptr;
        if (status == SocialSdk::STATUS_OK) {
          GR_LOG("share succeed");
          toast = "Successfully Shared";
        } else if (status == SocialSdk::STATUS_LINK_COPIED) {
          toast = "Link copied to the clipboard";
        } else if (status == SocialSdk::STATUS_LINK_NOT_COPIED) {
          toast = "The link could not be copied";
        }
        if (toast)
          Singleton<ToastUtil>::getInstance()->makeToast(
              Singleton<Localization>::getInstance()->getLocalizedString(toast), 3.0f);
      },
      [onShared](int platform) {
        // The platform number becomes part of the event name, so platform 2 reports
        // "share_open_2".
        Singleton<Analytics>::getInstance()->onEvent("share_open_" + std::to_string(platform));
        Singleton<TaskAssist>::getInstance()->notifyShared();
        // Calling an empty std::function throws, so a caller may pass none.
        if (onShared) onShared();
      });
}
}  // namespace Share
