/*
 * Scrolls a container node by moving its position inside a view that can clip it. The offset is
 * that position: 0 shows the container's lower left corner, and negative values move further into
 * larger content. One touch at a time drags it; on release it glides or, if past an edge, springs
 * back. Glides and timed moves share one scheduled callback, stepMotion, with at most one of
 * _gliding and _animating set. Scroll steps go through setOffsetRaw, which notifies onScroll and
 * the delegate.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Stage.h"

namespace engine {
namespace {
const char* kMotionKey = "scrollview_motion";
constexpr float kAnimatedDuration = 0.15f;
constexpr float kDecelerationPerFrame = 0.92f;  // at 60 fps
constexpr float kStopSpeed = 0.5f;              // points per frame
}  // namespace

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
  auto v = makeRef<ScrollView>();
  v->setViewSize(viewSize);
  // The temporary from create keeps the new node alive until the end of the statement, after
  // setContainer has stored it.
  v->setContainer(container ? container : Node::create().get());
  return v;
}

ScrollView::ScrollView() {
  _anchorPoint = Vec2(0, 0);
  _listener = EventListenerTouchOneByOne::create();
  _listener->setSwallowTouches(true);
  _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  Stage::get()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

ScrollView::~ScrollView() = default;

void ScrollView::setViewSize(const Size& s) {
  _viewSize = s;
  // Node's version is named because setContentSize here resizes the container, not the view.
  Node::setContentSize(s);
}

void ScrollView::setContainer(Node* container) {
  if (!container) return;
  if (_container) removeChild(_container.get(), true);
  _container.reset(container);
  // With the anchor at the lower left, position equals the offset and scaling leaves that corner
  // in place, as the offset arithmetic assumes.
  _container->setAnchorPoint(Vec2(0, 0));
  _container->setPosition(Vec2(0, 0));
  addChild(container);
}

void ScrollView::setContentSize(const Size& s) {
  if (_container) {
    _container->setContentSize(s);
    relocateContainer(false);
  }
}

const Size& ScrollView::getContentSize() const { return _container ? _container->getContentSize() : _contentSize; }

void ScrollView::setTouchEnabled(bool e) {
  _touchEnabled = e;
  _listener->setEnabled(e);
  if (!e) _dragging = false;
}

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2(); }

Vec2 ScrollView::getMaxContainerOffset() const { return Vec2(0, 0); }

// A view 300 wide over content 1000 wide gives -700; content 200 wide gives +100, which
// clampOffset handles.
Vec2 ScrollView::getMinContainerOffset() const {
  if (!_container) return Vec2();
  const Size& c = _container->getContentSize();
  return Vec2(_viewSize.width - c.width * _container->getScaleX(),
              _viewSize.height - c.height * _container->getScaleY());
}

// The lower bound is never above the maximum of 0, so content smaller than the view stays at 0.
// With a range of -700 to 0, -900 becomes -700 and 50 becomes 0.
Vec2 ScrollView::clampOffset(const Vec2& o) const {
  Vec2 mn = getMinContainerOffset(), mx = getMaxContainerOffset();
  return Vec2(std::max(std::min(mn.x, mx.x), std::min(mx.x, o.x)), std::max(std::min(mn.y, mx.y), std::min(mx.y, o.y)));
}

void ScrollView::setOffsetRaw(const Vec2& o) {
  if (!_container) return;
  _container->setPosition(o);
  onScroll();
  if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::onScroll() {}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kAnimatedDuration);
    return;
  }
  // A callback still running would overwrite the new offset on its next step.
  stopMotion();
  setOffsetRaw(_bounceable ? offset : clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
  if (duration <= 0) {
    setContentOffset(offset, false);
    return;
  }
  _gliding = false;
  _animating = true;
  // Starts from where the content is now, so a move that interrupts another continues without a
  // jump.
  _animFrom = getContentOffset();
  _animTo = _bounceable ? offset : clampOffset(offset);
  _animTime = 0;
  _animDuration = duration;
  startMotion();
}

void ScrollView::relocateContainer(bool animated) {
  Vec2 now = getContentOffset(), target = clampOffset(now);
  if (target != now) setContentOffset(target, animated);
}

void ScrollView::startMotion() {
  if (!isScheduled(kMotionKey)) schedule([this](float dt) { stepMotion(dt); }, 0, kMotionKey);
}

void ScrollView::stopMotion() {
  _gliding = _animating = false;
  unschedule(kMotionKey);
}

void ScrollView::stepMotion(float dt) {
  if (_animating) {
    _animTime += dt;
    float t = _animDuration > 0 ? std::min(1.f, _animTime / _animDuration) : 1.f;
    // Halfway through the time, e is already 0.75.
    float e = 1 - (1 - t) * (1 - t);  // ease out
    setOffsetRaw(t >= 1 ? _animTo : _animFrom + (_animTo - _animFrom) * e);
    if (t >= 1) stopMotion();
    return;
  }
  if (!_gliding) {
    stopMotion();
    return;
  }
  Vec2 o = getContentOffset() + _scrollDistance;
  // Scaled by frame time: a 1/30 s frame decays by 0.92 squared, about 0.85.
  const float decay = std::pow(kDecelerationPerFrame, dt * 60.f);
  _scrollDistance *= decay;
  Vec2 clamped = clampOffset(o);
  if (!_bounceable) {
    // Only the axis that met its edge stops; the other keeps gliding.
    if (clamped.x != o.x) _scrollDistance.x = 0;
    if (clamped.y != o.y) _scrollDistance.y = 0;
    o = clamped;
  } else if (clamped != o) {
    _scrollDistance *= 0.5f;  // past the edge: brake hard, then spring back
  }
  setOffsetRaw(o);
  if (std::fabs(_scrollDistance.x) <= kStopSpeed && std::fabs(_scrollDistance.y) <= kStopSpeed) {
    _gliding = false;
    // Stop before relocating, as relocateContainer may start an animation that stopMotion would
    // cancel.
    stopMotion();
    relocateContainer(true);
  }
}

// Expects a child of the container: a box at x 500 with offset -400 and scale 1 lies at 100 in the
// view.
bool ScrollView::isNodeVisible(Node* node) const {
  if (!node || !_container) return false;
  Rect box = node->getBoundingBox();  // in the container's space
  Vec2 o = getContentOffset();
  Rect inView(box.origin.x * _container->getScaleX() + o.x, box.origin.y * _container->getScaleY() + o.y,
              box.size.width * _container->getScaleX(), box.size.height * _container->getScaleY());
  return inView.intersectsRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  // _touchId goes back to -1 when a touch ends; while it is set, a second finger is refused.
  if (!_touchEnabled || !isVisibleInTree() || _touchId >= 0) return false;
  Vec2 p = convertToNodeSpace(touch->getLocation());
  if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p)) return false;
  _touchId = touch->getID();
  _touchPoint = p;
  _dragging = true;
  _touchMoved = false;
  _scrollDistance = Vec2();
  stopMotion();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
  if (touch->getID() != _touchId || !_dragging) return;
  Vec2 p = convertToNodeSpace(touch->getLocation());
  // Until the finger has moved MOVE_THRESHOLD along the allowed direction the content stays put.
  // After that only the step since the previous event is applied, so the earlier distance is not
  // made up.
  if (!_touchMoved) {
    Vec2 d = p - _touchPoint;
    float along = _direction == Direction::HORIZONTAL ? std::fabs(d.x)
                  : _direction == Direction::VERTICAL ? std::fabs(d.y)
                                                      : d.length();
    if (along < MOVE_THRESHOLD) return;
    _touchMoved = true;
  }
  Vec2 delta = p - convertToNodeSpace(touch->getPreviousLocation());
  // NONE clears both axes, so the touch is held but adds no movement.
  if (_direction == Direction::HORIZONTAL || _direction == Direction::NONE) delta.y = 0;
  if (_direction == Direction::VERTICAL || _direction == Direction::NONE) delta.x = 0;
  Vec2 o = getContentOffset() + delta;
  if (!_bounceable) {
    o = clampOffset(o);
  } else if (clampOffset(o) != o) {
    o = getContentOffset() + delta * 0.5f;  // past the edge the content follows at half speed
  }
  // Taken before the move, while getContentOffset still gives the old place; the last step becomes
  // the starting speed of the glide.
  _scrollDistance = o - getContentOffset();
  setOffsetRaw(o);
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
  if (touch->getID() != _touchId) return;
  _touchId = -1;
  _dragging = false;
  if (_touchMoved && (std::fabs(_scrollDistance.x) > kStopSpeed || std::fabs(_scrollDistance.y) > kStopSpeed)) {
    _gliding = true;
    _animating = false;
    startMotion();
  } else {
    relocateContainer(true);
  }
}

// A cancelled touch never starts a glide, however fast it was moving.
void ScrollView::onTouchCancelled(Touch* touch, Event*) {
  if (touch->getID() != _touchId) return;
  _touchId = -1;
  _dragging = false;
  relocateContainer(true);
}

void ScrollView::onEnter() { Layer::onEnter(); }

void ScrollView::onExit() {
  // A touch left set here would make onTouchBegan refuse new ones after the view returns.
  _touchId = -1;
  _dragging = false;
  Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t flags) {
  if (!_visible) return;
  if (!_clipping) {
    Layer::visit(renderer, parentTransform, flags);
    return;
  }
  Mat4 world = parentTransform * getNodeToParentTransform();
  Vec2 a = world.transformPoint(Vec2(0, 0)), b = world.transformPoint(Vec2(_viewSize.width, _viewSize.height));
  // min and fabs keep the size positive when a negative scale swaps the corners.
  Rect clip(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
  renderer.beginScissor(clip);
  Layer::visit(renderer, parentTransform, flags);
  renderer.endScissor();
}
}  // namespace engine
