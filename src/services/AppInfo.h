// Facts about the installed app and the device that go into every server
// request, and the update check run at launch.
#pragma once
#include <functional>
#include <string>

namespace engine {
enum class Platform;
}

class AppInfo {
 public:
  enum Platform { PLATFORM_OTHER = 0, PLATFORM_IPHONE = 1, PLATFORM_IPAD = 2, PLATFORM_ANDROID = 3 };
  static constexpr int UPDATE_TIMEOUT_SECONDS = 20;

  void init();
  int getPlatform() const { return _platform; }
  int getVersionCode() const { return _versionCode; }
  const std::string& getDeviceId() const { return _deviceId; }
  // The view's frame size in pixels, "<width>x<height>".
  std::string getResolutionInfo() const;
  std::string getPublishChannel() const;
  // Asks the server for the newest version; `afterCheck` runs unless the player
  // accepts an upgrade.
  void checkForUpdate(std::function<void()> afterCheck) const;
  void _showUpdateWarning(std::function<void()> onUpgrade, std::function<void()> onDecline) const;

  // The platform code sent to the server for an engine platform.
  static int platformCodeFor(engine::Platform platform);

 private:
  int _versionCode = -1;
  int _platform = PLATFORM_OTHER;
  std::string _deviceId;
};
