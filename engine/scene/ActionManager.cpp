/*
 * Keeps one entry per target node, found through a hash index, and steps the actions of unpaused
 * entries on each update. Stopping an action only empties its slot and marks the entry dirty;
 * cleanup() later compacts the slots and drops entries left without actions. While an update runs,
 * cleanup() does nothing and stopped actions are parked, so indices and raw pointers held by the
 * stepping loop stay valid.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
struct ActionManager::Entry {
  RefPtr<Node> target;
  std::vector<RefPtr<Action>> actions;  // null slots are stopped actions
  bool paused = false;
  bool dirty = false;  // has null slots; listed in _dirty
  size_t slot = 0;     // index in _entries
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  // Stop without calling back into a half-destroyed manager.
  auto entries = std::move(_entries);
  // Releasing the entries can destroy nodes; with the index empty, their calls find nothing to do.
  _index.clear();
  for (auto& e : entries)
    for (auto& a : e->actions)
      if (a) a->stop();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = _index.find(target);
  return it == _index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  // The original target doubles as the running mark: stop() clears it, so a finished action can be
  // added again.
  if (action->getOriginalTarget()) {
    GR_LOGE("ActionManager: an action can run on one node at a time; clone() it");
    return;
  }
  Entry* e = find(target);
  if (!e) {
    _entries.push_back(std::make_unique<Entry>());
    e = _entries.back().get();
    e->slot = _entries.size() - 1;
    e->target.reset(target);
    // The flag counts only for a new entry; a node that already has one keeps its current paused
    // state.
    e->paused = paused;
    _index[target] = e;
  }
  e->actions.emplace_back(action);
  action->startWithTarget(target);
}

void ActionManager::stopAt(Entry& e, size_t i) {
  // Emptying the slot before stop() runs keeps the other indices stable and hides the action from
  // lookups at once.
  RefPtr<Action> a = std::move(e.actions[i]);
  e.actions[i] = nullptr;
  if (!e.dirty) {
    e.dirty = true;
    _dirty.push_back(&e);
  }
  if (a) a->stop();
  // While stepping, the caller may still be inside this action: it dies after the update.
  if (_updating && a) _graveyard.push_back(std::move(a));
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  // An action that never started or has stopped has a null original target, which finds no entry.
  Entry* e = find(action->getOriginalTarget());
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i].get() == action) {
      stopAt(*e, i);
      break;
    }
  cleanup();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i]) stopAt(*e, i);
  cleanup();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) {
      stopAt(*e, i);
      break;
    }
  cleanup();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (size_t i = 0; i < e->actions.size(); ++i)
    if (e->actions[i] && e->actions[i]->getTag() == tag) stopAt(*e, i);
  cleanup();
}

void ActionManager::removeAllActions() {
  for (size_t k = 0; k < _entries.size(); ++k) {
    Entry& e = *_entries[k];
    for (size_t i = 0; i < e.actions.size(); ++i)
      if (e.actions[i]) stopAt(e, i);
  }
  cleanup();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Entry* e = find(target);
  if (!e) return nullptr;
  for (auto& a : e->actions)
    if (a && a->getTag() == tag) return a.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Entry* e = find(target);
  if (!e) return 0;
  size_t n = 0;
  for (auto& a : e->actions)
    if (a) ++n;
  return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (auto& e : _entries)
    for (auto& a : e->actions)
      if (a) ++n;
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
  ++_updating;
  // The size is read once, so entries appended by a step wait until the next update; growth moves
  // only the unique_ptrs, not the entries.
  for (size_t k = 0, n = _entries.size(); k < n; ++k) {
    Entry* e = _entries[k].get();
    if (e->paused) continue;
    // No references are taken here: entries are only dropped after the update
    // (so e->target stays alive), and actions stopped meanwhile wait in the graveyard.
    for (size_t i = 0, m = e->actions.size(); i < m; ++i) {
      Action* a = e->actions[i].get();
      if (!a) continue;
      a->step(dt);
      if (e->actions[i].get() != a) continue;  // stopped while stepping
      if (a->isDone()) stopAt(*e, i);
    }
  }
  --_updating;
  if (_updating == 0) _graveyard.clear();
  cleanup();
}

void ActionManager::cleanup() {
  if (_updating || _dirty.empty()) return;
  std::vector<Entry*> dirty;
  dirty.swap(_dirty);
  std::vector<std::unique_ptr<Entry>> dead;
  for (Entry* e : dirty) {
    e->dirty = false;
    auto& v = e->actions;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    // An entry whose actions all stopped survives if a new one was added before cleanup.
    if (!v.empty()) continue;
    _index.erase(e->target.get());
    // Swap with the last entry for constant-time removal: dropping slot 1 of 4 moves entry 3 to
    // slot 1, so its stored slot must follow, or its own removal would hit the wrong entry.
    const size_t s = e->slot;
    std::swap(_entries[s], _entries.back());
    _entries[s]->slot = s;
    dead.push_back(std::move(_entries.back()));
    _entries.pop_back();
  }
  // Releasing the targets last: a node may die here and must find the manager consistent.
  dead.clear();
}
}  // namespace engine
