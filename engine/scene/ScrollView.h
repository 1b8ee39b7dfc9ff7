// A clipped window (view size) onto a larger container that the finger drags.
// The content offset is the container's position inside the view; it stays
// between getMinContainerOffset() and getMaxContainerOffset() (with a spring
// back when bounceable). Releasing a drag keeps the content gliding with
// decaying speed.
#pragma once
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"

namespace engine {
class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) {}
  virtual void scrollViewDidZoom(ScrollView* view) {}
};

class ScrollView : public Layer {
 public:
  enum class Direction { NONE, HORIZONTAL, VERTICAL, BOTH };
  // container null = an empty Node.
  static RefPtr<ScrollView> create(const Size& viewSize, Node* container = nullptr);
  ScrollView();
  ~ScrollView() override;

  void setViewSize(const Size& s);
  const Size& getViewSize() const { return _viewSize; }
  Node* getContainer() const { return _container.get(); }
  void setContainer(Node* container);
  // The container's size (what scrolls).
  void setContentSize(const Size& s) override;
  const Size& getContentSize() const;
  void setDirection(Direction d) { _direction = d; }
  Direction getDirection() const { return _direction; }
  void setBounceable(bool b) { _bounceable = b; }
  bool isBounceable() const { return _bounceable; }
  void setTouchEnabled(bool e);
  bool isTouchEnabled() const { return _touchEnabled; }
  void setDelegate(ScrollViewDelegate* d) { _delegate = d; }
  ScrollViewDelegate* getDelegate() const { return _delegate; }
  // Clipping to the view rectangle; on by default.
  void setClippingToBounds(bool c) { _clipping = c; }

  // animated: glides there over 0.15 s.
  void setContentOffset(const Vec2& offset, bool animated = false);
  void setContentOffsetInDuration(const Vec2& offset, float duration);
  Vec2 getContentOffset() const;
  Vec2 getMinContainerOffset() const;
  Vec2 getMaxContainerOffset() const;
  bool isDragging() const { return _dragging; }
  bool isTouchMoved() const { return _touchMoved; }
  // Whether the node's bounding box overlaps the view.
  bool isNodeVisible(Node* node) const;

  // Touch handling (also what tests call).
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  void onEnter() override;
  void onExit() override;
  void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

  // Points a touch must travel before it counts as a drag, not a tap.
  static constexpr float MOVE_THRESHOLD = 7.f;

 protected:
  // Called after every change of the offset.
  virtual void onScroll();
  void setOffsetRaw(const Vec2& offset);
  void stepMotion(float dt);
  void startMotion();
  void stopMotion();
  Vec2 clampOffset(const Vec2& o) const;
  void relocateContainer(bool animated);

  RefPtr<Node> _container;
  Size _viewSize;
  Direction _direction = Direction::BOTH;
  bool _bounceable = true;
  bool _touchEnabled = true;
  bool _clipping = true;
  bool _dragging = false;
  bool _touchMoved = false;
  int _touchId = -1;
  Vec2 _touchPoint, _scrollDistance;
  ScrollViewDelegate* _delegate = nullptr;
  RefPtr<EventListenerTouchOneByOne> _listener;
  // Motion after the finger: a glide (decelerating _scrollDistance per frame)
  // or an animation to a target offset.
  bool _gliding = false, _animating = false;
  Vec2 _animFrom, _animTo;
  float _animTime = 0, _animDuration = 0;
};
}  // namespace engine
