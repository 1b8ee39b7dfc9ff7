/*
 * Connects two shared tables of callbacks, GameHooks and MatchHooks, to the singletons that do the
 * work, so that code holding only a table can reach dialogs, menus, sound, analytics and player
 * data. The entries capture nothing and find their target when they are called, so the tables can
 * be filled before the scene layers or the menu state machine exist. Install fills both tables
 * first, then gives the login menu its handler and GameManager the automatic login. It has to run
 * before GameManager::start, which passes that login on to the update check.
 */
#include "app/HookWiring.h"

#include "app/FSM.h"
#include "app/FSMManager.h"
#include "app/GameManager.h"
#include "core/Singleton.h"
#include "dialogs/DialogAds.h"
#include "dialogs/DialogManager.h"
#include "engine/scene/Layer.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
#include "match/MatchHooks.h"
#include "match/Tutorial.h"
#include "match/TutorialTileLayer.h"
#include "player/GameHooks.h"
#include "player/Localization.h"
#include "player/Player.h"
#include "player/PlayerLogin.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "items/PropsManager.h"
#include "items/TaskAssist.h"
#include "ui/HUD.h"
#include "services/Analytics.h"
#include "services/AppInfo.h"
#include "services/Audio.h"
#include "ui/LoginMenu.h"
#include "ui/MapMenu.h"
#include "ui/MenuManager.h"
#include "ui/ToastUtil.h"

namespace {
// Looks the machine up at each call, under the key GameManager::init registers it with. Until that
// registration the lookup can give null, and the switch is then dropped, not kept for later.
void switchMenu(const std::string& state) {
  if (FSM* fsm = Singleton<FSMManager>::getInstance()->getFSM("menu"))
    fsm->switchToState(state, false);
}

// Turns a sound name into the matching Audio call by comparing text. A name outside this chain
// plays nothing and reports nothing, so a new MatchSound needs its own branch here.
void playMatchSound(const std::string& name) {
  auto* audio = Singleton<Audio>::getInstance();
  if (name == MatchSound::JELLY_SELECTED) audio->playJellySelected();
  else if (name == MatchSound::BUBBLE_BURST) audio->playBubbleBurst();
  else if (name == MatchSound::BONUS_SWEEP) audio->playBonusSweep();
  else if (name == MatchSound::BONUS_SET) audio->playBonusSet();
  else if (name == MatchSound::CRACK) audio->playCrack();
  else if (name == MatchSound::TARGET_COLLECTED) audio->playTargetCollected();
}

// The table is taken by reference because the assignments must land in the shared instance;
// filling a copy would leave callers with the old entries.
void installPlayerHooks() {
  GameHooks& h = GameHooks::get();
  h.analyticsEvent = [](const std::string& e) { Singleton<Analytics>::getInstance()->onEvent(e); };
  h.analyticsPropUse = [](const std::string& p) { Singleton<Analytics>::getInstance()->onPropUse(p); };
  h.analyticsLevelInitialPassed = [](int n) {
    Singleton<Analytics>::getInstance()->onLevelInitialPassed(n);
  };
  h.showToast = [](const std::string& text, float s) {
    Singleton<ToastUtil>::getInstance()->makeToast(text, s);
  };
  h.startSpinner = []() { Singleton<ToastUtil>::getInstance()->startSpinning(); };
  h.stopSpinner = []() { Singleton<ToastUtil>::getInstance()->stopSpinning(); };
  // The general form of switchMenu: the caller names the machine as well as the state, and an
  // unknown machine is ignored.
  h.changeState = [](const std::string& fsm, const std::string& state) {
    if (FSM* machine = Singleton<FSMManager>::getInstance()->getFSM(fsm))
      machine->switchToState(state, false);
  };
  // The cast gives null both when there is no login menu and when the menu found is of another
  // type, so either case does nothing.
  h.slideOutLoginMenu = []() {
    if (auto* login = dynamic_cast<LoginMenu*>(
            Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_LOGIN)))
      login->shiftOut();
  };
  h.initTutorial = []() { Singleton<Tutorial>::getInstance()->init(); };
  h.playClaimSound = []() { Singleton<Audio>::getInstance()->playClaim(); };
  h.refreshMapLevelButtons = []() {
    if (auto* map = dynamic_cast<MapMenu*>(
            Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP)))
      map->refreshLevelBtns();
  };
  // A null prop still reaches the HUD: its icon and description become empty texts while the hint
  // is passed on unchanged.
  h.setPropHint = [](const Prop* prop, const std::string& hint) {
    if (!prop) {
      HUD::getInstance()->setPropHint("", "", hint);
      return;
    }
    HUD::getInstance()->setPropHint(prop->getIcon(), prop->getDesc(), hint);
  };
  h.versionCode = []() { return Singleton<AppInfo>::getInstance()->getVersionCode(); };
  h.platform = []() { return Singleton<AppInfo>::getInstance()->getPlatform(); };
  h.deviceId = []() { return Singleton<AppInfo>::getInstance()->getDeviceId(); };
  h.resolutionInfo = []() { return Singleton<AppInfo>::getInstance()->getResolutionInfo(); };
}

