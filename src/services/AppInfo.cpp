#include "services/AppInfo.h"

#include "bridge/JavaBridge.h"
#include "core/Singleton.h"
#include "ui/DialogManager.h"
#include "dialogs/UpdateWarningDialog.h"
#include "engine/device/Device.h"
#include "engine/app/Director.h"
#include "net/ApkVersionRequest.h"
#include "net/ApkVersionResponse.h"
#include "net/HttpHelper.h"
#include "core/Localization.h"
#include "ui/ToastUtil.h"

namespace {
const char* const UTILS_CLASS = "com/zel/gummyrace/Utils";
}

int AppInfo::platformCodeFor(engine::Platform platform) {
  switch (platform) {
    case engine::Platform::IOS: return PLATFORM_IPHONE;
    case engine::Platform::Android: return PLATFORM_ANDROID;
    default: return PLATFORM_OTHER;
  }
}

void AppInfo::init() {
  _platform = platformCodeFor(engine::Device::getPlatform());
  if (auto id = JavaBridge::callStaticStringMethod(UTILS_CLASS, "getUniquePsuedoID",
                                                   "()Ljava/lang/String;"))
    _deviceId = *id;
  if (auto code = JavaBridge::callStaticIntMethod(UTILS_CLASS, "getVersionCode", "()I"))
    _versionCode = *code;
}

std::string AppInfo::getResolutionInfo() const {
  engine::Size frame = engine::Director::getInstance()->getFrameSize();
  return std::to_string(static_cast<int>(frame.width)) + "x" +
         std::to_string(static_cast<int>(frame.height));
}

std::string AppInfo::getPublishChannel() const {
  auto channel =
      JavaBridge::callStaticStringMethod(UTILS_CLASS, "getPublishChannel", "()Ljava/lang/String;");
  return channel ? *channel : std::string();
}

void AppInfo::checkForUpdate(std::function<void()> afterCheck) const {
  Singleton<ToastUtil>::getInstance()->startSpinning();
  ApkVersionRequest request;
  const int installed = _versionCode;
  Singleton<HttpHelper>::getInstance()->request(
      request,
      [this, installed, afterCheck](engine::HttpResponse* raw) {
        Singleton<ToastUtil>::getInstance()->stopSpinning();
        ApkVersionResponse answer;
        answer.init(raw);
        if (!answer.isSuccess()) {
          // The launch checks twice; without a network both fail together, and
          // one toast says it.
          const std::string text =
              Singleton<Localization>::getInstance()->getLocalizedString("Please check network connection");
          auto* toasts = Singleton<ToastUtil>::getInstance();
          if (!toasts->isShowing(text)) toasts->makeToast(text, 3.0f);
          if (afterCheck) afterCheck();
          return;
        }
        if (installed < answer.getLatestVersion()) {
          const std::string url = answer.getUpdateUrl();
          const int latest = answer.getLatestVersion();
          _showUpdateWarning(
              [url, latest]() {
                if (JavaBridge::callStaticVoidMethod(UTILS_CLASS, "upgradeApk",
                                                     "(Ljava/lang/String;I)V", url, latest))
                  return;
                // Nothing here can install the upgrade: accepting it must not stop
                // the launch halfway, so it goes on as if the player had declined.
                auto* notice = dynamic_cast<UpdateWarningDialog*>(
                    Singleton<DialogManager>::getInstance()->getDialog(
                        DialogManager::UPDATE_WARNING_DIALOG));
                if (!notice) return;
                auto goOn = notice->getNoCallback();
                if (goOn) goOn();
              },
              afterCheck);
          return;
        }
        if (afterCheck) afterCheck();
      },
      true, UPDATE_TIMEOUT_SECONDS);
}

void AppInfo::_showUpdateWarning(std::function<void()> onUpgrade,
                                 std::function<void()> onDecline) const {
  auto* dialogs = Singleton<DialogManager>::getInstance();
  auto* shown = dynamic_cast<UpdateWarningDialog*>(dialogs->getDialog(DialogManager::UPDATE_WARNING_DIALOG));
  const bool alreadyUp = shown && shown->isShown();
  auto* dialog = dynamic_cast<UpdateWarningDialog*>(
      dialogs->show(DialogManager::UPDATE_WARNING_DIALOG, engine::Vec2(0, 0), nullptr));
  if (!dialog) {
    // Without the notice (dialogs not built yet) the launch must still go on.
    if (onDecline) onDecline();
    return;
  }
  if (alreadyUp) {
    // The launch checks twice and the answers may come back in either order:
    // one notice answers both, and declining it runs both continuations.
    // Both offers are the same upgrade; the newer one is kept.
    auto earlierDecline = dialog->getNoCallback();
    onDecline = [earlierDecline, onDecline]() {
      if (earlierDecline) earlierDecline();
      if (onDecline) onDecline();
    };
  }
  dialog->setOkCallback(std::move(onUpgrade));
  dialog->setNoCallback(std::move(onDecline));
}
