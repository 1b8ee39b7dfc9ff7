// The first screen: the title, and the Facebook, WeChat and guest login
// buttons on panels that slide in from the sides. The background follows the
// device's tilt.
#pragma once
#include <memory>

#include "bridge/SocialSdk.h"
#include "menus/MenuObject.h"

namespace engine {
class EventListenerAcceleration;
class Sprite;
struct Acceleration;
}  // namespace engine

class LoginBtn;
class ShrinkButton;

class LoginMenu : public MenuObject {
 public:
  static constexpr int PLATFORM_WECHAT = 1;
  static constexpr int PLATFORM_FACEBOOK = 11;

  LoginMenu();
  ~LoginMenu() override;

  // Receives the social SDK's answer to a login button (the login flow's handler).
  static void setAuthHandler(SocialSdk::AuthHandler handler);

  void onShow() override;
  void onHide() override;
  void shiftIn();
  void shiftOut();
  void _onAcceleration(const engine::Acceleration& acceleration);

  LoginBtn* getFacebookButton() const { return _facebookButton.get(); }
  LoginBtn* getWechatButton() const { return _wechatButton.get(); }
  ShrinkButton* getGuestButton() const { return _guestButton.get(); }
  engine::Sprite* getBackground() const { return _background.get(); }
  engine::Sprite* getFacebookPanel() const { return _facebookPanel.get(); }
  engine::Sprite* getWechatPanel() const { return _wechatPanel.get(); }

 private:
  engine::RefPtr<engine::EventListenerAcceleration> _accelerometerListener;
  engine::RefPtr<engine::Sprite> _facebookPanel;
  engine::RefPtr<engine::Sprite> _wechatPanel;
  engine::RefPtr<engine::Sprite> _otherPanel;
  engine::RefPtr<engine::Sprite> _guestPanel;
  std::unique_ptr<LoginBtn> _facebookButton;
  std::unique_ptr<LoginBtn> _wechatButton;
  std::unique_ptr<ShrinkButton> _guestButton;
  engine::RefPtr<engine::Sprite> _background;
  engine::RefPtr<engine::Sprite> _title;
  // The tilt filter, kept while the menu lives (the whole run in the game).
  float _tiltX = 0;
  float _tiltY = 0;
};
