/*
 * Tests the start of a touch against the list's window before the usual button handling; the
 * release is not tested, so a press begun in view may end outside it.
 */
#include "ui/ClippedShrinkButton.h"

#include "engine/input/Touch.h"
#include "engine/scene/ScrollView.h"

ClippedShrinkButton::ClippedShrinkButton(const std::string& frameName, engine::Node* parent, engine::ScrollView* window)
    : ShrinkButton(frameName, parent), _window(window) {}

bool ClippedShrinkButton::isInWindow(const engine::ScrollView* window, const engine::Vec2& world) {
  // Without a window there is nothing to clip, so every point counts as inside.
  if (!window) return true;
  const engine::Size view = window->getViewSize();
  return engine::Rect(0, 0, view.width, view.height).containsPoint(window->convertToNodeSpace(world));
}

bool ClippedShrinkButton::_onTouchBegan(engine::Touch* touch) {
  return isInWindow(_window, touch->getLocation()) && ShrinkButton::_onTouchBegan(touch);
}
