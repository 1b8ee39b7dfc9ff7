/*
 * Runs script commands against the game and, with autoplay on, draws chains on the board through
 * injected touches. command() recognises a line by its prefix and either acts at once, queues a
 * Pending entry that waits for its screen, or sets a mode such as autoplay or the idle limit.
 * Those last two kinds are carried on by _update, which _reschedule keeps scheduled exactly while
 * one of them needs it. In each frame _update checks the idle limit first, then the front pending
 * command, and only then autoplay, so a waiting command holds back the drawing. Code that changes
 * _on, _pending or _quitWhenIdle from a command must call _reschedule afterwards.
 */
#include "app/ScriptedPlay.h"

#include <climits>
#include <cstdlib>
#include <sstream>

#include "app/GameManager.h"
#include "commerce/Payment.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/ShopDialog.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/HudPropButton.h"
#include "match/LevelManager.h"
#include "match/MatchDriver.h"
#include "match/Tutorial.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "player/Player.h"
#include "ui/DialogManager.h"

using engine::Director;

namespace {
const int TOUCH_ID = 0;
engine::Vec2 cellCentre(const std::pair<int, int>& cell) {
  return GameLevel::getInstance()->gridToStage(cell.first, cell.second);
}
}  // namespace

// The scheduled lambda holds this, so it has to be removed before the object goes.
ScriptedPlay::~ScriptedPlay() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool ScriptedPlay::command(const std::string& words) {
  if (words == "autoplay on" || words == "autoplay short" || words == "autoplay lesson") {
    // "short" draws the shortest chains (three cells), to lose a level;
    // "lesson" also draws the first level's guided chains.
    _maxLength = words == "autoplay short" ? 3 : 64;
    // Set on every "autoplay" start, so a later "autoplay on" also ends the lesson mode and the
    // short chains.
    _followLesson = words == "autoplay lesson";
    _on = true;
    _reschedule();
    return true;
  }
  if (words == "autoplay off") {
    if (!_chain.empty()) {  // lift the finger of a chain left half drawn
      // The chain is cancelled, not ended, so the cells touched so far are not handed in as a
      // finished move.
      Director::getInstance()->getEventDispatcher()->injectTouchCancelled(TOUCH_ID, cellCentre(_chain.back()));
      _chain.clear();
    }
    _on = false;
    _reschedule();
    return true;
  }
  // rfind with position 0 can match only at the start, which makes it a prefix test. The number
  // passed to substr is the length of that prefix, space included, and must change with it.
  if (words.rfind("level ", 0) == 0) return _openLevel(words.substr(6));
  if (words.rfind("quit when idle ", 0) == 0) {
    char* end = nullptr;
    const double seconds = std::strtod(words.c_str() + 15, &end);
    // Three refusals: no number at all, text after the number, and a value that is not above zero.
    // Writing the last as !(seconds > 0) also catches NaN, which seconds <= 0 would let through.
    if (end == words.c_str() + 15 || *end != '\0' || !(seconds > 0)) {
      GR_LOGE("scripted play: 'quit when idle %s' needs a number of seconds", words.c_str() + 15);
      return false;
    }
    _quitWhenIdle = static_cast<float>(seconds);
    // The idle time starts again from zero, so quiet time counted for an earlier request does not
    // shorten this one.
    _idle = 0;
    _reschedule();
    return true;
  }
  if (words == "login guest" || words.rfind("when ready level ", 0) == 0) {
    // True here means only that the command was queued. The level number is not checked until the
    // map is up and _openLevel runs.
    Pending p;
    p.loginGuest = words == "login guest";
    if (!p.loginGuest) p.level = words.substr(17);
    _pending.push_back(p);
    _reschedule();
    return true;
  }
  // The map's dialogs first: "use" there is the gas dialog's or the bag's.
  bool ran = false;
  if (_dialogs.command(words, ran)) return ran;
  // "shop" alone has four characters and "shop " five, so both fall back to the props tab.
  if (words == "shop" || words.rfind("shop ", 0) == 0) return _openShop(words.size() > 5 ? words.substr(5) : "props");
  if (words.rfind("buy ", 0) == 0) return _buy(words.substr(4));
  if (words.rfind("use ", 0) == 0) return _useProp(words.substr(4));
  if (words.rfind("moves ", 0) == 0) return _setMovesLeft(words.substr(6));
  if (words == "status") {
    _logStatus();
    return true;
  }
  GR_LOGE("scripted play: unknown command '%s'", words.c_str());
  return false;
}

