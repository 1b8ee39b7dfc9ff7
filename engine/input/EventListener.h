// Base of every listener. A listener belongs either to a node (scene-graph
// priority: it hears events only while the node is running and visible up its
// parents, front-most node first) or to a fixed priority (lower first;
// negative before all scene-graph listeners, positive after).
#pragma once
#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD, ACCELERATION, CUSTOM };
  Type getType() const { return _type; }
  void setEnabled(bool e) { _enabled = e; }
  bool isEnabled() const { return _enabled; }
  virtual bool checkAvailable() const { return true; }

  // --- kept by the EventDispatcher ---
  Node* getAssociatedNode() const { return _node; }
  int getFixedPriority() const { return _fixedPriority; }
  bool isRegistered() const { return _registered; }

 protected:
  explicit EventListener(Type t) : _type(t) {}

 private:
  friend class EventDispatcher;
  Type _type;
  bool _enabled = true;
  bool _registered = false;
  bool _removed = false;
  bool _sceneGraph = false;
  Node* _node = nullptr;
  int _fixedPriority = 0;
  unsigned _order = 0;  // registration order, breaks ties
};
}  // namespace engine
