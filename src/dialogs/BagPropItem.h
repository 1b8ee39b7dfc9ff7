// One tile of the bag: a prop or car the player owns, with its count, and a
// pop-up detail (title, description and a "Use" or "Purchase" button). A car's
// tile shows the car as a wobbling jelly and opens the car dialog instead.
#pragma once
#include <memory>
#include <string>

#include "player/Player.h"
#include "ui/ClickableSpriteObject.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Node;
class Sprite;
class Touch;
}  // namespace engine

class BagDialog;
class JellyButton;
class Prop;
class ShrinkButton;
class StretchSprite;

class BagPropItem : public ClickableSpriteObject, public Player::PropListener {
 public:
  // A release this far (vertically) from the press was a scroll of the list.
  static constexpr float SCROLL_DISTANCE = 10.0f;

  BagPropItem(Prop* prop, int count, BagDialog* bag, engine::Node* parent);
  ~BagPropItem() override;

  void refresh();
  void onPropNumChanged(const std::string& name, int count) override;
  // A car opens the car dialog; anything else shows or hides the detail.
  void showDetail(bool show);
  // The car stops wobbling (the bag is leaving).
  void disableJelly();

  Prop* getProp() const { return _prop; }
  int getCount() const { return _count; }
  bool isDetailShown() const { return _detailShown; }
  engine::Node* getDetailNode() const { return _detailNode.get(); }
  ShrinkButton* getActionButton() const { return _actionButton.get(); }
  engine::Label* getActionCaption() const { return _actionCaption.get(); }
  engine::Label* getCountLabel() const { return _countLabel.get(); }
  engine::Label* getTitleLabel() const { return _titleLabel.get(); }
  engine::Label* getDescLabel() const { return _descLabel.get(); }
  engine::Sprite* getInUseMark() const { return _inUseMark.get(); }
  JellyButton* getCarButton() const { return _carButton.get(); }

  // What the detail's button does (released on it).
  void _onAction();

 protected:
  bool _onTouchBegan(engine::Touch* touch) override;
  void _onTouchEnded(engine::Touch* touch) override;
  void _onTouchCancelled(engine::Touch* touch) override;
  void onTouchDown() override;

 private:
  void _buildDetail();
  bool _isActiveCar() const;

  BagDialog* _bag;
  Prop* _prop;
  int _count;
  bool _detailShown = false;
  engine::RefPtr<engine::Sprite> _inUseMark;
  std::unique_ptr<JellyButton> _carButton;
  engine::RefPtr<engine::Node> _detailNode;
  engine::RefPtr<StretchSprite> _detailBackground;
  std::unique_ptr<ShrinkButton> _actionButton;
  engine::RefPtr<engine::Label> _actionCaption;
  engine::RefPtr<engine::Label> _titleLabel;
  engine::RefPtr<engine::Label> _descLabel;
  engine::RefPtr<engine::Label> _countLabel;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _detailListener;
};