void ScriptedPlay::_reschedule() {
  auto* scheduler = Director::getInstance()->getScheduler();
  // The three reasons to run every frame. _scheduled remembers the last answer, so repeated calls
  // neither schedule twice nor unschedule what is not there.
  const bool wanted = _on || !_pending.empty() || _quitWhenIdle > 0;
  if (wanted && !_scheduled)
    scheduler->schedule([this](float dt) { _update(dt); }, this, 0.0f, engine::Scheduler::REPEAT_FOREVER, 0.0f, false,
                        SCHEDULE_KEY);
  else if (!wanted && _scheduled)
    scheduler->unschedule(SCHEDULE_KEY, this);
  _scheduled = wanted;
}

// The commands that wait for the game: each step acts once the screen it
// needs has been up, untouched, for a second.
bool ScriptedPlay::_updatePending(float dt) {
  if (_pending.empty()) return false;
  Pending& p = _pending.front();
  FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu");
  auto* dialogs = Singleton<DialogManager>::getInstance();
  // With no state machine yet the name stays empty and matches none of the states waited for.
  const std::string state = menu ? menu->getCurrentStateName() : std::string();
  auto* touches = Director::getInstance()->getEventDispatcher();
  // Press and release go out in the same frame, unlike the timed taps of ScriptedDialogs.
  auto tap = [touches](float x, float y) {
    touches->injectTouchBegan(TOUCH_ID, engine::Vec2(x, y));
    touches->injectTouchEnded(TOUCH_ID, engine::Vec2(x, y));
  };
  bool ready = false;
  if (p.loginGuest) {
    // The guest button, then "yes" in the guest warning.
    ready = p.step == 0
                ? Singleton<GameManager>::getInstance()->isStarted() && state == "login" && !dialogs->getCurrent()
                : dialogs->getCurrent() == dialogs->getDialog(DialogManager::GUEST_WARNING_DIALOG);
  } else {
    // The level from the map, then a tap outside its goal panel.
    ready = p.step == 0 ? state == "map" && !dialogs->getCurrent()
                        : dialogs->getCurrent() == dialogs->getDialog(DialogManager::LEVEL_TARGET_DESC_DIALOG);
  }
  // The second must be unbroken: one frame in which the screen is not ready puts the wait back to
  // zero.
  p.wait = ready ? p.wait + dt : 0.0f;
  // True even while only waiting, which keeps autoplay from drawing under a command that is still
  // due.
  if (p.wait < 1.0f) return true;
  p.wait = 0.0f;
  if (p.loginGuest) {
    // These taps use fixed stage positions, so they depend on the layout of the login screen and
    // the guest warning.
    if (p.step == 0) tap(860, 600);
    if (p.step == 1) tap(400, 922);
  } else {
    if (p.step == 0 && !_openLevel(p.level)) p.step = 1;
    if (p.step == 0 && dialogs->getCurrent() == dialogs->getDialog(DialogManager::LAST_LEVEL_DIALOG))
      p.step = 1;  // the entry after the last level: its notice, no goal panel to close
    else if (p.step == 1)
      tap(100, 100);
  }
  // Both kinds of command have two steps, 0 and 1. The first pass leaves step at 1 and the entry
  // in the queue; the second makes it 2 and removes it. p refers to the removed entry, so it must
  // not be used after this line.
  if (++p.step == 2) _pending.pop_front();
  _reschedule();
  return true;
}

