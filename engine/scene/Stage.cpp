/*
 * Creates the one Stage on first use and tears its parts down in a fixed order.
 */
#include "engine/scene/Stage.h"

#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {
Stage* g_stage = nullptr;
}

Stage* Stage::get() {
  if (!g_stage) g_stage = new Stage();
  return g_stage;
}

Stage* Stage::getIfExists() { return g_stage; }

void Stage::destroy() {
  Stage* s = g_stage;
  // Cleared before the delete, so destructors must use getIfExists(); get() would create a second
  // stage here.
  g_stage = nullptr;
  delete s;
}

Stage::Stage()
    : _scheduler(new Scheduler()), _actionManager(new ActionManager()), _eventDispatcher(new EventDispatcher()) {}

Stage::~Stage() {
  _runningScene = nullptr;
  _actionManager.reset();
  _eventDispatcher.reset();
  _scheduler.reset();
}
}  // namespace engine
