#include "app/GameManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "app/MenuFSM.h"
#include "app/ScriptedPlay.h"
#include "app/StartupWiring.h"
#include "bridge/AdSdk.h"
#include "bridge/BuildSettings.h"
#include "bridge/Exports.h"
#include "bridge/JavaBridge.h"
#include "bridge/JavaBridgeDesktop.h"
#include "bridge/SocialSdk.h"
#include "commerce/AD.h"
#include "commerce/Payment.h"
#include "core/ContentStore.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Localization.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "dialogs/Share.h"
#include "engine/action/Actions.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/GameEntry.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "items/PropsManager.h"
#include "items/TaskAssist.h"
#include "items/TaskManager.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/LevelManager.h"
#include "match/Tutorial.h"
#include "menus/MenuManager.h"
#include "net/HttpHelper.h"
#include "net/ResVersionRequest.h"
#include "net/ResVersionResponse.h"
#include "player/Player.h"
#include "render/JellySimulation.h"
#include "services/Analytics.h"
#include "services/AppInfo.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/SignInSheet.h"
#include "ui/ToastUtil.h"
#include "ui/WarningDialog.h"

using namespace engine;

namespace {
const char* const UTILS_CLASS = "com/zel/gummyrace/Utils";
const float MEDIUM_SCALE = std::min(1267.0f / 2048.0f, 760.0f / 1228.0f);
const float SMALL_SCALE = std::min(512.0f / 2048.0f, 307.0f / 1228.0f);

FSM* menuFSM() { return Singleton<FSMManager>::getInstance()->getFSM("menu"); }

// The resources live in "res" under the resource root; a build tree run from
// elsewhere falls back to the source tree's copy. The root is made absolute:
// full paths found through relative search paths would otherwise be looked up
// a second time under the search paths.
void ensureResourceRoot() {
  auto* files = FileUtils::getInstance();
  std::string root = files->getDefaultResourceRootPath();
  if (root.empty() || root[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) root = std::string(cwd) + "/" + root;
  }
  if (!root.empty() && root.back() != '/') root.push_back('/');
  if (!files->isDirectoryExist(root + "res")) {
    std::string source = GUMMYRACE_SOURCE_RES_DIR;
    if (files->isDirectoryExist(source)) root = source.substr(0, source.find_last_of('/') + 1);
  }
  files->setDefaultResourceRootPath(root);
}
}  // namespace

const char* GameManager::pictureFolderFor(float frameWidth) { return frameWidth > SMALL_WIDTH ? "2x" : "1x"; }

float GameManager::contentScaleFor(float frameWidth) { return frameWidth > SMALL_WIDTH ? MEDIUM_SCALE : SMALL_SCALE; }

GameManager::GameManager() {
  _accelerometerListener = EventListenerAcceleration::create([this](const Acceleration& a) { _onAcceleration(a); });
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_accelerometerListener, 1);
  Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 1.0f,
                                                    Scheduler::REPEAT_FOREVER, 0.0f, false, SCHEDULE_KEY);
  // How many jellies may wobble at once follows this estimate.
  JellySimulation::setFrameRateSource([this] { return _frameRate; });
}

GameManager::~GameManager() {
  JellySimulation::setFrameRateSource(nullptr);
  Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
}

void GameManager::launch() {
  auto* director = Director::getInstance();
  director->setAnimationInterval(1.0 / 60.0);
  director->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT);
  // Phone screens fill and crop; a window of another shape (a desktop's)
  // shows the whole design with bars, so that no button is cut away.
  director->setCropRange(PHONE_MIN_ASPECT, PHONE_MAX_ASPECT);
  const float frameWidth = director->getFrameSize().width;
  ensureResourceRoot();
  auto* files = FileUtils::getInstance();
  // Before anything reads or writes the data folder: it is made private to
  // the player, and what interrupted writes left behind goes.
  files->tidyWritableDirectory();
  files->addSearchPath(std::string("res/") + pictureFolderFor(frameWidth));
  director->setContentScaleFactor(contentScaleFor(frameWidth));
  files->addSearchPath("res");

  auto* gm = Singleton<GameManager>::getInstance();
  gm->init();
  director->runWithScene(gm->_scene);
  gm->ready();
}

void GameManager::enterBackground() {
  Director::getInstance()->pause();
  UserDefault::checkpointIfOpen();
}
void GameManager::enterForeground() { Director::getInstance()->resume(); }