bool ScriptedPlay::_openLevel(const std::string& number) {
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  const unsigned amount = Singleton<LevelManager>::getInstance()->getLevelAmount();
  // The last record is the closing placeholder: its number opens what its
  // entry on the map opens.
  if (end == number.c_str() || *end != '\0' || n < 1 || amount == 0 || n > long(amount)) {
    GR_LOGE("scripted play: 'level %s' is not a level from 1 to %d", number.c_str(), int(amount));
    return false;
  }
  FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu");
  if (!menu || menu->getCurrentStateName() != "map" || Singleton<DialogManager>::getInstance()->getCurrent()) {
    GR_LOGE("scripted play: 'level' opens a level from the map with no dialog up");
    return false;
  }
  // The closing entry goes through the map's own tap handler and never enters the "gaming" state.
  if (n == long(amount)) {
    auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP));
    if (!map) return false;
    map->_onLevelTapped(static_cast<int>(n - 1), engine::Vec2(0, 0));
    return true;
  }
  // Ids count from zero, so level 1 is id 0. The id is set before the switch because entering
  // "gaming" from "map" is what starts the load.
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(static_cast<unsigned>(n - 1));
  menu->switchToState("gaming", false);
  return true;
}

std::vector<std::pair<int, int>> ScriptedPlay::_guidedChain() const {
  // A guided chain of the first level's lesson is drawn as the hand shows it.
  auto* tutorial = Singleton<Tutorial>::getInstance();
  const int step = tutorial->getStep();
  std::vector<std::pair<int, int>> cells;
  // An empty result means there is no guided chain to draw now: lesson mode is off, the tutorial
  // is inactive or its step is outside 1 to 3. The checks below add a match not running, a board
  // not taking touches or a dialog in the way.
  if (!_followLesson || !tutorial->isActive() || step < 1 || step > 3) return cells;
  if (!Singleton<GameManager>::getInstance()->isInMatch() || !GameLevel::getInstance()->isTouchAllowed() ||
      Singleton<DialogManager>::getInstance()->getCurrent())
    return cells;
  for (const engine::Vec2& c : Tutorial::step(step).cells)
    cells.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
  return cells;
}

bool ScriptedPlay::_openShop(const std::string& tab) {
  if (tab != "cars" && tab != "props" && tab != "diamond") {
    GR_LOGE("scripted play: 'shop %s': the tabs are cars, props and diamond", tab.c_str());
    return false;
  }
  FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu");
  auto* dialogs = Singleton<DialogManager>::getInstance();
  if (!menu || menu->getCurrentStateName() != "map" || dialogs->getCurrent()) {
    GR_LOGE("scripted play: 'shop' opens the shop from the map with no dialog up");
    return false;
  }
  // The dialog is shown first and told its tab afterwards, so a shop that does not come up is left
  // alone.
  Dialog* shop = dialogs->show(DialogManager::SHOP_DIALOG, engine::Vec2(0, 0), nullptr);
  if (!shop) return false;
  shop->setSubject(tab);
  return true;
}

