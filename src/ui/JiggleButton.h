// A shrink button that now and then skews from side to side to draw the eye.
#pragma once
#include "ui/ShrinkButton.h"

namespace engine {
class Action;
}

class JiggleButton : public ShrinkButton {
 public:
  static constexpr float JIGGLE_PERIOD = 2.0f;

  explicit JiggleButton(const std::string& frameName = "", engine::Node* parent = nullptr);
  ~JiggleButton() override;

  void enableJiggle();
  void disableJiggle();
  void _jiggle(bool random);
  bool isJiggling() const { return _jiggling; }

 protected:
  engine::RefPtr<engine::Action> _jiggleAction;
  bool _jiggleEnabled = false;
  bool _jiggling = false;
  float _jiggleChance = 0.3f;
};
