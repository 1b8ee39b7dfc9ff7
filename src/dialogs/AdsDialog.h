// The offer to remove the advertisements for good ("Block Ads"). A purchase
// that goes through marks the ads as paid for and switches them off, then
// closes every dialog.
#pragma once
#include <memory>

#include "ui/PopupDialog.h"

class ShrinkButton;

class AdsDialog : public PopupDialog {
 public:
  AdsDialog();
  ~AdsDialog() override;

  engine::Label* getQuestionLabel() const { return _questionLabel.get(); }
  ShrinkButton* getConfirmButton() const { return _confirmButton.get(); }

 private:
  void _onConfirm();

  engine::RefPtr<engine::Label> _questionLabel;
  std::unique_ptr<ShrinkButton> _confirmButton;
};
