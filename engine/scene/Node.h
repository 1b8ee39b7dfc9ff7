// The scene graph's element. A node owns its children (RefPtr); children are
// drawn after their parent and in insertion order, so later siblings are on
// top. Transform: the anchor point (a fraction of the content size) sits at
// the position; scale, skew and clockwise rotation turn around it. Opacity and
// colour cascade to children by default.
//
// Lifecycle: created -> onEnter when it joins the running scene (timers and
// actions resume) -> update/timers/actions each frame -> onExit when it leaves
// (they pause). Removing with cleanup stops its actions and timers for good.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Renderer;
class Action;
class Scheduler;
class ActionManager;
class ProgramState;

class Node : public Ref {
 public:
  static RefPtr<Node> create();
  Node();
  ~Node() override;

  static constexpr int INVALID_TAG = -1;

  // --- children ---
  void addChild(Node* child);
  void addChild(Node* child, int tag);
  void addChild(Node* child, const std::string& name);
  void addChild(const RefPtr<Node>& child) { addChild(child.get()); }
  void addChild(const RefPtr<Node>& child, int tag) { addChild(child.get(), tag); }
  void addChild(const RefPtr<Node>& child, const std::string& name) { addChild(child.get(), name); }
  void removeChild(Node* child, bool cleanup = true);
  void removeChild(const RefPtr<Node>& child, bool cleanup = true) { removeChild(child.get(), cleanup); }
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  // In drawing order. Removal only empties a child's slot (constant time);
  // the list is closed up here, on drawing, or once half of it is empty.
  const std::vector<RefPtr<Node>>& getChildren() const {
    if (_holes) _compactChildren();
    return _children;
  }
  size_t getChildrenCount() const { return _children.size() - _holes; }
  Node* getParent() const { return _parent; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  void setName(const std::string& n) { _name = n; }
  const std::string& getName() const { return _name; }
  void setTag(int t) { _tag = t; }
  int getTag() const { return _tag; }
  void setUserData(void* d) { _userData = d; }
  void* getUserData() const { return _userData; }

  // --- geometry ---
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  const Vec2& getPosition() const { return _position; }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }
  virtual void setAnchorPoint(const Vec2& a);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  Vec2 getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
  }
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return _contentSize; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  // The x scale; meaningful as one number when x and y are equal.
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }
  void setRotation(float degreesClockwise);
  float getRotation() const { return _rotation; }
  // Degrees: skewX leans vertical edges (x grows with y), skewY leans horizontal ones.
  void setSkewX(float degrees);
  void setSkewY(float degrees);
  float getSkewX() const { return _skewX; }
  float getSkewY() const { return _skewY; }
  virtual void setVisible(bool v) { _visible = v; }
  bool isVisible() const { return _visible; }
  // Visible itself and up through every parent.
  bool isVisibleInTree() const;

  // The content rectangle (0,0)-(content size) in the parent's space.
  Rect getBoundingBox() const;
  const Mat4& getNodeToParentTransform() const;
  Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
  Mat4 getNodeToWorldTransform() const;
  Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  // Relative to the anchor point instead of the content's lower-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
  Vec2 convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

  // --- colour ---
  virtual void setOpacity(uint8_t o) { _opacity = o; }
  uint8_t getOpacity() const { return _opacity; }
  // Own opacity times the displayed opacity of a cascading parent.
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool e) { _cascadeOpacity = e; }
  bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
  virtual void setColor(const Color3B& c) { _color = c; }
  const Color3B& getColor() const { return _color; }
  Color3B getDisplayedColor() const;
  void setCascadeColorEnabled(bool e) { _cascadeColor = e; }
  bool isCascadeColorEnabled() const { return _cascadeColor; }

  void setProgramState(ProgramState* state);
  ProgramState* getProgramState() const;

  // --- lifecycle ---
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish() {}
  virtual void onExit();
  // Stops actions and timers of this node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return _running; }

  // --- actions ---
  Action* runAction(const RefPtr<Action>& action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- timers (paused while the node is not in the running scene) ---
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  virtual void update(float dt) {}
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  void pause();  // timers and actions
  void resume();

  // --- drawing ---
  // Emits this node's own commands; the default draws nothing.
  virtual void draw(Renderer& renderer, const Mat4& transform, uint32_t flags);
  // Visits the subtree: skips invisible nodes, draws self, then children.
  virtual void visit(Renderer& renderer, const Mat4& parentTransform, uint32_t parentFlags);

  // Bumped by every change of any tree's shape, so input can re-sort cheaply.
  static uint64_t getTreeVersion();

 protected:
  void setParent(Node* p) { _parent = p; }
  void markTransformDirty() { _transformDirty = true; }
  virtual void insertChild(Node* child);
  void detachChild(size_t index, bool cleanup);
  // Drops the empty slots removal left, keeping the children's order.
  void _compactChildren() const;

  // Children in drawing order; a removed child leaves an empty slot until the
  // list is closed up. Each child knows its slot.
  mutable std::vector<RefPtr<Node>> _children;
  mutable size_t _holes = 0;
  size_t _slot = 0;
  Node* _parent = nullptr;
  std::string _name;
  int _tag = INVALID_TAG;
  void* _userData = nullptr;

  Vec2 _position;
  Vec2 _anchorPoint;
  Size _contentSize;
  float _scaleX = 1, _scaleY = 1, _rotation = 0, _skewX = 0, _skewY = 0;
  bool _visible = true;
  uint8_t _opacity = 255;
  Color3B _color;
  // A parent's colour tints its children only when asked: a grey backdrop must
  // not grey the white text on it.
  bool _cascadeOpacity = true, _cascadeColor = false;
  bool _running = false;
  RefPtr<ProgramState> _programState;

  mutable Mat4 _transform;
  mutable bool _transformDirty = true;
};
}  // namespace engine
