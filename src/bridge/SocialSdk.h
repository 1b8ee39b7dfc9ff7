// The social SDK: social logins (the player's identity on a platform) and the
// share board. Every handler runs on the main thread.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SocialSdk {
 public:
  // Platform codes.
  static constexpr int WECHAT = 1;
  static constexpr int FACEBOOK = 11;
  static constexpr int SHARE_TARGET_2 = 2;  // further share targets on the board
  static constexpr int SHARE_TARGET_0 = 0;

  // Status codes handed to the handlers.
  static constexpr int STATUS_OK = 200;
  static constexpr int STATUS_ENDED = 2009;  // the attempt ended; nothing to tell the player
  // A board without share targets of its own (the desktop's) puts the link on
  // the clipboard instead, or could not.
  static constexpr int STATUS_LINK_COPIED = 3001;
  static constexpr int STATUS_LINK_NOT_COPIED = 3002;

  using AuthHandler = std::function<void(int platform, int status, std::map<std::string, std::string>& data)>;
  using ShareResultHandler = std::function<void(int platform, int status, const std::string& message)>;
  using ShareChoiceHandler = std::function<void(int platform)>;
  using DismissHandler = std::function<void()>;

  virtual ~SocialSdk() = default;

  // The SDK's single object (the desktop stand-in unless replaced).
  static SocialSdk* create();
  // Replaces the object create() returns (tests, other platforms); null
  // restores the default.
  static void setInstance(std::unique_ptr<SocialSdk> sdk);

  // Asks for the player's identity on `platform`. On success the handler gets
  // status 200 and the entries "uid", "accessToken", "name", "iconurl",
  // "gender".
  virtual void getPlatformInfo(int platform, AuthHandler handler) = 0;
  // Runs when the share board closes without a choice.
  virtual void setBoardDismissHandler(DismissHandler handler) = 0;
  // Opens the share board with the given targets. `choice` runs when a target
  // is picked; `result` reports how the share went (200 = completed).
  virtual void openShare(const std::vector<int>& platforms, const std::string& text, const std::string& title,
                         const std::string& imagePath, const std::string& link, ShareResultHandler result,
                         ShareChoiceHandler choice) = 0;
};
