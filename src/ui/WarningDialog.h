// A yes-or-no notice: a panel with a title, a text and two buttons. Each opener
// sets the callbacks it needs every time it shows the dialog.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/PopupDialog.h"

class ShrinkButton;

class WarningDialog : public PopupDialog {
 public:
  WarningDialog();
  ~WarningDialog() override;

  // The text is shown as given (no lookup).
  void setWarningContent(const std::string& text);
  void setOkCallback(std::function<void()> callback) { _confirmCallback = std::move(callback); }
  void setNoCallback(std::function<void()> callback) { _declineCallback = std::move(callback); }
  const std::function<void()>& getOkCallback() const { return _confirmCallback; }
  const std::function<void()>& getNoCallback() const { return _declineCallback; }
  void onShow(const engine::Vec2& position) override;
  void onHide() override;

  ShrinkButton* getYesButton() const { return _yesButton.get(); }
  ShrinkButton* getNoButton() const { return _noButton.get(); }
  engine::Label* getContentLabel() const { return _contentLabel.get(); }

 protected:
  static constexpr float TEXT_GAP = 12.0f;
  // Of the panel's width: the text keeps clear of the panel's ornamental border.
  static constexpr float TEXT_WIDTH = 0.86f;

  void _answer(bool yes);
  // Places the buttons at `buttonsY` of the panel's height and the content label,
  // in `font` at `size` or smaller, in the band between them and the title.
  void _placeContent(const char* font, float size, float buttonsY);
  // A notice without answers: the text takes the whole panel below the title.
  void _removeButtons();

  std::unique_ptr<ShrinkButton> _yesButton;
  std::unique_ptr<ShrinkButton> _noButton;
  engine::RefPtr<engine::Label> _contentLabel;
  std::function<void()> _confirmCallback;
  std::function<void()> _declineCallback;
  float _panelScale = 1.0f;
  float _contentSize = 50.0f;
};
