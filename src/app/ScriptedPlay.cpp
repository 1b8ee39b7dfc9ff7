#include "app/ScriptedPlay.h"

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "dialogs/DialogManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "match/GameLevel.h"
#include "match/MatchDriver.h"
#include "match/Tutorial.h"

using engine::Director;

namespace {
const int TOUCH_ID = 0;
engine::Vec2 cellCentre(const std::pair<int, int>& cell) {
  return GameLevel::getInstance()->gridToStage(cell.first, cell.second);
}
}  // namespace

ScriptedPlay::~ScriptedPlay() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool ScriptedPlay::command(const std::string& words) {
  auto* scheduler = Director::getInstance()->getScheduler();
  if (words == "autoplay on") {
    if (!_on)
      scheduler->schedule([this](float dt) { _update(dt); }, this, 0.0f, engine::Scheduler::REPEAT_FOREVER,
                          0.0f, false, SCHEDULE_KEY);
    _on = true;
    return true;
  }
  if (words == "autoplay off") {
    if (_on) scheduler->unschedule(SCHEDULE_KEY, this);
    if (!_chain.empty()) {  // lift the finger of a chain left half drawn
      Director::getInstance()->getEventDispatcher()->injectTouchCancelled(TOUCH_ID, cellCentre(_chain.back()));
      _chain.clear();
    }
    _on = false;
    return true;
  }
  GR_LOGE("scripted play: unknown command '%s'", words.c_str());
  return false;
}

bool ScriptedPlay::_canStartChain() const {
  auto* level = GameLevel::getInstance();
  return Singleton<GameManager>::getInstance()->isInMatch() && level->isTouchAllowed() &&
         !Singleton<DialogManager>::getInstance()->getCurrent() && !Singleton<Tutorial>::getInstance()->isActive();
}

void ScriptedPlay::_update(float dt) {
  auto* touches = Director::getInstance()->getEventDispatcher();
  if (_chain.empty()) {
    if (!_canStartChain()) return;
    _chain = MatchDriver().findChain();
    if (_chain.empty()) return;  // nothing to draw: the board reshuffles
    touches->injectTouchBegan(TOUCH_ID, cellCentre(_chain.front()));
    _next = 1;
    _wait = STEP_SECONDS;
    return;
  }
  _wait -= dt;
  if (_wait > 0) return;
  _wait = STEP_SECONDS;
  if (_next < _chain.size()) {
    touches->injectTouchMoved(TOUCH_ID, cellCentre(_chain[_next++]));
    return;
  }
  touches->injectTouchEnded(TOUCH_ID, cellCentre(_chain.back()));
  _chain.clear();
}
