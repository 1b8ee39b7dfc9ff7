// A sprite object that reacts to touches that begin on it.
#pragma once
#include "ui/SpriteObject.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class ClickableSpriteObject : public SpriteObject {
 public:
  explicit ClickableSpriteObject(engine::Node* parent = nullptr);
  ~ClickableSpriteObject() override;

  // Checked at both ends of a touch: switching clicks off during a press also suppresses its
  // onTouchUp.
  void setClickEnabled(bool enabled) { _clickEnabled = enabled; }
  bool getClickEnabled() const { return _clickEnabled; }
  void setSwallowTouches(bool swallow);
  const engine::Vec2& getTouchDownPos() const { return _touchDownPos; }
  const engine::Vec2& getTouchUpPos() const { return _touchUpPos; }

  virtual void onTouchDown();
  virtual void onTouchUp(bool inside);

 protected:
  // Sound hooks, empty here so that a plain clickable sprite is silent.
  virtual void _playTouchDownMusic() {}
  virtual void _playTouchUpMusic(bool inside) {}
  virtual bool _onTouchBegan(engine::Touch* touch);
  virtual void _onTouchMoved(engine::Touch* touch) {}
  virtual void _onTouchEnded(engine::Touch* touch);
  virtual void _onTouchCancelled(engine::Touch* touch);

  bool _hits(const engine::Vec2& location) const;

  bool _clickEnabled = true;
  // Set by an accepted touch and cleared just before onTouchUp, so that a release without a press
  // is ignored.
  bool _touching = false;
  engine::Vec2 _touchDownPos;
  // Stored before onTouchUp runs, so an override can read it; during a press it still holds the
  // previous release.
  engine::Vec2 _touchUpPos;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};
