// The settings window opened from the map: music, sound and ads switches, and
// the share, sponsor and account links.
#pragma once
#include <memory>
#include <vector>

#include "ui/PopupDialog.h"

class ShrinkButton;

class SettingsDialog : public PopupDialog {
 public:
  SettingsDialog();
  // Defined out of line because ShrinkButton is just forward-declared here, and destroying the
  // unique_ptr members needs its full type.
  ~SettingsDialog() override;

  void onShow(const engine::Vec2& position) override;
  void refreshOverlays();

  // These getters lend plain pointers. The dialog keeps ownership, so a caller must not delete
  // them or hold a button past the dialog's life.
  ShrinkButton* getMusicButton() const { return _musicButton.get(); }
  ShrinkButton* getSoundButton() const { return _soundButton.get(); }
  ShrinkButton* getAdsButton() const { return _adsButton.get(); }
  ShrinkButton* getAccountButton() const { return _accountButton.get(); }
  ShrinkButton* getSponsorButton() const { return _sponsorButton.get(); }
  ShrinkButton* getShareButton() const { return _shareButton.get(); }
  engine::Sprite* getMusicOverlay() const { return _musicForbid.get(); }
  engine::Sprite* getSoundOverlay() const { return _soundForbid.get(); }
  engine::Sprite* getAdsOverlay() const { return _adsForbid.get(); }

 protected:
  static constexpr float CAPTION_FONT_SIZE = 40.0f;
  static constexpr float CAPTION_GAP = 16.0f;

  // Ownership of the new button passes to the caller, who has to store it or it is destroyed at
  // once.
  std::unique_ptr<ShrinkButton> _makeButton(const char* frame, float x, float y, const char* caption);
  void _onAds();

  std::unique_ptr<ShrinkButton> _musicButton;
  std::unique_ptr<ShrinkButton> _soundButton;
  std::unique_ptr<ShrinkButton> _adsButton;
  std::unique_ptr<ShrinkButton> _shareButton;
  std::unique_ptr<ShrinkButton> _accountButton;
  std::unique_ptr<ShrinkButton> _sponsorButton;
  engine::RefPtr<engine::Sprite> _adsForbid;
  engine::RefPtr<engine::Sprite> _musicForbid;
  engine::RefPtr<engine::Sprite> _soundForbid;
  // These pointers keep nothing alive, so an entry dangles once its button is gone. Being declared
  // last, the vector is destroyed before the buttons.
  std::vector<engine::Label*> _captions;  // held by their buttons
};
