// One prop's button along the bottom of the match: the prop's picture with
// the number the player owns ("+" at none) and a "V" above it while its cell
// pick is open. A tap uses the prop through the owner's use handler and takes
// one unit when the handler says it took effect; at none it holds the match
// and opens the purchase dialog for the prop, and the match goes on when that
// dialog closes.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "player/Player.h"
#include "ui/ShrinkButton.h"

namespace engine {
class Label;
}

class HudPropButton : public ShrinkButton, public Player::PropListener {
 public:
  // Where the count comes from and where a unit goes. Left empty, the
  // player's stock and the items' cell pick (tests may put their own in).
  struct Stock {
    std::function<int(const std::string& name)> count;
    std::function<void(const std::string& name)> takeUnit;
    std::function<void()> endSelectingCell;
  };

  HudPropButton(const std::string& propName, const std::string& frameName, engine::Node* parent, Stock stock = Stock());
  ~HudPropButton() override;

  void select(bool selected);
  bool isSelected() const { return _selected; }
  // Reads the count again.
  void update();
  void onPropNumChanged(const std::string& name, int count) override;
  // What a release on the button does ("shrinkCallback"); true when a unit was used.
  bool press();

  const std::string& getPropName() const { return _propName; }
  int getNumber() const { return _number; }
  engine::Label* getNumberLabel() const { return _numberLabel.get(); }
  engine::Label* getSelectMark() const { return _selectMark.get(); }

  // Applies the prop; true when it took effect (the button then takes a unit).
  std::function<bool()> _useHandler;

 private:
  void _setNumber(int n);

  std::string _propName;
  Stock _stock;
  int _number = 0;
  bool _selected = false;
  engine::RefPtr<engine::Label> _numberLabel;
  engine::RefPtr<engine::Label> _selectMark;
};
