#include "app/ScriptedPlay.h"

#include <cstdlib>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "app/GameManager.h"
#include "core/Singleton.h"
#include "ui/DialogManager.h"
#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/app/Director.h"
#include "engine/scene/Scheduler.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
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
  if (words.rfind("level ", 0) == 0) return _openLevel(words.substr(6));
  bool ran = false;
  if (_dialogs.command(words, ran)) return ran;
  GR_LOGE("scripted play: unknown command '%s'", words.c_str());
  return false;
}

bool ScriptedPlay::_openLevel(const std::string& number) {
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  const unsigned amount = Singleton<LevelManager>::getInstance()->getLevelAmount();
  // The last record is the closing placeholder, not a level to play.
  if (end == number.c_str() || *end != '\0' || n < 1 || amount == 0 || n > long(amount) - 1) {
    GR_LOGE("scripted play: 'level %s' is not a level from 1 to %d", number.c_str(), int(amount) - 1);
    return false;
  }
  FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu");
  if (!menu || menu->getCurrentStateName() != "map" || Singleton<DialogManager>::getInstance()->getCurrent()) {
    GR_LOGE("scripted play: 'level' opens a level from the map with no dialog up");
    return false;
  }
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(static_cast<unsigned>(n - 1));
  menu->switchToState("gaming", false);
  return true;
}

bool ScriptedPlay::_canStartChain() const {
  auto* level = GameLevel::getInstance();
  // A guided chain is the script's to draw; a tutorial still active with no
  // step shown (a level other than the first) leaves the board free.
  auto* tutorial = Singleton<Tutorial>::getInstance();
  const bool guiding = tutorial->isActive() && tutorial->getStep() >= 1 && tutorial->getStep() <= 3;
  return Singleton<GameManager>::getInstance()->isInMatch() && level->isTouchAllowed() &&
         !Singleton<DialogManager>::getInstance()->getCurrent() && !guiding;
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