void GameManager::init() {
  StartupWiring::install();
  Singleton<AppInfo>::getInstance()->init();
  Singleton<Analytics>::getInstance()->init();
  Singleton<Analytics>::getInstance()->onEvent("launch");
  Device::setAccelerometerEnabled(true);
  Singleton<Audio>::getInstance()->init();
  Singleton<Player>::getInstance()->init();
  Singleton<Payment>::getInstance()->init();
  // The one place the random sources are seeded: a scripted run's fixed seed
  // sets the rules', the looks' and the particle bursts' at once, so the run
  // replays exactly; otherwise the rules' source takes the time.
  if (_hasFixedSeed) {
    Random::seed(_fixedSeed);
    ParticleBurst::setDefaultSeed(_fixedSeed);
    Singleton<AD>::getInstance()->seed(_fixedSeed);
  } else {
    Random::seedRules(static_cast<long>(std::time(nullptr)));
  }
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
  _buildScene();
  Singleton<FSMManager>::getInstance()->addFSM("menu", new MenuFSM());
  _wireCollaborators();
  GameLevel::getInstance()->init();
  GameLevel::getInstance()->setMatchLayer(_matchLayer.get());
}

void GameManager::_buildScene() {
  _scene = Scene::create();
  _matchLayer = Layer::create();
  _menuLayer = Layer::create();
  _dialogLayer = Layer::create();
  _tutorialLayer = Layer::create();
  _splashLayer = Layer::create();
  _toastLayer = Layer::create();
  _topLayer = Layer::create();
  Size win = Director::getInstance()->getWinSize();
  // Larger than the window so that it still covers it when the dialog layer tilts by 5 %.
  _dialogBackdrop = LayerColor::create(Color4B(50, 50, 50, 0), win.width * 1.1f, win.height * 1.1f);
  _dialogBackdrop->setPosition(-0.05f * win.width, -0.05f * win.height);
  _dialogBackdrop->setOpacity(0);
  _dialogLayer->addChild(_dialogBackdrop.get());
  for (Layer* layer : {_matchLayer.get(), _menuLayer.get(), _dialogLayer.get(), _tutorialLayer.get(),
                       _splashLayer.get(), _toastLayer.get(), _topLayer.get()})
    _scene->addChild(layer);
  // The layers the screens below the app show on.
  Singleton<DialogManager>::getInstance()->setLayers(_dialogLayer.get(), _dialogBackdrop.get());
  Singleton<MenuManager>::getInstance()->setLayers(_menuLayer.get(), _topLayer.get());
  Singleton<Tutorial>::getInstance()->setLayer(_tutorialLayer.get());
  ToastUtil::setLayer(_toastLayer.get());
  // The desktop's placeholder ads draw over everything, as a phone's ads do.
  AdSdk::getInstance()->setViewParent(_topLayer.get());
}

void GameManager::_wireCollaborators() {
  Exports::setBackKeyHandler([]() { Singleton<GameManager>::getInstance()->onBackKey(); });
}

void GameManager::ready() {
  Singleton<ToastUtil>::getInstance()->startSpinning();

  RefPtr<Sprite> splash = Sprite::create("main_menu_bg.jpg");
  splash->setAnchorPoint(Vec2(0.5f, 0.5f));
  splash->setPosition(LayoutUtil::makePos(0.5f, 0.5f));
  Size visible = Director::getInstance()->getVisibleSize();
  Size picture = splash->getContentSize();
  if (picture.width > 0 && picture.height > 0) {
    splash->setScaleX(visible.width / picture.width);
    splash->setScaleY(visible.height / picture.height);
  }
  _splashLayer->addChild(splash.get());

  auto* localization = Singleton<Localization>::getInstance();
  auto* props = Singleton<PropsManager>::getInstance();
  auto* tasks = Singleton<TaskManager>::getInstance();
  auto* levels = Singleton<LevelManager>::getInstance();
  ContentStore::prepareAll({localization, props, tasks, levels}, Singleton<AppInfo>::getInstance()->getVersionCode());

  ResVersionRequest request(levels->getVersion(), tasks->getVersion(), props->getVersion(), localization->getVersion(),
                            Device::getLanguage());
  Singleton<HttpHelper>::getInstance()->request(
      request, [this](HttpResponse* response) { _onContentChecked(response); }, true, CONTENT_CHECK_TIMEOUT);
}

void GameManager::_onContentChecked(HttpResponse* response) {
  ResVersionResponse answer;
  answer.init(response);
  auto* localization = Singleton<Localization>::getInstance();
  auto* props = Singleton<PropsManager>::getInstance();
  auto* tasks = Singleton<TaskManager>::getInstance();
  auto* levels = Singleton<LevelManager>::getInstance();
  if (answer.isSuccess()) _applyServerContent(answer);
  localization->init();
  props->init();
  tasks->init();
  levels->init();
  Singleton<DialogManager>::getInstance()->init(_dialogLayer.get(), _dialogBackdrop.get());
  _splashLayer->removeAllChildren();
  Singleton<AppInfo>::getInstance()->checkForUpdate(nullptr);
  Singleton<ToastUtil>::getInstance()->stopSpinning();
  start();
}

