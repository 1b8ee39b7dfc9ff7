// The curtain between screens: a backdrop fades in while a car drives across;
// the menus are switched while the screen is covered, then both leave.
#pragma once
#include <functional>

#include "menus/MenuManager.h"
#include "menus/MenuObject.h"

namespace engine {
class Sprite;
class FiniteTimeAction;
}  // namespace engine

class TransitionMenu : public MenuObject {
 public:
  static constexpr float COVER_DURATION = 0.2f;
  static constexpr float HOLD_DURATION = 0.3f;

  TransitionMenu();
  ~TransitionMenu() override;

  void onShow() override;
  void onHide() override;
  void play(MenuManager::MenuID id, std::function<void()> onSwitched);
  void stop();
  void _doAction();
  bool isPlaying() const { return _playing; }

 private:
  engine::RefPtr<engine::Sprite> _background;
  engine::RefPtr<engine::Sprite> _car;
  engine::RefPtr<engine::FiniteTimeAction> _backgroundAction;
  engine::RefPtr<engine::FiniteTimeAction> _carAction;
  MenuManager::MenuID _targetMenu = MenuManager::MENU_NONE;
  bool _playing = false;
  bool _switched = false;
  std::function<void()> _onSwitched;
};