void installMatchHooks() {
  MatchHooks& h = MatchHooks::get();
  // The id crosses the table as a plain int and is cast back unchecked, so callers must pass a
  // value of DialogManager::DialogID.
  h.showDialog = [](int id, std::function<void()> onClose) {
    Singleton<DialogManager>::getInstance()->show(static_cast<DialogManager::DialogID>(id),
                                                  engine::Vec2(0, 0), std::move(onClose));
  };
  h.toast = [](const std::string& text, float s) {
    Singleton<ToastUtil>::getInstance()->makeToast(text, s);
  };
  // The transaction object must be named so that it lives until the end of the body: a bare
  // temporary would be destroyed before changes() ran. The changes run at once, inside its
  // lifetime, and it is destroyed before the hook returns.
  h.saveTogether = [](const std::function<void()>& changes) {
    Player::Transaction together;
    changes();
  };
  h.updateLevelStars = [](int index, int stars) {
    Singleton<Player>::getInstance()->updateLevelStars(index, stars);
  };
  h.syncGross = []() { Singleton<Player>::getInstance()->syncGross(); };
  h.decreaseEnergy = [](int n) { Singleton<Player>::getInstance()->decreaseEnergy(n, true); };
  // Goes from jelly type to the active car's name, then to its prop and the prop's icon. With no
  // such prop the result is an empty string, which callers must expect.
  h.carFrameName = [](JellyType type) -> std::string {
    const std::string& car = Singleton<Player>::getInstance()->getActiveCar(type);
    Prop* prop = Singleton<PropsManager>::getInstance()->getCarProp(car.c_str());
    return prop ? prop->getIcon() : std::string();
  };
  h.avatarTexture = []() { return Singleton<Player>::getInstance()->getAvatar(); };
  h.notifyJellyCleared = [](JellyType type, int count, int clearId) {
    Singleton<TaskAssist>::getInstance()->notifyJellyCleared(static_cast<int>(type), count, clearId);
  };
  h.notifyCrystalCleared = []() { Singleton<TaskAssist>::getInstance()->notifyCrystalCleared(); };
  h.notifyDirtCleared = []() { Singleton<TaskAssist>::getInstance()->notifyDirtCleared(); };
  h.propSelecting = []() { return Singleton<PropAssist>::getInstance()->isSelecting(); };
  // The cell travels as an untyped pointer, so the receiving side must cast it back to exactly
  // CellObject.
  h.propSelectCell = [](CellObject* cell) {
    Singleton<PropAssist>::getInstance()->selectCell(static_cast<void*>(cell));
  };
  h.onLevelStart = [](int n) { Singleton<Analytics>::getInstance()->onLevelStart(n); };
  h.onLevelWin = [](int n) { Singleton<Analytics>::getInstance()->onLevelWin(n); };
  h.onLevelLose = [](int n) { Singleton<Analytics>::getInstance()->onLevelLose(n); };
  h.onButtonClick = [](const std::string& e) { Singleton<Analytics>::getInstance()->onEvent(e); };
  h.playSound = playMatchSound;
  h.playMatchBGM = []() { Singleton<Audio>::getInstance()->playMatchBGM(); };
  h.stopBGM = []() { Singleton<Audio>::getInstance()->stopBGM(); };
  h.tutorialActive = []() { return Singleton<Tutorial>::getInstance()->isActive(); };
  h.tutorialCheckMatch = [](int n) { return Singleton<Tutorial>::getInstance()->checkMatch(n); };
  h.tutorialShow = [](int step) { Singleton<Tutorial>::getInstance()->show(step); };
  // True only when the tutorial is active, has an overlay and that overlay is attached to a
  // parent. An active tutorial whose overlay has been detached therefore gives false. The order of
  // the tests keeps getParent from being called on a null overlay.
  h.tutorialOverlayShown = []() {
    auto* tutorial = Singleton<Tutorial>::getInstance();
    return tutorial->isActive() && tutorial->getOverlay() && tutorial->getOverlay()->getParent();
  };
  // Attaches the root once: a second call finds a parent already set and changes nothing. The
  // match layer exists only after GameManager::_buildScene, and a call before that is ignored, so
  // the caller would have to try again.
  h.attachMatchRoot = [](engine::Node* root) {
    engine::Layer* layer = Singleton<GameManager>::getInstance()->getMatchLayer();
    if (layer && root && !root->getParent()) layer->addChild(root);
  };
  h.hideBanner = []() { DialogAds::hideBanner(); };
  h.restartLevel = []() { Singleton<LevelManager>::getInstance()->restartCurrentLevel(); };
  h.startNextLevel = []() { Singleton<LevelManager>::getInstance()->startNextLevel(); };
  h.isLastLevel = []() { return Singleton<LevelManager>::getInstance()->isLastLevel(); };
  h.showMap = []() { switchMenu("map"); };
}
}  // namespace

void HookWiring::install() {
  installPlayerHooks();
  installMatchHooks();
  // A social login's identity goes to the account login; the launch ends in
  // the automatic login of the cached account.
  LoginMenu::setAuthHandler(PlayerLogin::getAuthCallback);
  Singleton<GameManager>::getInstance()->setAutoLogin(PlayerLogin::autoLogin);
}
