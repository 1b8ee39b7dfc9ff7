/*
 * Collects the platform code, device id and version code, hands them to HttpHelper as client info,
 * and compares the installed version with the latest one the server names. init must run before
 * checkForUpdate; until then the version code is -1 and counts as older than any answer of 0 or
 * more. The check ends in afterCheck, either directly or through the notice's decline answer,
 * unless an accepted upgrade gets started.
 */
#include "services/AppInfo.h"

#include "bridge/JavaBridge.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/device/Device.h"
#include "engine/render/ScreenMetrics.h"
#include "net/ApkVersionRequest.h"
#include "net/ApkVersionResponse.h"
#include "net/HttpHelper.h"
#include "services/AppNotices.h"

namespace {
const char* const UTILS_CLASS = "com/zel/gummyrace/Utils";
}

// IOS becomes PLATFORM_IPHONE (1), never PLATFORM_IPAD (2); a platform without a case of its own
// becomes PLATFORM_OTHER (0).
int AppInfo::platformCodeFor(engine::Platform platform) {
  switch (platform) {
    case engine::Platform::IOS:
      return PLATFORM_IPHONE;
    case engine::Platform::Android:
      return PLATFORM_ANDROID;
    default:
      return PLATFORM_OTHER;
  }
}

void AppInfo::init() {
  _platform = platformCodeFor(engine::Device::getPlatform());
  // When the bridge gives no value the field keeps its default: an empty device id here, -1 for
  // the version code below.
  if (auto id = JavaBridge::callStaticStringMethod(UTILS_CLASS, "getUniquePsuedoID", "()Ljava/lang/String;"))
    _deviceId = *id;
  if (auto code = JavaBridge::callStaticIntMethod(UTILS_CLASS, "getVersionCode", "()I")) _versionCode = *code;
  // Comes last because it passes on the values read above; any earlier and the defaults would be
  // handed over.
  Singleton<HttpHelper>::getInstance()->setClientInfo({_versionCode, _platform, _deviceId});
}

std::string AppInfo::getResolutionInfo() const {
  engine::Size frame = engine::ScreenMetrics::get().getFrameSize();
  // The casts drop fractions: a frame of 1080 by 1920.5 gives "1080x1920".
  return std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
}

std::string AppInfo::getPublishChannel() const {
  auto channel = JavaBridge::callStaticStringMethod(UTILS_CLASS, "getPublishChannel", "()Ljava/lang/String;");
  return channel ? *channel : std::string();
}

void AppInfo::checkForUpdate(std::function<void()> afterCheck) const {
  AppNotices::get().startSpinning();
  ApkVersionRequest request;
  const int installed = _versionCode;
  // The handler captures this, so the AppInfo must still exist when the answer arrives.
  Singleton<HttpHelper>::getInstance()->request(
      request,
      [this, installed, afterCheck](engine::HttpResponse* raw) {
        // Stopped before the branches, so that no way out of the handler leaves the spinner
        // running.
        AppNotices::get().stopSpinning();
        ApkVersionResponse answer;
        answer.init(raw);
        if (!answer.isSuccess()) {
          // The launch checks twice; without a network both fail together, and
          // one toast says it.
          const std::string text =
              Singleton<Localization>::getInstance()->getLocalizedString("Please check network connection");
          AppNotices::get().toastOnce(text, 3.0f);
          if (afterCheck) afterCheck();
          return;
        }
        // Strictly less: version 5 with a latest of 6 brings up the notice, while 6 or 7 goes
        // straight on to afterCheck.
        if (installed < answer.getLatestVersion()) {
          const std::string url = answer.getUpdateUrl();
          const int latest = answer.getLatestVersion();
          _showUpdateWarning(
              [url, latest]() {
                // Returning here skips afterCheck: once the upgrade call has gone through, the
                // launch does not continue.
                if (JavaBridge::callStaticVoidMethod(UTILS_CLASS, "upgradeApk", "(Ljava/lang/String;I)V", url, latest))
                  return;
                // Nothing here can install the upgrade: accepting it must not stop
                // the launch halfway, so it goes on as if the player had declined.
                AppNotices::get().declineUpdateNotice();
              },
              afterCheck);
          return;
        }
        if (afterCheck) afterCheck();
      },
      true, UPDATE_TIMEOUT_SECONDS);
}

void AppInfo::_showUpdateWarning(std::function<void()> onUpgrade, std::function<void()> onDecline) const {
  // Without the notice (dialogs not built yet) the launch must still go on.
  std::function<void()> declined = onDecline;
  // The copy made above is needed because onDecline is moved into this call and can't be relied on
  // once it returns false.
  if (!AppNotices::get().showUpdateNotice(std::move(onUpgrade), std::move(onDecline)) && declined) declined();
}