bool ScriptedPlay::_buy(const std::string& what) {
  std::istringstream in(what);
  std::string name, count, extra;
  in >> name >> count >> extra;
  char* end = nullptr;
  const long pack = std::strtol(name.c_str(), &end, 10);
  // A first word that is wholly a number means a diamond pack; anything else is a prop name. The
  // empty test matters because strtol on an empty word also ends on the terminator and would make
  // it pack 0.
  if (!name.empty() && *end == '\0') {
    // Packs are bought singly, so "buy 3 2" is refused. Pack 3 is passed on as index 2.
    if (!count.empty() || pack < 1 || pack > ShopDialog::DiamondTableViewCell::getNumberOfCells()) {
      GR_LOGE("scripted play: 'buy %s': the diamond packs are 1 to %d", what.c_str(),
              ShopDialog::DiamondTableViewCell::getNumberOfCells());
      return false;
    }
    if (Singleton<Payment>::getInstance()->isPurchasing()) {
      GR_LOGE("scripted play: 'buy %s' while another purchase runs", what.c_str());
      return false;
    }
    return ShopDialog::DiamondTableViewCell::purchase(static_cast<int>(pack - 1));
  }
  long quantity = 1;
  if (!count.empty()) {
    quantity = std::strtol(count.c_str(), &end, 10);
    // A bad count becomes 0, so the quantity test below refuses it together with unknown props and
    // extra words. "buy NAME 2x" ends here with 0, while a missing count keeps the default of 1.
    if (*end != '\0' || quantity < 1 || quantity > INT_MAX) quantity = 0;
  }
  auto* props = Singleton<PropsManager>::getInstance();
  const Prop* prop = props->getProp(name.c_str());
  if (!prop) prop = props->getCarProp(name.c_str());
  if (!prop || quantity < 1 || !extra.empty()) {
    GR_LOGE("scripted play: 'buy %s' is not 'buy N', 'buy PROP' or 'buy PROP COUNT'", what.c_str());
    return false;
  }
  auto* dialogs = Singleton<DialogManager>::getInstance();
  auto* dialog = dynamic_cast<PropPurchaseDialog*>(dialogs->getCurrent());
  // A purchase dialog already up for this prop is used again. Any other case asks for a new one
  // and sets its prop.
  if (!dialog || dialog->getProp() != prop) {
    dialog = dynamic_cast<PropPurchaseDialog*>(
        dialogs->show(DialogManager::PROP_PURCHASE_DIALOG, engine::Vec2(0, 0), nullptr));
    // A dialog handed back by show may still not be the current one, and confirming a purchase in
    // it would then bypass what is on screen.
    if (!dialog || dialogs->getCurrent() != dialog) {
      GR_LOGE("scripted play: 'buy %s': the purchase dialog cannot come up", what.c_str());
      return false;
    }
    dialog->setProp(prop);
  }
  if (dialog->isBusy()) {
    GR_LOGE("scripted play: 'buy %s' while the last purchase is still celebrated", what.c_str());
    return false;
  }
  // The quantity has to be in place before confirm, which carries out the purchase with it.
  dialog->setQuantity(static_cast<int>(quantity));
  dialog->confirm();
  return true;
}

bool ScriptedPlay::_setMovesLeft(const std::string& number) {
  GameLevel* level = GameLevel::getInstance();
  char* end = nullptr;
  const long n = std::strtol(number.c_str(), &end, 10);
  // The empty test is needed because strtol reads nothing as 0 and ends on the terminator, which
  // would pass for a valid "moves 0".
  if (number.empty() || *end || n < 0 || n > 999) {
    GR_LOGE("scripted play: 'moves %s' is not a number of moves from 0 to 999", number.c_str());
    return false;
  }
  if (!Singleton<GameManager>::getInstance()->isInMatch() || level->isTimeMode() || level->isOver()) {
    GR_LOGE("scripted play: 'moves %s' needs a move-limited match being played", number.c_str());
    return false;
  }
  level->setRemaining(static_cast<float>(n));
  return true;
}

bool ScriptedPlay::_useProp(const std::string& name) {
  HUD* hud = HUD::getInstance();
  if (!Singleton<GameManager>::getInstance()->isInMatch()) {
    GR_LOGE("scripted play: 'use %s' outside a match", name.c_str());
    return false;
  }
  for (size_t i = 0; i < hud->getPropButtons().size(); ++i)
    if (hud->getPropButtons()[i]->getPropName() == name) {
      // The press goes through the HUD by index, and the first button with a matching name is
      // taken.
      hud->pressPropButton(i);
      return true;
    }
  GR_LOGE("scripted play: 'use %s': the match has no button for it", name.c_str());
  return false;
}

