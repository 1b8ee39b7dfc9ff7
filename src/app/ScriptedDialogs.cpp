/*
 * Turns one line of script into either a direct change to the player or a queue of timed touches
 * on the dialogs. command() splits off the verb and picks a handler, which checks that the right
 * screen or dialog is up and then queues its taps through _tap. _update, run by the scheduler
 * while the queue holds steps, sends them one at a time. A handler's success therefore means the
 * taps were queued, not that they have landed. Targets are located when a press is due, so the
 * lambdas hold pointers that must live until then.
 */
#include "app/ScriptedDialogs.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/BagDialog.h"
#include "dialogs/BagPropItem.h"
#include "dialogs/RecoverGasDialog.h"
#include "dialogs/TaskDialog.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "items/Task.h"
#include "items/TaskManager.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using engine::Director;
using engine::Vec2;

namespace {
// A whole number and nothing else.
bool parseCount(const std::string& text, int& value) {
  // strtol leaves end at the first character it cannot use, so "12x" stops at x and is refused.
  // Empty text needs its own test, because end would then sit on the terminator just as after a
  // good number. A number too long for a long comes back as the largest or smallest long, which
  // the range check refuses.
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || n < 0 || n > 100000) return false;
  value = static_cast<int>(n);
  return true;
}

// Null both when no dialog is up and when the current one is of another type, so callers need a
// single test.
template <class T>
T* topDialog() {
  return dynamic_cast<T*>(Singleton<DialogManager>::getInstance()->getCurrent());
}

Vec2 centreOf(SpriteObject* object) { return LayoutUtil::worldPosition(object->getSprite()); }

// Scrolls `view` so that the container point at height `y` is in the middle of
// its window (as far as the list goes).
void scrollTo(engine::ScrollView* view, float y) {
  const Vec2 lo = view->getMinContainerOffset();
  const Vec2 hi = view->getMaxContainerOffset();
  // A container point at height y appears in the window at offset + y, so centring it takes half
  // the window height minus y. With a window 600 high and y = 1000 the offset wanted is -700, then
  // held between the view's two limits.
  const float wanted = view->getViewSize().height * 0.5f - y;
  view->setContentOffset(Vec2(view->getContentOffset().x, std::clamp(wanted, lo.y, hi.y)));
}
}  // namespace

// The scheduled lambda captures this, so it must not outlive the object.
ScriptedDialogs::~ScriptedDialogs() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool ScriptedDialogs::command(const std::string& words, bool& ok) {
  const size_t space = words.find(' ');
  // Without a space, find gives npos and substr takes the whole text as the verb, leaving rest
  // empty.
  const std::string verb = words.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : words.substr(space + 1);
  if (verb == "give")
    ok = _give(rest);
  else if (verb == "gas")
    ok = _gas(rest);
  else if (verb == "open")
    ok = _open(rest);
  else if (verb == "tab")
    ok = _tab(rest);
  else if (verb == "claim")
    ok = _claim(rest, false);
  else if (verb == "share")
    ok = _claim(rest, true);
  else if (verb == "use" && (topDialog<RecoverGasDialog>() || topDialog<BagDialog>()))
    ok = _use(rest);
  else
    return false;
  // Reached only for a verb handled here. An unknown verb, or "use" with neither dialog up, has
  // already returned false, so the caller can try it as a command of its own.
  if (!ok) GR_LOGE("scripted play: '%s' did not run", words.c_str());
  return true;
}

bool ScriptedDialogs::_give(const std::string& args) {
  std::istringstream in(args);
  std::string name, count, extra;
  int n = 0;
  // Exactly two words are needed: a missing count, a third word or a count outside 0 to 100000
  // changes nothing.
  if (!(in >> name >> count) || (in >> extra) || !parseCount(count, n)) return false;
  auto* props = Singleton<PropsManager>::getInstance();
  Prop* prop = props->getProp(name.c_str());
  if (!prop) prop = props->getCarProp(name.c_str());
  if (!prop) return false;
  auto* player = Singleton<Player>::getInstance();
  // A car is owned once, whatever the number.
  if (prop->isCar())
    player->setPropNum(name, n > 0 ? 1 : 0, true);
  else
    player->increasePropNum(name, n, true);
  return true;
}

bool ScriptedDialogs::_gas(const std::string& args) {
  int n = 0;
  if (!parseCount(args, n)) return false;
  Singleton<Player>::getInstance()->setEnergy(n, true);
  return true;
}

bool ScriptedDialogs::_open(const std::string& what) {
  FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu");
  auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP));
  // The map's buttons are tapped only in the "map" state with no dialog already up.
  if (!menu || menu->getCurrentStateName() != "map" || !map || Singleton<DialogManager>::getInstance()->getCurrent())
    return false;
  SpriteObject* button = what == "tasks" ? static_cast<SpriteObject*>(map->getTaskButton())
                         : what == "bag" ? static_cast<SpriteObject*>(map->getBagButton())
                         : what == "gas" ? static_cast<SpriteObject*>(map->getEnergySlot())
                                         : nullptr;
  if (!button) return false;
  _tap([button](Vec2& p) {
    p = centreOf(button);
    return true;
  });
  return true;
}

bool ScriptedDialogs::_tab(const std::string& which) {
  auto* dialog = topDialog<TaskDialog>();
  if (!dialog || (which != "daily" && which != "main")) return false;
  ShrinkButton* tab = which == "daily" ? dialog->getDailyButton() : dialog->getMainButton();
  _tap([tab](Vec2& p) {
    p = centreOf(tab);
    return true;
  });
  return true;
}