void GameManager::_applyServerContent(const ResVersionResponse& answer) {
  // Each store takes the server's text only when its own check accepts all of
  // it; the others keep their working copies.
  ContentStore::applyServerTexts({{Singleton<Localization>::getInstance(), answer.getServerLocalizationData()},
                                  {Singleton<LevelManager>::getInstance(), answer.getServerLevelData()},
                                  {Singleton<PropsManager>::getInstance(), answer.getServerPropsData()},
                                  {Singleton<TaskManager>::getInstance(), answer.getServerTasksData()}});
}

void GameManager::start() {
  Singleton<MenuManager>::getInstance()->init();
  if (FSM* fsm = menuFSM()) fsm->start();
  _started = true;
  Singleton<AppInfo>::getInstance()->checkForUpdate(_autoLogin);
}

void GameManager::update(float) {
  _watchTheStore();
  const float fps = static_cast<float>(Director::getInstance()->getFrameRate());
  if (_frameRate > fps)
    _frameRate = fps;
  else
    _frameRate = 0.005f * fps + 0.995f * _frameRate;
}

void GameManager::_watchTheStore() {
  UserDefault* store = UserDefault::getInstance();
  // Once writes have settled the log goes into the main file.
  store->checkpointIfSettled();
  if (store->canSave()) {
    _toldCannotSave = false;
    return;
  }
  if (_toldCannotSave || !_started) return;
  _toldCannotSave = true;  // the store has logged why
  Singleton<ToastUtil>::getInstance()->makeToast(
      Singleton<Localization>::getInstance()->getLocalizedString("Progress cannot be saved"), 6.0f);
}

bool GameManager::isInMatch() const {
  FSM* fsm = menuFSM();
  return fsm && fsm->getCurrentStateName() == "gaming";
}

void GameManager::quit() { JavaBridge::callStaticVoidMethod(UTILS_CLASS, "quit", "()V"); }

void GameManager::onBackKey() {
  // The desktop's sign-in sheet lies over everything: back cancels it.
  if (SignInSheet* sheet = SignInSheet::current()) {
    sheet->cancel();
    return;
  }
  // Over a dialog, back does what a tap outside it would: closes the ones a
  // tap outside closes, and leaves the others (win, lose, a notice waiting for
  // its answer) to their own buttons.
  auto* dialogs = Singleton<DialogManager>::getInstance();
  if (Dialog* top = dialogs->getCurrent()) {
    if (top->closesOnTapOutside()) dialogs->closeCurrent();
    return;
  }
  if (isInMatch()) {
    HUD::getInstance()->_onPauseBtnTaped(engine::Vec2(0, 0));
    return;
  }
  auto* notice = dynamic_cast<WarningDialog*>(dialogs->show(DialogManager::QUIT_WARNING_DIALOG, Vec2(0, 0), nullptr));
  if (!notice) return;
  notice->setOkCallback([]() { Singleton<GameManager>::getInstance()->quit(); });
  notice->setNoCallback(nullptr);
}

void GameManager::_onAcceleration(const Acceleration& a) {
  _tiltX = 0.1f * static_cast<float>(a.x) + 0.9f * _tiltX;
  _tiltY = 0.1f * static_cast<float>(a.y) + 0.9f * _tiltY;
  const float ox = std::clamp(_tiltX * 0.1f, -0.05f, 0.05f);
  const float oy = std::clamp((_tiltY + 0.5f) * 0.1f, -0.05f, 0.05f);
  if (_dialogLayer) _dialogLayer->setPosition(LayoutUtil::makePos(ox, oy));
}

void GameManager::share(std::function<void()> onShared) { Share::open(std::move(onShared)); }

namespace engine {
// The program's entry into the game: the launch once the engine has its view,
// the back key as the phone's Java layer reports it, and quitting as closing
// the window.
void gameConfigure(Application& app) {
  if (app.getOptions().hasSeed)
    Singleton<GameManager>::getInstance()->setFixedSeed(static_cast<uint32_t>(app.getOptions().seed));
  app.setStartCallback([](Application&) { GameManager::launch(); });
  app.setBackKeyCallback([]() { Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr); });
  app.setGameCommandCallback([](const std::string& words) { Singleton<ScriptedPlay>::getInstance()->command(words); });
  Application* running = &app;
  JavaBridgeDesktop::setQuitHook([running]() { running->quit(); });
}
}  // namespace engine
