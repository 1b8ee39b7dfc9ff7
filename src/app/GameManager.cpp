#include "app/GameManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>


#include "app/Exports.h"
#include "app/FSM.h"
#include "app/FSMManager.h"
#include "app/JavaBridge.h"
#include "app/SocialSdk.h"
#include "app/BuildSettings.h"
#include "core/ContentStore.h"
#include "core/Singleton.h"
#include "dialogs/DialogManager.h"
#include "dialogs/WarningDialog.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/platform/Scheduler.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "player/Localization.h"
#include "services/Audio.h"
#include "ui/LayoutUtil.h"
#include "ui/ToastUtil.h"

using namespace engine;

namespace {
const char* const UTILS_CLASS = "com/zel/gummyrace/Utils";
const float MEDIUM_SCALE = std::min(1267.0f / 2048.0f, 760.0f / 1228.0f);
const float SMALL_SCALE = std::min(512.0f / 2048.0f, 307.0f / 1228.0f);

FSM* menuFSM() { return Singleton<FSMManager>::getInstance()->getFSM("menu"); }

}  // namespace

const char* GameManager::pictureFolderFor(float frameWidth) {
  return frameWidth > SMALL_WIDTH ? "2x" : "1x";
}

float GameManager::contentScaleFor(float frameWidth) {
  return frameWidth > SMALL_WIDTH ? MEDIUM_SCALE : SMALL_SCALE;
}

GameManager::GameManager() {
  _accelerometerListener =
      EventListenerAcceleration::create([this](const Acceleration& a) { _onAcceleration(a); });
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
      _accelerometerListener, 1);
  Director::getInstance()->getScheduler()->schedule([this](float dt) { update(dt); }, this, 1.0f,
                                                    Scheduler::REPEAT_FOREVER, 0.0f, false, SCHEDULE_KEY);
}

GameManager::~GameManager() {
  Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
  Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
}

void GameManager::enterBackground() { Director::getInstance()->pause(); }
void GameManager::enterForeground() { Director::getInstance()->resume(); }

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
}

void GameManager::update(float) {
  const float fps = static_cast<float>(Director::getInstance()->getFrameRate());
  if (_frameRate > fps)
    _frameRate = fps;
  else
    _frameRate = 0.005f * fps + 0.995f * _frameRate;
}

bool GameManager::isInMatch() const {
  FSM* fsm = menuFSM();
  return fsm && fsm->getCurrentStateName() == "gaming";
}

void GameManager::quit() {
  JavaBridge::callStaticVoidMethod(UTILS_CLASS, "quit", "()V");
}

void GameManager::onBackKey() {
  if (isInMatch()) return;
  auto* notice = dynamic_cast<WarningDialog*>(Singleton<DialogManager>::getInstance()->show(
      DialogManager::QUIT_WARNING_DIALOG, Vec2(0, 0), nullptr));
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

