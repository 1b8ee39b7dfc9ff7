// An offer to give the team money: a title, a description and one button that
// buys the donation; a payment that goes through is thanked with a toast.
// LastLevelDialog and SponsorDialog are its two wordings.
#pragma once
#include <memory>
#include <string>

#include "ui/PopupDialog.h"

class ShrinkButton;

class DonationDialog : public PopupDialog {
 public:
  struct Texts {
    const char* title;
    const char* description;
    const char* button;
    const char* callbackName;
    const char* showEvent;
    const char* buttonEvent;
  };
  static constexpr float THANKS_SECONDS = 3.0f;

  DonationDialog(const Texts& texts, float panelScaleY);
  ~DonationDialog() override;
  void onShow(const engine::Vec2& position) override;

  engine::Label* getDescriptionLabel() const { return _descLabel.get(); }
  ShrinkButton* getButton() const { return _button.get(); }

 private:
  void _onDonate();

  Texts _texts;
  engine::RefPtr<engine::Label> _descLabel;
  std::unique_ptr<ShrinkButton> _button;
};
