#pragma once
// The player's finger on the board, turned into the chain. One touch is
// followed from press to release: a press on a jelly starts the chain (or
// picks the cell for a prop being aimed), moving over jellies grows or cuts
// it, and the release clears a chain of three or more or drops a shorter one.
// Touches count only while the match allows them.
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "match/CellChain.h"

namespace engine {
class Node;
class EventListenerTouchAllAtOnce;
}  // namespace engine
class MatchBoard;

class ChainInput {
 public:
  using Touches = std::vector<std::pair<int, engine::Vec2>>;

  ChainInput(const MatchBoard& board, std::function<bool()> touchAllowed);
  ~ChainInput();
  ChainInput(const ChainInput&) = delete;
  ChainInput& operator=(const ChainInput&) = delete;
  // Listens to the touches that reach `node` (the match's root).
  void listen(engine::Node* node);
  void reset();

  // The listener's touches as (id, location).
  void touchesBegan(const Touches& touches);
  void touchesMoved(const Touches& touches);
  void touchesEnded(const Touches& touches);
  void onTouchDown(engine::Vec2 point);
  void onTouchMove(engine::Vec2 point);
  void onTouchUp(engine::Vec2 point);

  CellChain& getChain() { return _chain; }
  bool isTracking() const { return _tracking; }
  int getTrackedId() const { return _trackedId; }
  bool isDrawing() const { return _drawing; }

 private:
  const MatchBoard& _board;
  std::function<bool()> _touchAllowed;
  CellChain _chain;
  bool _tracking = false;
  int _trackedId = -1;
  bool _drawing = false;
  engine::RefPtr<engine::EventListenerTouchAllAtOnce> _listener;
  Touches _scratch;  // reused, so a drag allocates nothing
};