void ScriptedPlay::_logStatus() const {
  Player* player = Singleton<Player>::getInstance();
  std::string line = "status: gold " + std::to_string(player->getGold()) + ", energy " +
                     std::to_string(player->getEnergy()) + ", props";
  for (const auto& entry : player->getProps()) line += " " + entry.first + "=" + std::to_string(entry.second);
  line += ", cars";
  // Colours 1 to 5 are printed in fixed order, so a script's check can rely on their places in the
  // line.
  for (int colour = 1; colour <= 5; ++colour)
    line += " " + std::to_string(colour) + "=" + player->getActiveCar(static_cast<JellyType>(colour));
  GR_LOG("%s", line.c_str());
}

bool ScriptedPlay::_canStartChain() const {
  auto* level = GameLevel::getInstance();
  // A guided chain is the script's to draw; a tutorial still active with no
  // step shown (a level other than the first) leaves the board free.
  auto* tutorial = Singleton<Tutorial>::getInstance();
  // Steps 1 to 3 are the same range that _guidedChain draws. The two must stay in step, or
  // autoplay would either draw its own chain over a lesson or leave the board waiting.
  const bool guiding = tutorial->isActive() && tutorial->getStep() >= 1 && tutorial->getStep() <= 3;
  return Singleton<GameManager>::getInstance()->isInMatch() && level->isTouchAllowed() &&
         !Singleton<DialogManager>::getInstance()->getCurrent() && !guiding;
}

void ScriptedPlay::_update(float dt) {
  if (_quitWhenIdle > 0) {
    // Nothing waiting, no chain being drawn and none to draw: the session
    // has done what it came for.
    const bool idle = _pending.empty() && _chain.empty() && !(_on && (_canStartChain() || !_guidedChain().empty()));
    // Any frame with something to do clears the count, so the limit is reached only by one
    // unbroken quiet spell. A chain that could be drawn counts as work only while autoplay is on.
    _idle = idle ? _idle + dt : 0.0f;
    if (_idle >= _quitWhenIdle) {
      // Cleared before quitting so that the request fires once, even if more frames run before the
      // program ends.
      _quitWhenIdle = 0;
      GR_LOG("scripted play: idle, quitting");
      if (engine::Application* app = engine::Application::getInstance()) app->quit();
      return;
    }
  }
  // _updatePending comes first in the test because it has to run with autoplay off as well. A
  // chain half drawn stays as it is until the waiting command is done.
  if (_updatePending(dt) || !_on) return;
  auto* touches = Director::getInstance()->getEventDispatcher();
  if (_chain.empty()) {
    const std::vector<std::pair<int, int>> guided = _guidedChain();
    if (!guided.empty()) {
      // A lesson's chain goes before a free one, since _canStartChain refuses the board during
      // those steps.
      _chain = guided;
    } else {
      if (!_canStartChain()) return;
      _chain = MatchDriver().findChain(_maxLength);
    }
    if (_chain.empty()) return;  // nothing to draw: the board reshuffles
    touches->injectTouchBegan(TOUCH_ID, cellCentre(_chain.front()));
    // The touch just sent used cell 0, so the moves start at cell 1.
    _next = 1;
    _wait = STEP_SECONDS;
    return;
  }
  _wait -= dt;
  if (_wait > 0) return;
  // At most one touch is sent in a frame, and time overshot is not carried over. A chain of three
  // cells is pressed at 0, moved at about 0.05 and 0.10 and released at about 0.15 seconds; slow
  // frames stretch this but skip no cell.
  _wait = STEP_SECONDS;
  if (_next < _chain.size()) {
    touches->injectTouchMoved(TOUCH_ID, cellCentre(_chain[_next++]));
    return;
  }
  touches->injectTouchEnded(TOUCH_ID, cellCentre(_chain.back()));
  // An empty chain is what lets a later frame look for the next one, once the board takes touches
  // again.
  _chain.clear();
}
