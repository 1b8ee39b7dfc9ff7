// The gas dialog: the gas count out of 5, the time until the next point comes
// back by itself, and the three gas refills as buttons with the number owned
// ("+" when none, which opens the purchase dialog instead).
#pragma once
#include <memory>
#include <string>

#include "player/Player.h"
#include "ui/PopupDialog.h"

class ShrinkButton;

class RecoverGasDialog : public PopupDialog, public Player::PropListener, public Player::PropertyListener {
 public:
  static constexpr const char* SCHEDULE_KEY = "RecoverEnergyDialog_schedule_callback";
  static constexpr int COUNT_TAG = 1;
  static constexpr const char* GAS_NAMES[3] = {"gas_primary", "gas_intermediate", "gas_advance"};

  RecoverGasDialog();
  ~RecoverGasDialog() override;

  void onShow(const engine::Vec2& position) override;
  void onHide() override;
  void onPropertyChanged(const std::string& property, int value) override;
  void onPropNumChanged(const std::string& name, int count) override;

  void _updateEnergy();
  // The timer text, as each frame shows it.
  void _updateTimer();
  // The text for a time left (seconds) at an energy of `energy`: empty when full.
  static std::string timerText(int energy, int secondsLeft);

  engine::Label* getGasLabel() const { return _gasLabel.get(); }
  engine::Label* getTimerLabel() const { return _timerLabel.get(); }
  // 0 primary, 1 intermediate, 2 advance; null while the dialog is not up.
  ShrinkButton* getGasButton(int index) const;
  engine::Label* getGasButtonLabel(int index) const;
  float getPanelScale() const { return _panelScale; }

  // What a gas button does (released on it).
  void _onGasButton(int index);

 private:
  std::unique_ptr<ShrinkButton> _createGasButton(const std::string& name, const engine::Vec2& position);
  void _destroyGasButtons();

  engine::RefPtr<engine::Label> _gasLabel;
  engine::RefPtr<engine::Label> _timerLabel;
  std::unique_ptr<ShrinkButton> _gasButtons[3];
  float _panelScale = 1.0f;
};
