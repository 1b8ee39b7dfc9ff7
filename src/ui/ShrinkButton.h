// A button that shrinks while pressed and grows back on release; shrink
// callbacks run when the press animation ends.
#pragma once
#include "ui/ButtonObject.h"

class ShrinkButton : public ButtonObject {
 public:
  static constexpr float SHRINK_DURATION = 0.05f;

  explicit ShrinkButton(const std::string& frameName = "", engine::Node* parent = nullptr);

  // This and unshrink() ignore _shrinkEnabled, which only the touch handlers check. A repeated
  // call while shrunk does nothing.
  void shrink();
  void unshrink();
  // An override must call this version, or the shrink callbacks do not run.
  virtual void onShrink();
  void addShrinkCallback(const std::string& name, std::function<void()> fn);
  void removeShrinkCallback(const std::string& name) { _shrinkCallbacks.erase(name); }
  void removeAllShrinkCallbacks() { _shrinkCallbacks.clear(); }
  bool isShrinkCallbackExist(const std::string& name) const { return _shrinkCallbacks.count(name) > 0; }
  void setShrinkEnabled(bool enabled) { _shrinkEnabled = enabled; }
  bool isShrunk() const { return _shrunk; }

  void onTouchDown() override;
  void onTouchUp(bool inside) override;

 protected:
  // Callbacks run in the order of their names, not of their adding.
  std::map<std::string, std::function<void()>> _shrinkCallbacks;
  bool _shrinkEnabled = true;
  bool _shrunk = false;
  float _shrinkRatio = 0.85f;
  // Read from the sprite as each shrink starts; at 2.0 the pressed scale is 1.7.
  float _normalScale = 1.0f;
};
