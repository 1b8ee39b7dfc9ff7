// Runs every node's actions once per frame. A node with running actions is
// kept alive by the manager until they end or are stopped. Starting and
// stopping actions from inside an action (CallFunc) is safe: a stopped action
// never steps again; a new one first steps on the next frame.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/Action.h"

namespace engine {
class ActionManager {
 public:
  ActionManager();
  ~ActionManager();

  // Starts the action on the target at once; its first step is the next update.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  void update(float dt);

 private:
  struct Entry;
  Entry* find(const Node* target) const;
  void stopAt(Entry& e, size_t i);
  void cleanup();

  std::vector<std::unique_ptr<Entry>> _entries;
  std::unordered_map<const Node*, Entry*> _index;
  std::vector<Entry*> _dirty;              // entries with stopped actions to drop
  std::vector<RefPtr<Action>> _graveyard;  // stopped during an update
  int _updating = 0;
};
}  // namespace engine
