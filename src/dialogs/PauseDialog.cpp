/*
 * Adds a strip with two buttons to the settings window and ties the match's pause to its showing
 * and closing. Both buttons end in _leave, which goes straight to the interstitial for a decided
 * match and otherwise asks through the gas warning first. After the interstitial the gas is
 * charged if the match is still undecided, and leaveMatch restarts it or returns to the map.
 */
#include "dialogs/PauseDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/MenuSwitch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/WarningDialog.h"

using namespace engine;

namespace {
// `x` is a fraction of the strip's width. The caption is fitted to 85% of the button: 170 on one
// 200 wide.
std::unique_ptr<ShrinkButton> makeStripButton(const char* frame, float x, Node* strip, const char* caption) {
  std::unique_ptr<ShrinkButton> button(new ShrinkButton(frame, strip));
  button->setPosition(LayoutUtil::makePos(x, 0.5f, strip->getContentSize()));
  Size size = button->getSprite()->getContentSize();
  RefPtr<Label> label = Label::create(Singleton<Localization>::getInstance()->getLocalizedString(caption), "Helvetica",
                                      50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  DialogText::fitWidth(label.get(), 50, size.width * 0.85f);
  label->setPosition(size.width * 0.5f, size.height * 0.5f);
  button->addChild(label.get());
  return button;
}
}  // namespace

PauseDialog::PauseDialog() {
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Pause"));
  _strip = Sprite::createWithSpriteFrameName("group_btn_base.png");
  _strip->setCascadeOpacityEnabled(true);
  // The panel's origin is its lower left corner, so -0.1 centres the strip just below the bottom
  // edge.
  _strip->setPosition(LayoutUtil::makePos(0.5f, -0.1f, _background->getContentSize()));
  _background->addChild(_strip.get());

  _quitButton = makeStripButton("group2_btn_left_selected.png", 0.255f, _strip.get(), "Quit");
  _quitButton->addUpCallback("btn_quit_callback", [this](bool inside) {
    if (inside) _leave(false);
  });
  _restartButton = makeStripButton("group2_btn_right_selected.png", 0.745f, _strip.get(), "Restart");
  _restartButton->addUpCallback("btn_restart_callback", [this](bool inside) {
    if (inside) _leave(true);
  });

  // The counterpart of the pause() in onShow; without it the match would stay paused after the
  // window closes.
  setPopOffCallback([]() { GameLevel::getInstance()->resume(); }, false);
}

PauseDialog::~PauseDialog() = default;

void PauseDialog::onShow(const Vec2& position) {
  SettingsDialog::onShow(position);
  GameLevel::getInstance()->pause();
}

namespace {
void leaveMatch(bool restart) {
  if (restart)
    GameLevel::getInstance()->restart();
  else
    MenuSwitch::toMap();
}
}  // namespace

void PauseDialog::_leave(bool restart) {
  auto* analytics = Singleton<Analytics>::getInstance();
  analytics->onEvent(restart ? "pause_restart_btn_click" : "pause_quit_btn_click");
  // A match already decided (won, lost, or turning its moves into bonuses)
  // costs nothing more to leave: no warning, no gas point.
  if (GameLevel::getInstance()->isOver()) {
    // Only `restart` is captured, by value, so the callback does not depend on this dialog when
    // the interstitial ends.
    DialogEnvironment::get().showInterstitial([restart]() { leaveMatch(restart); });
    return;
  }
  auto* warning = dynamic_cast<WarningDialog*>(
      Singleton<DialogManager>::getInstance()->show(DialogManager::LOSE_GAS_WARNING_DIALOG, Vec2(0, 0), nullptr));
  if (!warning) return;
  // Set anew at each click, because the one warning dialog serves both buttons and `restart`
  // differs.
  warning->setOkCallback([restart]() {
    Singleton<Analytics>::getInstance()->onEvent(restart ? "pause_restart_ok_btn_click" : "pause_quit_ok_btn_click");
    DialogEnvironment::get().showInterstitial([restart]() {
      // The match may have ended while the warning was up; it has then
      // settled its own cost.
      if (!GameLevel::getInstance()->isOver()) {
        auto* player = Singleton<Player>::getInstance();
        // The inner block ends the transaction before leaveMatch runs, so the charge is complete
        // before the match restarts or the menu switches.
        Player::Transaction together;  // the gas given up and the counters of the match
        player->decreaseEnergy(1, true);
        player->syncGross();
      }
      leaveMatch(restart);
    });
  });
  // Clears any callback set earlier on the shared dialog.
  warning->setNoCallback(nullptr);
}
