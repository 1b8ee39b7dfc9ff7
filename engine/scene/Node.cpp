/*
 * Maintains the node tree, computes transforms and displayed colours, and walks the tree to enter,
 * leave, clean up and draw. A child added to a running parent enters at once; a removed one exits
 * first, is then cleaned up if asked, and only then loses its parent link. Timers and actions live
 * in the Stage's scheduler and action manager under the node's address, and start paused while the
 * node is not running. Removal leaves empty slots in _children, so code that reads the list
 * directly must test for null.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/base/Log.h"
#include "engine/render/ProgramState.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Stage.h"

namespace engine {
namespace {
// One counter for all trees. It starts at 1, so a stored version of 0 means nothing has been
// sorted yet.
uint64_t g_treeVersion = 1;

Scheduler* scheduler() { return Stage::get()->getScheduler(); }
ActionManager* actions() { return Stage::get()->getActionManager(); }
}  // namespace

uint64_t Node::getTreeVersion() { return g_treeVersion; }

RefPtr<Node> Node::create() { return RefPtr<Node>(new Node()); }

Node::Node() = default;

Node::~Node() {
  // A child that someone else still retains would otherwise keep a pointer to a destroyed parent.
  for (auto& c : _children)
    if (c) c->_parent = nullptr;
  // While the stage is being torn down its parts are going away anyway.
  if (Stage* s = Stage::getIfExists()) {
    // The callback made by scheduleUpdate captures a raw this, so it must not outlive the node.
    if (s->getScheduler()) s->getScheduler()->unscheduleAllForTarget(this);
    if (s->getEventDispatcher()) s->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

// --- children ---------------------------------------------------------------

void Node::addChild(Node* child) {
  if (!child) {
    GR_LOGE("Node::addChild: null child");
    return;
  }
  // Nodes are not moved between parents implicitly: remove the child from the old one first, with
  // cleanup false to keep its timers and actions.
  if (child->_parent) {
    GR_LOGE("Node::addChild: child '%s' already has a parent", child->_name.c_str());
    return;
  }
  if (child == this) {
    GR_LOGE("Node::addChild: a node cannot be its own child");
    return;
  }
  insertChild(child);
}

void Node::addChild(Node* child, int tag) {
  // Set before the child is inserted, so its onEnter already sees the tag.
  if (child) child->setTag(tag);
  addChild(child);
}

void Node::addChild(Node* child, const std::string& name) {
  if (child) child->setName(name);
  addChild(child);
}

void Node::insertChild(Node* child) {
  // The slot counts empty places too: in a list of 5 slots with 2 empty, the new child gets slot
  // 5, not 3.
  child->_slot = _children.size();
  _children.emplace_back(child);
  child->_parent = this;
  ++g_treeVersion;
  // Runs last, so the handlers find the child linked and the tree version already raised.
  if (_running) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::detachChild(size_t index, bool cleanupChild) {
  RefPtr<Node> keep = _children[index];  // may be the last reference
  // The parent link is still intact here, so the exit and cleanup handlers can reach the parent.
  if (keep->_running) keep->onExit();
  if (cleanupChild) keep->cleanup();
  // onExit may have changed the children: the child may be gone or elsewhere.
  if (keep->_parent != this) return;
  keep->_parent = nullptr;
  // Uses the child's current slot, not index: a getChildren() call in a handler may have closed up
  // the list and moved it.
  _children[keep->_slot] = nullptr;
  ++_holes;
  ++g_treeVersion;
  // Closing up only when more than half is empty spreads the cost over many removals: of 10 slots,
  // the fifth hole is left and the sixth triggers it.
  if (_holes * 2 > _children.size()) _compactChildren();
}

void Node::_compactChildren() const {
  size_t kept = 0;
  for (size_t i = 0; i < _children.size(); ++i) {
    if (!_children[i]) continue;
    // Slides survivors forward: from A, empty, C, the child C moves to slot 1 and the list shrinks
    // to 2. Its _slot must follow, since removeChild finds it by that number alone.
    if (kept != i) _children[kept] = std::move(_children[i]);
    _children[kept]->_slot = kept;
    ++kept;
  }
  _children.resize(kept);
  _holes = 0;
}

void Node::removeChild(Node* child, bool cleanupChild) {
  if (!child || child->_parent != this) return;
  detachChild(child->_slot, cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanupChild);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
  std::vector<RefPtr<Node>> old;
  // The list is taken out before any handler runs, so a child added by one goes into the fresh
  // list and is not removed by this loop.
  old.swap(_children);
  _holes = 0;
  ++g_treeVersion;
  for (auto& c : old) {
    if (!c) continue;
    if (c->_running) c->onExit();
    if (cleanupChildren) c->cleanup();
    c->_parent = nullptr;
  }
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
  // This may destroy the node if the parent held the last reference; callers that go on using it
  // must retain it first.
  if (_parent) _parent->removeChild(this, cleanupSelf);
}

Node* Node::getChildByTag(int tag) const {
  // Searches direct children only; among duplicates the first in drawing order wins.
  for (auto& c : _children)
    if (c && c->_tag == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (auto& c : _children)
    if (c && c->_name == name) return c.get();
  return nullptr;
}

// --- geometry ---------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
  _position = p;
  _transformDirty = true;
}
void Node::setAnchorPoint(const Vec2& a) {
  _anchorPoint = a;
  _transformDirty = true;
}
void Node::setContentSize(const Size& s) {
  _contentSize = s;
  _transformDirty = true;
}
void Node::setScale(float s) { setScale(s, s); }
void Node::setScale(float sx, float sy) {
  _scaleX = sx;
  _scaleY = sy;
  _transformDirty = true;
}
void Node::setScaleX(float sx) { setScale(sx, _scaleY); }
void Node::setScaleY(float sy) { setScale(_scaleX, sy); }
void Node::setRotation(float d) {
  _rotation = d;
  _transformDirty = true;
}
void Node::setSkewX(float d) {
  _skewX = d;
  _transformDirty = true;
}
void Node::setSkewY(float d) {
  _skewY = d;
  _transformDirty = true;
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_visible) return false;
  return true;
}

const Mat4& Node::getNodeToParentTransform() const {
  if (!_transformDirty) return _transform;
  // M = T(position) * R(-rotation) * K(skew) * S(scale) * T(-anchor)
  float r = -degreesToRadians(_rotation);
  float c = std::cos(r), s = std::sin(r);
  float tx = std::tan(degreesToRadians(_skewX)), ty = std::tan(degreesToRadians(_skewY));
  // The angle is negated because rotation is clockwise while y points up. At 90 degrees with scale
  // 1 and no skew, c = 0 and s = -1, so the point (1, 0) lands on (0, -1).
  float a00 = c * _scaleX - s * ty * _scaleX;
  float a01 = c * tx * _scaleY - s * _scaleY;
  float a10 = s * _scaleX + c * ty * _scaleX;
  float a11 = s * tx * _scaleY + c * _scaleY;
  Vec2 ap = getAnchorPointInPoints();
  Mat4 m;
  m.m[0] = a00;
  m.m[1] = a10;
  m.m[4] = a01;
  m.m[5] = a11;
  // Places the anchor exactly on the position. For a 100 x 50 node with anchor (0.5, 0.5), scale 2
  // and position (200, 100), the offset is (100, 50), and the centre (50, 25) maps to (200, 100).
  m.m[12] = _position.x - (a00 * ap.x + a01 * ap.y);
  m.m[13] = _position.y - (a10 * ap.x + a11 * ap.y);
  _transform = m;
  _transformDirty = false;
  return _transform;
}

Mat4 Node::getNodeToWorldTransform() const {
  Mat4 t = getNodeToParentTransform();
  // Only the local matrices are cached. The product is formed on each call, so moving a parent
  // need not mark its descendants dirty.
  for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
  return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getNodeToWorldTransform().inverse().transformPoint(world);
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().transformPoint(local); }

Rect Node::getBoundingBox() const {
  const Mat4& t = getNodeToParentTransform();
  // Rotation or skew can make any corner the outermost, so all four are tested. A 100 x 50 node at
  // the origin with a zero anchor, turned 90 degrees, gives the box (0, -100) with size 50 x 100.
  Vec2 p[4] = {t.transformPoint(Vec2(0, 0)), t.transformPoint(Vec2(_contentSize.width, 0)),
               t.transformPoint(Vec2(0, _contentSize.height)),
               t.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// --- colour -----------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  // The parent's flag decides, not the node's own. Adding 127 rounds to nearest: 128 under a
  // displayed 127 gives 64, where plain division would give 63.
  if (_parent && _parent->_cascadeOpacity)
    return uint8_t((unsigned(_opacity) * _parent->getDisplayedOpacity() + 127) / 255);
  return _opacity;
}

Color3B Node::getDisplayedColor() const {
  if (_parent && _parent->_cascadeColor) {
    Color3B p = _parent->getDisplayedColor();
    return Color3B(uint8_t((unsigned(_color.r) * p.r + 127) / 255), uint8_t((unsigned(_color.g) * p.g + 127) / 255),
                   uint8_t((unsigned(_color.b) * p.b + 127) / 255));
  }
  return _color;
}

void Node::setProgramState(ProgramState* state) { _programState.reset(state); }
ProgramState* Node::getProgramState() const { return _programState.get(); }

// --- lifecycle --------------------------------------------------------------

namespace {
// Copies of the child lists onEnter and onExit walk (a child's handler may
// change its parent's list), one per depth of the walk, kept so that nodes
// coming and going do not allocate. Only the main thread walks the tree.
struct ChildWalk {
  // A deque because a nested walk may add a level while outer walks still hold references to
  // theirs; growing a vector would move those lists.
  std::deque<std::vector<RefPtr<Node>>> copies;
  size_t depth = 0;
  // Each begin() needs its end(), innermost first. The copy retains the children, so none is
  // destroyed in the middle of the walk.
  std::vector<RefPtr<Node>>& begin(const std::vector<RefPtr<Node>>& children) {
    if (copies.size() <= depth) copies.emplace_back();
    std::vector<RefPtr<Node>>& kids = copies[depth++];
    kids.assign(children.begin(), children.end());
    return kids;
  }
  void end(std::vector<RefPtr<Node>>& kids) {
    // Clearing drops the references but keeps the capacity. The depth falls afterwards, so a walk
    // started by a node's destruction cannot take the list being cleared.
    kids.clear();
    --depth;
  }
};
ChildWalk& childWalk() {
  static ChildWalk walk;
  return walk;
}
}  // namespace

void Node::onEnter() {
  // Set before the children are walked, so a child that a handler adds is entered by insertChild.
  _running = true;
  resume();
  // A child's onEnter may change the list: the walk goes over a copy.
  const std::vector<RefPtr<Node>>& children = getChildren();
  if (children.empty()) return;
  ChildWalk& walk = childWalk();
  std::vector<RefPtr<Node>>& kids = walk.begin(children);
  // Skips children that an earlier handler moved away or that have already entered.
  for (auto& c : kids)
    if (c->_parent == this && !c->_running) c->onEnter();
  walk.end(kids);
}

void Node::onExit() {
  pause();
  // Cleared before the children leave, so a child added by one of their handlers is not entered.
  _running = false;
  // A child's onEnter may change the list: the walk goes over a copy.
  const std::vector<RefPtr<Node>>& children = getChildren();
  if (children.empty()) return;
  ChildWalk& walk = childWalk();
  std::vector<RefPtr<Node>>& kids = walk.begin(children);
  for (auto& c : kids)
    if (c->_parent == this && c->_running) c->onExit();
  walk.end(kids);
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  // The copy keeps the children alive and the loop valid if an overridden cleanup changes the
  // list.
  std::vector<RefPtr<Node>> kids = getChildren();
  for (auto& c : kids) c->cleanup();
}

void Node::pause() {
  scheduler()->pauseTarget(this);
  actions()->pauseTarget(this);
}

void Node::resume() {
  scheduler()->resumeTarget(this);
  actions()->resumeTarget(this);
}

// --- actions ----------------------------------------------------------------

Action* Node::runAction(const RefPtr<Action>& action) {
  if (!action) return nullptr;
  // An action given to a node outside the running scene waits paused until onEnter calls resume().
  actions()->addAction(action.get(), this, !_running);
  return action.get();
}

void Node::stopAllActions() { actions()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* a) { actions()->removeAction(a); }
void Node::stopActionByTag(int tag) { actions()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions()->getNumberOfRunningActionsInTarget(this); }

// --- timers -----------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
  scheduler()->scheduleUpdate(
      this, priority, [this](float dt) { update(dt); }, !_running);
}

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> cb, float interval, const std::string& key) {
  schedule(std::move(cb), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(std::function<void(float)> cb, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  scheduler()->schedule(std::move(cb), this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(std::function<void(float)> cb, float delay, const std::string& key) {
  // With a repeat of 0 there is no second call, so the interval has nothing to space and only the
  // delay counts.
  scheduler()->schedule(std::move(cb), this, 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, const_cast<Node*>(this)); }
void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// --- drawing ----------------------------------------------------------------

void Node::draw(Renderer&, const Mat4&, uint32_t) {}

void Node::visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  Mat4 world = parentTransform * getNodeToParentTransform();
  draw(renderer, world, parentFlags);
  // Done after draw(), since an override may remove children. The loop below goes by index and
  // reads the size again each time, because a child's visit may add siblings and so reallocate the
  // list.
  if (_holes) _compactChildren();
  for (size_t i = 0; i < _children.size(); ++i)
    if (Node* c = _children[i].get()) c->visit(renderer, world, parentFlags);
}
}  // namespace engine
