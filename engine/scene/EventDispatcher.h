// Delivers touches, keys, accelerometer readings and custom events to
// listeners in priority order: fixed priorities below 0, then scene-graph
// listeners front-most node first (the reverse of draw order), then fixed
// priorities above 0 (ties: the earlier registration first).
//
// Touch rules: each touch goes to the one-by-one listeners in that order; a
// listener whose onTouchBegan returns true claims it and alone hears its
// moves and end; a claiming listener that swallows ends the touch's way, so
// later listeners (and all-at-once listeners) never see it. All-at-once
// listeners get the touches nobody swallowed.
//
// Listeners added during a dispatch hear only later events; removed ones are
// never called again, even within the same dispatch.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {
class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();

  // The listener is retained until removed. Adding a registered listener again
  // is refused with a log line.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void addEventListenerWithSceneGraphPriority(const RefPtr<EventListener>& l, Node* node) {
    addEventListenerWithSceneGraphPriority(l.get(), node);
  }
  void addEventListenerWithFixedPriority(const RefPtr<EventListener>& l, int priority) {
    addEventListenerWithFixedPriority(l.get(), priority);
  }
  void removeEventListener(EventListener* listener);
  void removeEventListener(const RefPtr<EventListener>& l) { removeEventListener(l.get()); }
  void removeEventListenersForTarget(Node* node);
  void removeEventListenersForType(EventListener::Type type);
  void removeAllEventListeners();
  size_t getListenerCount() const;

  void setEnabled(bool e) { _enabled = e; }
  bool isEnabled() const { return _enabled; }

  // --- dispatching ---
  void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches);
  void dispatchAcceleration(const Acceleration& acceleration);
  void dispatchKeyboard(KeyCode key, bool pressed);
  // Typed text (UTF-8) to the keyboard listeners, in their order.
  void dispatchText(const std::string& text);
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

  // Finger bookkeeping for back ends and tests: these keep one Touch per id
  // (locations in design points) and dispatch it. A move or end for an id that
  // is not down is ignored; a second down for an id cancels the old touch first.
  void injectTouchBegan(int id, const Vec2& point);
  void injectTouchMoved(int id, const Vec2& point);
  void injectTouchEnded(int id, const Vec2& point);
  void injectTouchCancelled(int id, const Vec2& point);
  // Cancels every finger still down (the app went to the background).
  void cancelAllTouches();
  size_t getActiveTouchCount() const { return _touches.size(); }

 private:
  void add(EventListener* l);
  void sortIfNeeded();
  const std::vector<EventListener*>& ordered(EventListener::Type type);
  bool isListening(EventListener* l) const;
  void beginDispatch();
  void endDispatch();
  void dispatchOneByOne(EventTouch::EventCode code, Touch* touch, const std::vector<EventListener*>& order,
                        bool& swallowed);
  void injectTouch(EventTouch::EventCode code, int id, const Vec2& point);

  std::vector<RefPtr<EventListener>> _listeners;   // registered, in registration order
  std::vector<RefPtr<EventListener>> _pendingAdd;  // added during a dispatch
  std::unordered_map<Node*, int> _listenerNodes;   // node -> number of its listeners
  // Listener nodes in the running scene with their place in draw order,
  // sorted by node for lookup; kept (with the walk's stack) between sorts.
  std::vector<std::pair<Node*, int>> _drawOrder;
  std::vector<Node*> _walk;
  // Copies of the listener lists a dispatch runs through (handlers may add or
  // remove listeners), one set per depth of nested dispatches, kept.
  struct Scratch {
    std::vector<EventListener*> first, second;
    std::vector<RefPtr<EventListener>> hold;
    std::vector<RefPtr<Touch>> touches;
    std::vector<Touch*> rest;
    std::vector<Touch*> single;
  };
  Scratch& scratch();
  std::vector<std::unique_ptr<Scratch>> _scratch;
  std::vector<Touch*> _injected;           // the one touch an inject call dispatches
  std::vector<EventListener*> _sorted[5];  // per listener type
  uint64_t _sortedTreeVersion = 0;
  bool _listenersChanged = true;
  bool _needsCleanup = false;
  int _dispatching = 0;
  bool _enabled = true;
  unsigned _nextOrder = 0;
  std::map<int, RefPtr<Touch>> _touches;
};
}  // namespace engine
