// One car: its preview, title, description and price. A car the player does
// not own can be bought ("Purchase"); an owned one ("My Car") can be made
// the active car of its colour, unless it already is.
#pragma once
#include <memory>
#include <string>

#include "ui/PopupDialog.h"

class PropCar;
class ShrinkButton;

class PropCarDialog : public PopupDialog {
 public:
  static constexpr float TOAST_SECONDS = 3.0f;
  static constexpr float FLIGHT_DURATION = 0.8f;

  PropCarDialog();
  ~PropCarDialog() override;

  void onShow(const engine::Vec2& position) override;
  void onHide() override;
  // The car of that name, from the catalogue.
  void setSubject(const std::string& carName) override;

  void setProp(const PropCar* car);
  const PropCar* getProp() const { return _car; }
  // The preview frame of a car icon: "<icon before its first '.'>_preview.png"
  // when the sprite sheet has it, else the icon itself.
  static std::string previewFrameFor(const std::string& icon);

  ShrinkButton* getBuyButton() const { return _buyButton.get(); }
  ShrinkButton* getUseButton() const { return _useButton.get(); }
  engine::Sprite* getPreview() const { return _preview.get(); }
  engine::Label* getNameLabel() const { return _nameLabel.get(); }
  engine::Label* getDescLabel() const { return _descLabel.get(); }
  engine::Label* getPriceLabel() const { return _priceLabel.get(); }
  engine::Sprite* getFlyingIcon() const { return _flyingIcon.get(); }
  engine::Sprite* getShine() const { return _shine.get(); }

 protected:
  void _refreshOwnership();
  void _purchase();

  const PropCar* _car = nullptr;
  std::unique_ptr<ShrinkButton> _buyButton;
  std::unique_ptr<ShrinkButton> _useButton;
  engine::RefPtr<engine::Sprite> _preview;
  engine::RefPtr<engine::Label> _nameLabel;
  engine::RefPtr<engine::Label> _descLabel;
  engine::RefPtr<engine::Label> _priceLabel;
  engine::RefPtr<engine::Sprite> _flyingIcon;
  engine::RefPtr<engine::Sprite> _shine;
};
