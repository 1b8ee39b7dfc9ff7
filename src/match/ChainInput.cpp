/*
 * Turns the engine's touch events into calls on the chain. The listener's callbacks convert their
 * touches to pairs of id and location; the press handler records the id of the first touch, and
 * the move and release handlers act on that id alone. The board then finds the cell under the
 * point, which goes to the chain or to a prop that is waiting for one. A cancelled touch takes the
 * same path as a released one.
 */
#include "match/ChainInput.h"

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/Touch.h"
#include "engine/scene/EventDispatcher.h"
#include "items/PropAssist.h"
#include "match/CellObject.h"
#include "match/MatchBoard.h"

ChainInput::ChainInput(const MatchBoard& board, std::function<bool()> touchAllowed)
    : _board(board), _touchAllowed(std::move(touchAllowed)) {
  _scratch.reserve(10);
}

ChainInput::~ChainInput() = default;

void ChainInput::listen(engine::Node* node) {
  _listener = engine::EventListenerTouchAllAtOnce::create();
  // The returned reference is to the shared _scratch, so it holds only until the next callback
  // refills it; the handlers finish with it before they return.
  auto convert = [this](const std::vector<engine::Touch*>& ts) -> const Touches& {
    _scratch.clear();
    for (engine::Touch* t : ts) _scratch.emplace_back(t->getID(), t->getLocation());
    return _scratch;
  };
  _listener->onTouchesBegan = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) {
    touchesBegan(convert(ts));
  };
  _listener->onTouchesMoved = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) {
    touchesMoved(convert(ts));
  };
  _listener->onTouchesEnded = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) {
    touchesEnded(convert(ts));
  };
  _listener->onTouchesCancelled = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) {
    touchesEnded(convert(ts));
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, node);
}

void ChainInput::reset() {
  _tracking = false;
  _drawing = false;
  _trackedId = -1;
  _chain.reset();
}

void ChainInput::touchesBegan(const Touches& touches) {
  if (!_touchAllowed() || touches.empty()) return;
  _tracking = true;
  _trackedId = touches.front().first;
  onTouchDown(touches.front().second);
}

void ChainInput::touchesMoved(const Touches& touches) {
  if (!_touchAllowed() || !_tracking) return;
  for (const auto& t : touches)
    if (t.first == _trackedId) {
      onTouchMove(t.second);
      return;
    }
}

void ChainInput::touchesEnded(const Touches& touches) {
  if (!_touchAllowed() || !_tracking) return;
  for (const auto& t : touches)
    if (t.first == _trackedId) {
      onTouchUp(t.second);
      _tracking = false;
      return;
    }
}

void ChainInput::onTouchDown(engine::Vec2 point) {
  CellObject* cell = _board.cellAt(point);
  if (!cell || !cell->jelly) return;
  PropAssist* props = Singleton<PropAssist>::getInstance();
  if (props->isSelecting()) {
    props->selectCell(cell);
    // Leaving here skips setting _drawing, so picking a cell for a prop does not start a chain.
    return;
  }
  _drawing = true;
  // A chain that already holds cells is left as it is and goes on growing through moves.
  if (_chain.empty()) _chain.onRollOver(cell);
}

void ChainInput::onTouchMove(engine::Vec2 point) {
  CellObject* cell = _board.cellAt(point);
  if (cell && cell->jelly && _drawing) _chain.onRollOver(cell);
}

// The release point is unused: the chain ends at the last cell a press or move gave it.
void ChainInput::onTouchUp(engine::Vec2) {
  if (_chain.size() < MatchBoard::MIN_CHAIN)
    _chain.reset();
  else
    _chain.clearChain();
  _drawing = false;
}
