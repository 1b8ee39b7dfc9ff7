// A shrink button inside a scrolling list: it takes only touches that also
// land in the list's window, so a button scrolled out of sight (clipped away)
// cannot be pressed.
#pragma once
#include "ui/ShrinkButton.h"

namespace engine {
class ScrollView;
}

class ClippedShrinkButton : public ShrinkButton {
 public:
  ClippedShrinkButton(const std::string& frameName, engine::Node* parent, engine::ScrollView* window);

  // Whether a point (world coordinates) lies in the window.
  static bool isInWindow(const engine::ScrollView* window, const engine::Vec2& world);

 protected:
  bool _onTouchBegan(engine::Touch* touch) override;

 private:
  engine::ScrollView* _window;  // holds the button
};
