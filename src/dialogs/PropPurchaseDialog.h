// Buys one prop for diamonds: its picture, title and description, a
// quantity (at least 1, with minus and plus) and the confirm button with the
// total. It comes from the shop, the HUD's prop buttons at none, the bag and
// the energy dialog; a purchase is applied at once and then celebrated, and
// the dialog stays open for more.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ui/PopupDialog.h"

class Prop;
class ShrinkButton;

class PropPurchaseDialog : public PopupDialog {
 public:
  static constexpr float TOAST_SECONDS = 3.0f;
  static constexpr float FLIGHT_DURATION = 0.5f;

  PropPurchaseDialog();
  ~PropPurchaseDialog() override;

  void onShow(const engine::Vec2& position) override;
  void onHide() override;
  // The prop of that name (or the car), from the catalogue.
  void setSubject(const std::string& propName) override;

  void setProp(const Prop* prop);
  const Prop* getProp() const { return _prop; }
  void setQuantity(int quantity);
  int getQuantity() const { return _quantity; }

  // Diamonds for `quantity` units at `price` each, never negative and never
  // wrapped round (a negative price in the catalogue costs nothing).
  static int64_t totalCost(int price, int quantity);
  // What a press of the confirm button does (nothing while busy).
  void confirm();

  ShrinkButton* getConfirmButton() const { return _confirmButton.get(); }
  ShrinkButton* getPlusButton() const { return _plusButton.get(); }
  ShrinkButton* getMinusButton() const { return _minusButton.get(); }
  engine::Sprite* getQuantityRow() const { return _quantityRow.get(); }
  engine::Label* getQuantityLabel() const { return _quantityLabel.get(); }
  engine::Label* getTotalLabel() const { return _totalLabel.get(); }
  engine::Label* getNameLabel() const { return _nameLabel.get(); }
  engine::Label* getDescLabel() const { return _descLabel.get(); }
  engine::Sprite* getIcon() const { return _icon.get(); }
  engine::Sprite* getFlyingIcon() const { return _flyingIcon.get(); }
  engine::Sprite* getShine() const { return _shine.get(); }

 protected:
  void _purchase();

  const Prop* _prop = nullptr;
  int _quantity = 1;
  std::unique_ptr<ShrinkButton> _confirmButton;
  std::unique_ptr<ShrinkButton> _plusButton;
  std::unique_ptr<ShrinkButton> _minusButton;
  engine::RefPtr<engine::Sprite> _quantityRow;
  engine::RefPtr<engine::Label> _quantityLabel;
  engine::RefPtr<engine::Sprite> _icon;
  engine::RefPtr<engine::Label> _nameLabel;
  engine::RefPtr<engine::Label> _descLabel;
  engine::RefPtr<engine::Label> _totalLabel;
  engine::RefPtr<engine::Sprite> _flyingIcon;
  engine::RefPtr<engine::Sprite> _shine;
};
