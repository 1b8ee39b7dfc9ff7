/*
 * Keeps the registered listeners and delivers touch, key, text, acceleration and custom events to
 * them in priority order. Each dispatch raises a depth counter, copies the sorted list for its
 * listener type, holds references to those listeners and calls them in turn. Listeners added or
 * removed by a handler are only queued or flagged; the outermost endDispatch() applies the change.
 * Sorting is lazy: it reruns when listeners or the node tree changed since the last sort. The
 * inject functions map finger ids to Touch objects and feed the same touch dispatch.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/base/Log.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerCustom.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace engine {
EventDispatcher::EventDispatcher() = default;

// Listeners may outlive the dispatcher; clearing the flag lets another one accept them, since
// registration refuses a listener still marked.
EventDispatcher::~EventDispatcher() {
  for (auto& l : _listeners) l->_registered = false;
  for (auto& l : _pendingAdd) l->_registered = false;
}

void EventDispatcher::add(EventListener* l) {
  l->_registered = true;
  l->_removed = false;
  l->_order = _nextOrder++;
  if (l->_node) ++_listenerNodes[l->_node];
  // Pending listeners are left out of the sort, so one added by a handler hears nothing, not even
  // nested events, until the outermost dispatch ends.
  if (_dispatching)
    _pendingAdd.emplace_back(l);
  else
    _listeners.emplace_back(l);
  _listenersChanged = true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) {
    GR_LOGE("EventDispatcher: null listener or node");
    return;
  }
  if (listener->_registered) {
    GR_LOGE("EventDispatcher: the listener is already registered");
    return;
  }
  listener->_node = node;
  listener->_sceneGraph = true;
  listener->_fixedPriority = 0;
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  if (!listener) {
    GR_LOGE("EventDispatcher: null listener");
    return;
  }
  if (listener->_registered) {
    GR_LOGE("EventDispatcher: the listener is already registered");
    return;
  }
  listener->_node = nullptr;
  listener->_sceneGraph = false;
  listener->_fixedPriority = priority;
  add(listener);
}

void EventDispatcher::removeEventListener(EventListener* l) {
  if (!l || !l->_registered) return;
  // Erasing from the list may drop the last other reference, and l is still used afterwards.
  RefPtr<EventListener> keep(l);
  l->_registered = false;
  l->_removed = true;
  // Forgotten claims keep a listener that is registered again from receiving the rest of an old
  // gesture.
  if (auto* one = dynamic_cast<EventListenerTouchOneByOne*>(l)) one->_claimed.clear();
  if (l->_node) {
    auto it = _listenerNodes.find(l->_node);
    if (it != _listenerNodes.end() && --it->second <= 0) _listenerNodes.erase(it);
  }
  // _sorted holds raw pointers, so it must be rebuilt before the next dispatch reads it.
  _listenersChanged = true;
  if (_dispatching) {
    _needsCleanup = true;  // stays in the lists, flagged, until the dispatch ends
    return;
  }
  _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), keep), _listeners.end());
  l->_node = nullptr;
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  if (!node || _listenerNodes.find(node) == _listenerNodes.end()) return;
  std::vector<EventListener*> doomed;
  for (auto& l : _listeners)
    if (l->_node == node && l->_registered) doomed.push_back(l.get());
  for (auto& l : _pendingAdd)
    if (l->_node == node && l->_registered) doomed.push_back(l.get());
  for (auto* l : doomed) removeEventListener(l);
  // A node that dies in the middle of a dispatch must not be looked at again.
  for (auto& l : _listeners)
    if (l->_node == node) l->_node = nullptr;
  for (auto& l : _pendingAdd)
    if (l->_node == node) l->_node = nullptr;
  _listenerNodes.erase(node);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  std::vector<EventListener*> doomed;
  for (auto& l : _listeners)
    if (l->getType() == type && l->_registered) doomed.push_back(l.get());
  for (auto& l : _pendingAdd)
    if (l->getType() == type && l->_registered) doomed.push_back(l.get());
  for (auto* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
  std::vector<EventListener*> doomed;
  for (auto& l : _listeners)
    if (l->_registered) doomed.push_back(l.get());
  for (auto& l : _pendingAdd)
    if (l->_registered) doomed.push_back(l.get());
  for (auto* l : doomed) removeEventListener(l);
}

// Counts pending listeners too, but not those removed and still waiting for cleanup.
size_t EventDispatcher::getListenerCount() const {
  size_t n = 0;
  for (auto& l : _listeners) n += l->_registered;
  for (auto& l : _pendingAdd) n += l->_registered;
  return n;
}

// Dispatch loops ask this right before a call, so a listener disabled, removed or hidden by an
// earlier handler is skipped. Fixed-priority listeners need no node; scene-graph ones need a
// running node visible in the tree.
bool EventDispatcher::isListening(EventListener* l) const {
  if (!l->_registered || !l->_enabled || !l->checkAvailable()) return false;
  if (!l->_sceneGraph) return true;
  return l->_node && l->_node->isRunning() && l->_node->isVisibleInTree();
}

void EventDispatcher::sortIfNeeded() {
  const uint64_t version = Node::getTreeVersion();
  if (!_listenersChanged && version == _sortedTreeVersion) return;
  _listenersChanged = false;
  _sortedTreeVersion = version;

  // Draw order of every node that has listeners: a pre-order walk of the
  // running scene, later = more in front.
  _drawOrder.clear();
  if (!_listenerNodes.empty()) {
    Stage* stage = Stage::getIfExists();
    if (Scene* scene = stage ? stage->getRunningScene() : nullptr) {
      int index = 0;
      _walk.clear();
      _walk.push_back(scene);
      // An explicit stack with children pushed in reverse visits them in order. A scene holding a
      // panel and a label, with a button inside the panel, numbers scene 0, panel 1, button 2,
      // label 3.
      while (!_walk.empty()) {
        Node* n = _walk.back();
        _walk.pop_back();
        if (_listenerNodes.count(n)) _drawOrder.emplace_back(n, index);
        ++index;
        const auto& kids = n->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) _walk.push_back(it->get());
      }
    }
  }
  // Pairs compare by node pointer first, which is what the binary search in the sort key needs.
  std::sort(_drawOrder.begin(), _drawOrder.end());

  for (auto& v : _sorted) v.clear();
  for (auto& l : _listeners)
    if (l->_registered) _sorted[int(l->getType())].push_back(l.get());
  // Smaller keys go first. Fixed priority -5 gives (0, -5), before the scene graph; priority 0
  // gives (2, 0), after it.
  auto key = [this](const EventListener* l) {
    // group: 0 = negative fixed, 1 = scene graph, 2 = positive fixed
    if (!l->_sceneGraph) return std::make_pair(l->_fixedPriority < 0 ? 0 : 2, l->_fixedPriority);
    // INT_MIN is below any draw index, so the search lands on the node's own pair if it has one.
    auto it = std::lower_bound(_drawOrder.begin(), _drawOrder.end(), std::make_pair(l->_node, INT_MIN));
    const bool found = it != _drawOrder.end() && it->first == l->_node;
    // Negated so the front gets the event first: index 3 becomes (1, -3) and precedes index 1 with
    // (1, -1). A node outside the running scene gets 0, level with the scene root.
    return std::make_pair(1, found ? -it->second : 0);
  };
  // Registration order breaks ties, so the order is total and a plain sort
  // (which needs no buffer) keeps equal keys in registration order.
  for (auto& v : _sorted)
    std::sort(v.begin(), v.end(), [&](const EventListener* a, const EventListener* b) {
      auto ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      return a->_order < b->_order;
    });
}

// Gives each nesting level its own buffers, so a handler that dispatches again can't overwrite the
// lists its caller is looping over. Call it after beginDispatch(): depth 1 uses slot 0, depth 2
// slot 1. The unique_ptr keeps earlier references valid while the vector grows.
EventDispatcher::Scratch& EventDispatcher::scratch() {
  const size_t depth = size_t(std::max(0, _dispatching - 1));
  while (_scratch.size() <= depth) _scratch.push_back(std::make_unique<Scratch>());
  return *_scratch[depth];
}

const std::vector<EventListener*>& EventDispatcher::ordered(EventListener::Type type) {
  sortIfNeeded();
  return _sorted[int(type)];
}

void EventDispatcher::beginDispatch() { ++_dispatching; }

void EventDispatcher::endDispatch() {
  if (--_dispatching > 0) return;
  if (_needsCleanup) {
    _needsCleanup = false;
    for (auto& l : _listeners)
      if (!l->_registered) l->_node = nullptr;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [](const RefPtr<EventListener>& l) { return !l->_registered; }),
                     _listeners.end());
  }
  for (auto& l : _pendingAdd)
    if (l->_registered) _listeners.push_back(l);
  // A nested dispatch may have sorted and cleared the flag while these were still pending, so set
  // it again.
  if (!_pendingAdd.empty()) _listenersChanged = true;
  _pendingAdd.clear();
}

// Offers one touch to the listeners in sorted order. BEGAN asks each listening one, and a true
// result claims the touch id; later phases go only to claimants. swallowed tells dispatchTouches()
// to keep the touch from the all-at-once listeners.
void EventDispatcher::dispatchOneByOne(EventTouch::EventCode code, Touch* touch,
                                       const std::vector<EventListener*>& order, bool& swallowed) {
  const int id = touch->getID();
  Scratch& s = scratch();
  s.single.assign(1, touch);
  EventTouch event(code, s.single);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(base);
    if (code == EventTouch::EventCode::BEGAN) {
      if (!isListening(l)) continue;
      event.setCurrentTarget(l->_node);
      // The handler may have removed its own listener, in which case the result must not leave a
      // claim behind.
      if (l->onTouchBegan(touch, &event) && l->_registered) {
        l->claim(id);
        if (l->_swallow) swallowed = true;
      }
    } else {
      // A gesture stays with the listener that claimed it while it is
      // registered and enabled, even if its node was hidden meanwhile.
      if (!l->_registered || !l->_enabled || !l->hasClaimed(id)) continue;
      if (l->_node && !l->_node->isRunning()) {
        l->unclaim(id);
        continue;
      }
      event.setCurrentTarget(l->_node);
      // Unclaimed before the callback, so the id is free even if the handler starts another
      // dispatch.
      if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) l->unclaim(id);
      const auto& cb = code == EventTouch::EventCode::MOVED   ? l->onTouchMoved
                       : code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                              : l->onTouchCancelled;
      if (cb) cb(touch, &event);
      if (l->_swallow) swallowed = true;
    }
    // Stopping the event ends only this walk: without a swallow, the touch still reaches the
    // all-at-once listeners.
    if (swallowed || event.isStopped()) return;
  }
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
  if (!_enabled || touches.empty()) return;
  beginDispatch();
  Scratch& s = scratch();
  s.touches.assign(touches.begin(), touches.end());
  // Copies: handlers may add or remove listeners (and so re-sort).
  s.first = ordered(EventListener::Type::TOUCH_ONE_BY_ONE);
  s.second = ordered(EventListener::Type::TOUCH_ALL_AT_ONCE);
  const std::vector<EventListener*>& oneByOne = s.first;
  const std::vector<EventListener*>& allAtOnce = s.second;
  s.hold.assign(oneByOne.begin(), oneByOne.end());
  s.hold.insert(s.hold.end(), allAtOnce.begin(), allAtOnce.end());

  std::vector<Touch*>& rest = s.rest;
  rest.clear();
  // The dispatch's own copy: a handler may inject another touch meanwhile.
  for (const RefPtr<Touch>& held : s.touches) {
    Touch* t = held.get();
    bool swallowed = false;
    if (!oneByOne.empty()) dispatchOneByOne(code, t, oneByOne, swallowed);
    // With three touches and one swallowed, the all-at-once listeners get a single event carrying
    // the other two; if all are swallowed they aren't called.
    if (!swallowed) rest.push_back(t);
  }
  if (!rest.empty()) {
    EventTouch event(code, rest);
    for (EventListener* base : allAtOnce) {
      auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
      if (!isListening(l)) continue;
      event.setCurrentTarget(l->_node);
      const auto& cb = code == EventTouch::EventCode::BEGAN   ? l->onTouchesBegan
                       : code == EventTouch::EventCode::MOVED ? l->onTouchesMoved
                       : code == EventTouch::EventCode::ENDED ? l->onTouchesEnded
                                                              : l->onTouchesCancelled;
      if (cb) cb(rest, &event);
      if (event.isStopped()) break;
    }
  }
  s.hold.clear();
  s.touches.clear();
  endDispatch();
}

// There is no event object here, so no listener can stop the reading from reaching the others.
void EventDispatcher::dispatchAcceleration(const Acceleration& a) {
  if (!_enabled) return;
  beginDispatch();
  Scratch& s = scratch();
  s.first = ordered(EventListener::Type::ACCELERATION);
  const std::vector<EventListener*>& order = s.first;
  s.hold.assign(order.begin(), order.end());
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerAcceleration*>(base);
    if (isListening(l)) l->onAcceleration(a);
  }
  s.hold.clear();
  endDispatch();
}

void EventDispatcher::dispatchKeyboard(KeyCode key, bool pressed) {
  if (!_enabled) return;
  beginDispatch();
  Scratch& s = scratch();
  s.first = ordered(EventListener::Type::KEYBOARD);
  const std::vector<EventListener*>& order = s.first;
  s.hold.assign(order.begin(), order.end());
  EventKeyboard event(key, pressed);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerKeyboard*>(base);
    if (!isListening(l)) continue;
    event.setCurrentTarget(l->_node);
    // A listener may set just one of the two callbacks; a missing one is skipped and the key
    // passes on to the next listener.
    const auto& cb = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (cb) cb(key, &event);
    if (event.isStopped()) break;
  }
  s.hold.clear();
  endDispatch();
}

void EventDispatcher::dispatchText(const std::string& text) {
  if (!_enabled || text.empty()) return;
  beginDispatch();
  std::vector<EventListener*> order = ordered(EventListener::Type::KEYBOARD);
  std::vector<RefPtr<EventListener>> hold(order.begin(), order.end());
  EventKeyboard event(KeyCode::KEY_NONE, true);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerKeyboard*>(base);
    if (!isListening(l)) continue;
    event.setCurrentTarget(l->_node);
    if (l->onTextEntered) l->onTextEntered(text, &event);
    if (event.isStopped()) break;
  }
  endDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  if (!_enabled) return;
  beginDispatch();
  Scratch& s = scratch();
  s.first = ordered(EventListener::Type::CUSTOM);
  const std::vector<EventListener*>& order = s.first;
  s.hold.assign(order.begin(), order.end());
  EventCustom event(name, userData);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerCustom*>(base);
    // Custom listeners share one sorted list whatever their event name, so the name is compared on
    // each.
    if (l->getEventName() != name || !isListening(l) || !l->onEvent) continue;
    event.setCurrentTarget(l->_node);
    l->onEvent(&event);
    if (event.isStopped()) break;
  }
  s.hold.clear();
  endDispatch();
}

// --- finger bookkeeping ---------------------------------------------------------

void EventDispatcher::injectTouch(EventTouch::EventCode code, int id, const Vec2& p) {
  auto it = _touches.find(id);
  // Ids without an open touch are ignored, such as a move after the finger was cancelled.
  if (it == _touches.end()) return;
  RefPtr<Touch> t = it->second;
  t->setTouchInfo(id, p);
  // Erased before the dispatch, so a handler that calls cancelAllTouches() can't end this finger
  // twice; t keeps the Touch alive. This happens even while dispatching is disabled.
  if (code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED) _touches.erase(id);
  // dispatchTouches() copies the list before calling handlers, so a nested inject may reuse
  // _injected.
  _injected.assign(1, t.get());
  dispatchTouches(code, _injected);
}

void EventDispatcher::injectTouchBegan(int id, const Vec2& p) {
  // A second began for a finger still down first cancels the old gesture at its last location, so
  // claimants see it end before the new touch.
  if (_touches.count(id)) injectTouchCancelled(id, _touches[id]->getLocation());
  RefPtr<Touch> t = makeRef<Touch>(id, p);
  _touches[id] = t;
  _injected.assign(1, t.get());
  dispatchTouches(EventTouch::EventCode::BEGAN, _injected);
}

void EventDispatcher::injectTouchMoved(int id, const Vec2& p) { injectTouch(EventTouch::EventCode::MOVED, id, p); }
void EventDispatcher::injectTouchEnded(int id, const Vec2& p) { injectTouch(EventTouch::EventCode::ENDED, id, p); }
void EventDispatcher::injectTouchCancelled(int id, const Vec2& p) {
  injectTouch(EventTouch::EventCode::CANCELLED, id, p);
}

void EventDispatcher::cancelAllTouches() {
  // Iterates a copy because each cancel erases from _touches; ids a handler ended meanwhile are
  // ignored by injectTouch().
  auto touches = _touches;
  for (auto& kv : touches) injectTouchCancelled(kv.first, kv.second->getLocation());
}
}  // namespace engine