bool ScriptedDialogs::_claim(const std::string& id, bool share) {
  auto* dialog = topDialog<TaskDialog>();
  Task* task = Singleton<TaskManager>::getInstance()->getTask(id);
  if (!dialog || !task) return false;
  const int type = task->isMain() ? TaskDialog::TAB_MAIN : TaskDialog::TAB_DAILY;
  // The tab is switched directly, not by a tap, so that the task list and table read next belong
  // to the task's own type.
  dialog->switchTaskType(type);
  const std::vector<Task*>& tasks = dialog->_getCurTasks();
  const auto found = std::find(tasks.begin(), tasks.end(), task);
  // A known task can still be absent from the list shown, and then there is no row to tap.
  if (found == tasks.end()) return false;
  const ssize_t index = found - tasks.begin();
  engine::TableView* table = dialog->getTable(type);
  // Half a cell is added to the row's offset to centre the row's middle, not its edge.
  scrollTo(table, table->offsetFromIndex(index).y + TaskDialog::CELL_HEIGHT * 0.5f);
  if (share) {
    if (task->getClassName() != "TaskShare") return false;
    _tap([table, index](Vec2& p) {
      // The cell is fetched when the press is due, after the scroll. If it is absent or has no
      // share button by then, the false return drops the queue.
      auto* row = dynamic_cast<TaskDialog::TaskTableViewCell*>(table->cellAtIndex(index));
      if (!row || !row->hasShareButton()) return false;
      p = centreOf(row->getShareButton());
      return true;
    });
    return true;
  }
  _tap([table, index](Vec2& p) {
    // On the row's text, clear of its share button.
    const Vec2 corner = table->offsetFromIndex(index);
    p = table->getContainer()->convertToWorldSpace(
        Vec2(corner.x + TaskDialog::CELL_WIDTH * 0.3f, corner.y + TaskDialog::CELL_HEIGHT * 0.5f));
    return true;
  });
  return true;
}

bool ScriptedDialogs::_use(const std::string& name) {
  if (auto* gas = topDialog<RecoverGasDialog>()) {
    for (int i = 0; i < 3; ++i) {
      // The position of the name in GAS_NAMES is also the index of its button.
      if (name != RecoverGasDialog::GAS_NAMES[i]) continue;
      _tap([gas, i](Vec2& p) {
        ShrinkButton* button = gas->getGasButton(i);
        if (!button) return false;
        p = centreOf(button);
        return true;
      });
      return true;
    }
    return false;
  }
  auto* bag = topDialog<BagDialog>();
  if (!bag) return false;
  BagPropItem* item = nullptr;
  for (const auto& each : bag->getItems())
    if (each->getProp()->getName() == name) item = each.get();
  if (!item || item->getProp()->isCar()) return false;  // a car's tile opens the car dialog
  // scrollTo takes a height in the container's own coordinates, so the tile's world position is
  // converted back first.
  const Vec2 inContainer = bag->getScrollView()->getContainer()->convertToNodeSpace(centreOf(item));
  scrollTo(bag->getScrollView(), inContainer.y);
  // The tiles are rebuilt when the shop closes: each step looks its tile up again.
  auto tile = [bag, name]() -> BagPropItem* {
    for (const auto& each : bag->getItems())
      if (each->getProp()->getName() == name) return each.get();
    return nullptr;
  };
  _tap([tile](Vec2& p) {
    BagPropItem* found = tile();
    if (!found) return false;
    p = centreOf(found);
    return true;
  });
  // The second tap starts TAP_SECONDS after the first one's release: tile down at 0, up at 0.1,
  // button down at 0.2, up at 0.3, each on the first frame at or after its time. The detail must
  // be showing by the second press, or the queue is dropped.
  _tap(
      [tile](Vec2& p) {
        BagPropItem* found = tile();
        if (!found || !found->isDetailShown()) return false;
        p = centreOf(found->getActionButton());
        return true;
      },
      TAP_SECONDS);
  return true;
}

void ScriptedDialogs::_tap(std::function<bool(Vec2&)> where, float after) {
  // Read before the pushes: a queue that already holds steps has its update scheduled, so only the
  // first tap schedules it.
  const bool idle = _steps.empty();
  _steps.push_back(Step{after, std::move(where), true});
  _steps.push_back(Step{TAP_SECONDS,
                        [this](Vec2& p) {
                          // The release reuses the point of the press, so a target that moves or
                          // vanishes in between cannot turn the tap into a drag or leave the
                          // finger down.
                          p = _lastDown;
                          return true;
                        },
                        false});
  if (idle)
    Director::getInstance()->getScheduler()->schedule([this](float dt) { _update(dt); }, this, 0.0f, false,
                                                      SCHEDULE_KEY);
}

void ScriptedDialogs::_update(float dt) {
  if (_steps.empty()) return;
  Step& step = _steps.front();
  // Only the front step counts down, so each wait runs from the moment the step before it was
  // sent.
  step.wait -= dt;
  if (step.wait > 0) return;
  auto* touches = Director::getInstance()->getEventDispatcher();
  Vec2 point;
  if (!step.where(point)) {
    GR_LOGE("scripted play: what the touch was for is not on screen");
    // Only a press can fail to find its target, so no finger is down when the remaining steps are
    // dropped.
    _steps.clear();
  } else {
    if (step.down) {
      _lastDown = point;
      touches->injectTouchBegan(TOUCH_ID, point);
    } else {
      touches->injectTouchEnded(TOUCH_ID, point);
    }
    // step refers to the front element, so it is erased only after its last use.
    _steps.erase(_steps.begin());
  }
  // An empty queue must leave nothing scheduled, since the next _tap will schedule the update
  // again.
  if (_steps.empty()) Director::getInstance()->getScheduler()->unschedule(SCHEDULE_KEY, this);
}
