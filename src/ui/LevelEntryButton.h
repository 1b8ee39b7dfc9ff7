// The button of one level on the map: its number, its state and its stars.
#pragma once
#include "engine/base/Types.h"
#include "ui/ShrinkButton.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class LevelEntryButton : public ShrinkButton {
 public:
  enum Status { STATUS_PASSED = 0, STATUS_CURRENT = 1, STATUS_LOCKED = 2 };
  static constexpr float NUMBER_FONT_SIZE = 60.0f;
  static constexpr float NUMBER_WIDTH = 0.62f;  // of the button: inside the coin's face
  static constexpr int NUMBER_RIM = 5;
  static const engine::Color4B OPEN_RIM;
  static const engine::Color4B LOCKED_RIM;
  static constexpr int NUDGE_TAG = 0x4e554447;

  LevelEntryButton(int level, engine::Node* parent = nullptr);

  void setStatus(int status);
  void setStars(int stars);
  // A short wobble, the answer to a tap on a level that is not open yet.
  void nudge();
  bool isNudging() const;
  int getStatus() const { return _status; }
  int getStars() const { return _starCount; }
  int getLevel() const { return _level; }
  engine::Label* getNumberLabel() const { return _numberLabel.get(); }
  engine::Node* getStarsNode() const { return _starsNode.get(); }

 protected:
  void _playTouchUpMusic(bool inside) override;

  engine::RefPtr<engine::Label> _numberLabel;
  engine::RefPtr<engine::Node> _starsNode;
  engine::RefPtr<engine::Sprite> _stars[3];
  int _level;
  int _status = STATUS_LOCKED;
  int _starCount = 0;
};
