/*
 * Shows the level map as a turning globe with one button per level, a bar of player values and
 * four side buttons that open dialogs. The vertical offset _offsetV drives both globes and the
 * position, size and opacity of the level buttons. Dragging, springing back and showing the menu
 * change only _targetV; _update then eases _offsetV towards it, so movement needs the scheduled
 * callback that onShow starts and onHide stops. Player values arrive through property
 * notifications and are read again from the record. A tap on a level opens a dialog or switches
 * the game to the "gaming" state.
 */
#include "menus/MapMenu.h"

#include <cmath>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Util.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/Level.h"
#include "match/LevelManager.h"
#include "render/SphereShaderNode.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/LevelEntryButton.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
const float PI = 3.14159265358979f;
const char* const UPDATE_KEY = "map_menu_schedule_callback";
const int MAX_ENERGY = 5;
// The ground globe: where it sits and how large it is drawn. The buttons are
// placed from these, so they stay right even when a globe picture is missing.
const engine::Vec2 MAP_GLOBE_POS(0.5f * MapMenu::W, 0.2f * MapMenu::H);
const float MAP_GLOBE_SCALE = 2.0f;

Player* player() { return Singleton<Player>::getInstance(); }
LevelManager* levels() { return Singleton<LevelManager>::getInstance(); }
std::string text(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
void report(const char* event) { Singleton<Analytics>::getInstance()->onEvent(event); }
Dialog* showDialog(DialogManager::DialogID id, const Vec2& where) {
  return Singleton<DialogManager>::getInstance()->show(id, where, nullptr);
}
}  // namespace

MapMenu::MapMenu() {
  _skyGlobe = SphereShaderNode::create("cloud.jpg");
  // The globe may be missing, so each use of either globe is guarded and the map still works from
  // _offsetV alone.
  if (_skyGlobe) {
    _skyGlobe->setPosition(0.5f * W, 1.0f * H);
    _skyGlobe->setScale(1.5f);
    _skyGlobe->setSky(true);
    _sprite->addChild(_skyGlobe.get());
  }
  _levelButtonsNode = Node::create();
  _mapGlobe = SphereShaderNode::create("map.jpg");
  if (_mapGlobe) {
    _mapGlobe->setPosition(MAP_GLOBE_POS);
    _mapGlobe->setScale(MAP_GLOBE_SCALE);
    Node* buttons = _levelButtonsNode.get();
    // Sideways turning moves the common parent of all level buttons, so no button needs its own x
    // change: u = 0.1 shifts them by -200.
    _mapGlobe->setOnOffsetUChanged([buttons](float u) { buttons->setPositionX(-2000.0f * u); });
    _sprite->addChild(_mapGlobe.get());
  }
  // Added after the globe so that the buttons are drawn over it.
  _sprite->addChild(_levelButtonsNode.get());

  const unsigned amount = levels()->getLevelAmount();
  for (unsigned i = 0; i < amount; ++i) {
    Level* level = levels()->getLevel(i);
    // The button gets the number counted from 1, while the callback and the rest of this class use
    // the index counted from 0.
    std::unique_ptr<LevelEntryButton> button(new LevelEntryButton(static_cast<int>(i) + 1, _levelButtonsNode.get()));
    button->setStatus(LevelEntryButton::STATUS_LOCKED);
    button->setPosition(level->mapX, level->mapY);
    // _levelMapY and _levelButtons must keep the same order and length, as _updateLevelBtnsPos
    // reads both with one index.
    _levelMapY.push_back(level->mapY);
    LevelEntryButton* raw = button.get();
    button->addUpCallback("level_btn_callback", [this, i, raw](bool inside) {
      if (inside) _onLevelTapped(static_cast<int>(i), raw->getTouchUpPos());
    });
    _levelButtons.push_back(std::move(button));
  }

  _updateLevelBtnsState();
  // The two ends of the scroll range. They need _levelMapY filled, and setMapOffset below places
  // the buttons for the first time, so the order of these steps matters.
  if (amount > 0) {
    _firstLevelV = _getLevelBtnOffsetV(0);
    _lastLevelV = _getLevelBtnOffsetV(static_cast<int>(amount) - 1);
  }
  setMapOffset(0, _firstLevelV);
  _targetV = _firstLevelV;

  _buildPlayerPanel();

  _taskButton = _makeSideButton("btn_task.png", 0.85f, "map_menu_task_btn_callback", "map_task_btn_click",
                                DialogManager::TASK_DIALOG);
  _shopButton = _makeSideButton("btn_shop.png", 0.75f, "map_menu_shop_btn_callback", "map_shop_btn_click",
                                DialogManager::SHOP_DIALOG);
  _bagButton = _makeSideButton("btn_bag.png", 0.65f, "map_menu_bag_btn_callback", "map_bag_btn_click",
                               DialogManager::BAG_DIALOG);
  _settingsButton = _makeSideButton("btn_settings.png", 0.55f, "map_menu_setting_btn_callback", "map_setting_btn_click",
                                    DialogManager::SETTINGS_DIALOG);

  _touchListener = EventListenerTouchAllAtOnce::create();
  _touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { _onTouchesBegan(t); };
  _touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) { _onTouchesMoved(t); };
  _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event*) { _onTouchesEnded(t); };
  _touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event*) { _onTouchesCancelled(t); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, _sprite.get());

  // Comes last, when the labels and icons that a property change updates already exist.
  player()->addPropertyListener(this);
}

MapMenu::~MapMenu() {
  // The map can outlive the record when the game ends.
  if (Player* record = Singleton<Player>::getInstanceIfExists()) record->removePropertyListener(this);
  Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
  _sprite->unschedule(UPDATE_KEY);
  // The level callbacks capture this menu, so they are dropped before the buttons themselves are
  // destroyed.
  for (auto& button : _levelButtons) button->removeAllUpCallbacks();
  _levelButtons.clear();
}

std::unique_ptr<JellyButton> MapMenu::_makeSideButton(const char* frame, float y, const char* callback,
                                                      const char* event, DialogManager::DialogID dialogId) {
  std::unique_ptr<JellyButton> button(new JellyButton(frame, _sprite.get()));
  button->setPosition(LayoutUtil::makePos(0.87f, y));
  button->setScale(0.9f);
  JellyButton* raw = button.get();
  // The lambda keeps event as a bare pointer, so the text must outlive the button; the callers
  // pass string literals.
  button->addUpCallback(callback, [event, dialogId, raw](bool inside) {
    if (!inside) return;
    report(event);
    showDialog(dialogId, raw->getTouchUpPos());
  });
  return button;
}

std::unique_ptr<ShrinkButton> MapMenu::_makeSlot(float x, Sprite* icon, Label* label, bool withPlus) {
  std::unique_ptr<ShrinkButton> slot(new ShrinkButton("player_hud_bg.png", _playerPanel.get()));
  Sprite* sprite = slot->getSprite();
  Size visible = Director::getInstance()->getVisibleSize();
  Size picture = sprite->getContentSize();
  // Makes the slot 1/3.4 of the visible width, so three fit side by side. With 1080 visible, a
  // slot is about 318 wide and the centres, 0.33 apart, are about 356 apart, which leaves a gap of
  // about 38.
  if (picture.width > 0) slot->setScale(visible.width / picture.width / 3.4f);
  slot->setPosition(x * visible.width, 0);

  // This node sits at the picture's centre, so the number, icon and plus sign take their positions
  // as offsets from the middle.
  RefPtr<Node> content = Node::create();
  content->setPosition(picture.width * 0.5f, picture.height * 0.5f);
  sprite->addChild(content.get());
  RefPtr<Sprite> numberBg = Sprite::createWithSpriteFrameName("player_hud_number_bg.png");
  content->addChild(numberBg.get());
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  content->addChild(label);
  icon->setPosition(-0.38f * picture.width, 0);
  content->addChild(icon);
  if (withPlus) {
    RefPtr<Sprite> plus = Sprite::createWithSpriteFrameName("player_hud_plus.png");
    plus->setPosition(0.4f * picture.width, 0);
    content->addChild(plus.get());
  }
  return slot;
}

void MapMenu::_buildPlayerPanel() {
  _playerPanel = Node::create();
  Vec2 at = LayoutUtil::makePos(0.5f, 0.95f);
  // Lowers the bar by the height of the system status bar, which would otherwise cover it.
  at.y -= Util::getStatusBarHeight();
  _playerPanel->setPosition(at);
  _sprite->addChild(_playerPanel.get());

  auto valueLabel = [](const std::string& s) {
    return Label::create(s, "Helvetica", 50, Size(0, 0), TextHAlignment::LEFT, TextVAlignment::CENTER);
  };
  _goldIcon = Sprite::createWithSpriteFrameName("player_gold.png");
  _goldLabel = valueLabel("0");
  _goldSlot = _makeSlot(0.0f, _goldIcon.get(), _goldLabel.get(), true);
  _energyIcon = Sprite::createWithSpriteFrameName("player_energy.png");
  _energyTimerLabel = valueLabel(text("Full"));
  _energySlot = _makeSlot(-0.33f, _energyIcon.get(), _energyTimerLabel.get(), true);
  _energyCountLabel =
      Label::create("0", "Verdana-Bold", 40, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _energyCountLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  Size iconSize = _energyIcon->getContentSize();
  _energyCountLabel->setPosition(iconSize.width * 0.5f, iconSize.height * 0.5f);
  // As a child of the icon, the count grows and shrinks with it in _pulse, while the slot's own
  // label shows the recovery time.
  _energyIcon->addChild(_energyCountLabel.get());
  _starIcon = Sprite::createWithSpriteFrameName("player_star.png");
  _starsLabel = valueLabel("0");
  _starsSlot = _makeSlot(0.33f, _starIcon.get(), _starsLabel.get(), false);

  ShrinkButton* gold = _goldSlot.get();
  _goldSlot->addShrinkCallback("diamond_up_callback", [gold]() {
    report("map_diamond_btn_click");
    // The dialog may be null, so the subject is set only on one that was shown.
    if (Dialog* shop = showDialog(DialogManager::SHOP_DIALOG, gold->getTouchDownPos())) shop->setSubject("diamond");
  });
  ShrinkButton* energy = _energySlot.get();
  _energySlot->addShrinkCallback("energy_up_callback", [energy]() {
    report("map_energy_btn_click");
    showDialog(DialogManager::RECOVER_GAS_DIALOG, energy->getTouchDownPos());
  });
  _starsSlot->addShrinkCallback("stars_up_callback", []() { report("map_stars_btn_click"); });
}

float MapMenu::_getLevelBtnOffsetV(int index) const {
  if (index < 0 || index >= static_cast<int>(_levelMapY.size())) return 0;
  // Solves the angle formula of _updateLevelBtnsPos for v, with the angle set to 0.6 PI (108
  // degrees), which puts the level a little above the globe's centre. A larger map y gives a
  // smaller v, so the first level is expected to have the largest offset and the last the
  // smallest; _drag and _update depend on that order.
  return (0.6f * PI * W - _levelMapY[index]) / H;
}

void MapMenu::_updateLevelBtnsPos() {
  const Vec2 centre = MAP_GLOBE_POS;
  const float s = MAP_GLOBE_SCALE;
  for (size_t i = 0; i < _levelButtons.size(); ++i) {
    LevelEntryButton* button = _levelButtons[i].get();
    // Turns the offset and the level's map y into an angle on the globe's visible half: 0 is the
    // bottom edge, PI / 2 the middle and PI the top edge.
    const float angle = (_offsetV * H + _levelMapY[i]) / W;
    if (angle > PI || angle < 0) {
      // A button beyond the edge leaves the scene but stays in _levelButtons; _nudgeLockedLevelAt
      // tells such buttons by their missing parent.
      button->detachFromParent();
      continue;
    }
    button->attachToParent();
    Sprite* sprite = button->getSprite();
    // Projects the angle onto the screen, so buttons crowd together near the edges. At PI / 2 the
    // cosine is 0 and the button lies at the globe's centre height.
    sprite->setPositionY(centre.y - (W / 2) * s * std::cos(angle));
    // Full size at the middle and half size at either edge: angle 0 gives sin(PI / 2 - PI / 3) =
    // 0.5. Opacity falls faster, from 255 at the middle to 127 at 30 degrees.
    sprite->setScale(std::sin((angle - PI / 2) / 1.5f + PI / 2));
    sprite->setOpacity(static_cast<uint8_t>(std::floor(255.0f * std::sin(angle))));
  }
}

void MapMenu::_updateLevelBtnsState() {
  // The latest id serves as an index from 0 and as the number of passed levels. With 3, buttons 0
  // to 2 are passed, 3 is current and the rest are locked. The star list needs an entry for each
  // passed level.
  const int latest = player()->getLatestLevelId();
  for (size_t i = 0; i < _levelButtons.size(); ++i) {
    const int index = static_cast<int>(i);
    LevelEntryButton* button = _levelButtons[i].get();
    if (index < latest) {
      button->setStatus(LevelEntryButton::STATUS_PASSED);
      button->setStars(player()->getLevelStars()[i]);
    } else if (index == latest) {
      button->setStatus(LevelEntryButton::STATUS_CURRENT);
    } else {
      button->setStatus(LevelEntryButton::STATUS_LOCKED);
    }
  }
}

// Applies both offsets at once with no easing. _targetV is left alone, so a caller that wants the
// map to stay there sets it too, as the constructor does.
void MapMenu::setMapOffset(float u, float v) {
  _offsetU = u;
  _offsetV = v;
  for (SphereShaderNode* globe : {_skyGlobe.get(), _mapGlobe.get()}) {
    if (!globe) continue;
    globe->setOffsetU(u);
    globe->setOffsetV(v);
  }
  _updateLevelBtnsPos();
}

void MapMenu::setMapOffsetU(float u) {
  _offsetU = u;
  for (SphereShaderNode* globe : {_skyGlobe.get(), _mapGlobe.get()})
    if (globe) globe->setOffsetU(u);
  _updateLevelBtnsPos();
}

void MapMenu::setMapOffsetV(float v) {
  _offsetV = v;
  for (SphereShaderNode* globe : {_skyGlobe.get(), _mapGlobe.get()})
    if (globe) globe->setOffsetV(v);
  _updateLevelBtnsPos();
}

Vec2 MapMenu::getGasDisplayPosition() const { return LayoutUtil::worldPosition(_energyIcon.get()); }

void MapMenu::_onLevelTapped(int index, const Vec2& where) {
  // The last entry opens its dialog whatever the player's progress: with 10 levels that is index
  // 9. This test comes first, so energy plays no part in it.
  if (index + 1 == static_cast<int>(levels()->getLevelAmount())) {
    showDialog(DialogManager::LAST_LEVEL_DIALOG, where);
    return;
  }
  // Only the current level asks for energy here; a passed level can be entered again with none.
  if (index == player()->getLatestLevelId() && player()->getEnergy() < 1) {
    showDialog(DialogManager::RECOVER_GAS_DIALOG, where);
    return;
  }
  // The level is stored before the state switch because the switch itself carries no level.
  levels()->setLevelIdToLoad(static_cast<unsigned>(index));
  Singleton<FSMManager>::getInstance()->getFSM("menu")->switchToState("gaming", false);
}

void MapMenu::_onTouchesBegan(const std::vector<Touch*>& touches) {
  // One finger steers the map: while it is down, further touches are ignored, and its id picks it
  // out of later events.
  if (_dragging || touches.empty()) return;
  Touch* touch = touches.front();
  _dragging = true;
  _dragTouchId = touch->getID();
  _dragStart = _dragLast = touch->getLocation();
  _dragStartV = _mapGlobe ? _mapGlobe->getOffsetV() : _offsetV;
}

void MapMenu::_drag(const Vec2& location) {
  // Computed from where the drag began rather than added up step by step, so the damping below
  // applies once to the whole overshoot. With a limit of 1.0, a raw target of 1.2 and a damping of
  // 0.5, the result is 1.1.
  _targetV = _dragStartV + (location.y - _dragStart.y) * DRAG_FACTOR;
  if (_targetV > _firstLevelV)
    _targetV = _firstLevelV + (_targetV - _firstLevelV) * OVERDRAG_DAMPING;
  else if (_targetV < _lastLevelV)
    _targetV = _lastLevelV - (_lastLevelV - _targetV) * OVERDRAG_DAMPING;
  _rolling = true;
  _dragLast = location;
}

void MapMenu::_onTouchesMoved(const std::vector<Touch*>& touches) {
  if (!_dragging) return;
  for (Touch* touch : touches)
    if (touch->getID() == _dragTouchId) _drag(touch->getLocation());
}

void MapMenu::_onTouchesEnded(const std::vector<Touch*>& touches) {
  if (!_dragging) return;
  for (Touch* touch : touches) {
    if (touch->getID() != _dragTouchId) continue;
    _drag(touch->getLocation());
    _dragging = false;
    // Compares only the start and end points, so a finger that wanders and comes back still counts
    // as a tap.
    if (_dragStart.distance(touch->getLocation()) <= TAP_SLOP) _nudgeLockedLevelAt(touch->getLocation());
    return;
  }
}

// Locked levels take no touches (a drag may start on them); a tap on one
// only wobbles it.
void MapMenu::_nudgeLockedLevelAt(const Vec2& location) {
  for (auto& button : _levelButtons) {
    Sprite* sprite = button->getSprite();
    // Skips levels that answer taps themselves and those turned out of sight, whose sprites have
    // no parent. At most one button wobbles, the first one hit.
    if (button->getStatus() != LevelEntryButton::STATUS_LOCKED || !sprite->getParent()) continue;
    if (!LayoutUtil::isPointInside(sprite, location)) continue;
    button->nudge();
    return;
  }
}

// A cancelled touch must also clear _dragging, or the map would ignore all later touches and never
// spring back.
void MapMenu::_onTouchesCancelled(const std::vector<Touch*>& touches) { _onTouchesEnded(touches); }

void MapMenu::_update(float dt) {
  // The spring waits until the finger is lifted, so it doesn't fight the drag. It moves the target
  // and not the map, which follows through the easing below.
  if (!_dragging) {
    if (_targetV > _firstLevelV) {
      // The proportional part shrinks as the target nears the limit; the fixed minimum step
      // carries it across, so the spring comes to an end.
      _targetV -= (_targetV - _firstLevelV) * dt * SPRING_RATE + SPRING_MIN_STEP;
      _rolling = true;
    } else if (_targetV < _lastLevelV) {
      _targetV += (_lastLevelV - _targetV) * dt * SPRING_RATE + SPRING_MIN_STEP;
      _rolling = true;
    }
  }
  if (_rolling) {
    // Covers a share of the remaining distance, so the map starts fast and slows down. Once a step
    // is smaller than REST_STEP the rolling stops, and the tiny gap still left is accepted.
    const float step = (_targetV - _offsetV) * dt * EASE_RATE;
    setMapOffsetV(_offsetV + step);
    if (std::fabs(step) < REST_STEP) _rolling = false;
  }
  // The remaining time changes without a property notification here, so the label is refreshed on
  // each update.
  if (player()->getEnergy() < MAX_ENERGY)
    _energyTimerLabel->setString(Util::getFormattedTime(player()->getRecoverTimeLeft()));
  else
    _energyTimerLabel->setString(text("Full"));
}

void MapMenu::_pulse(Node* icon) {
  // A second change during the 0.1 second pulse would otherwise start from a half-grown icon with
  // two actions running.
  icon->stopAllActions();
  icon->setScale(1.0f);
  icon->runAction(Sequence::create(
      {EaseOut::create(ScaleTo::create(0.05f, 1.5f), 2.0f), EaseOut::create(ScaleTo::create(0.05f, 1.0f), 2.0f)}));
}

void MapMenu::_updateEnergy(int value) {
  // A negative value means "read it from the player record"; _updateGold and _updateStars follow
  // the same rule.
  const int energy = value < 0 ? player()->getEnergy() : value;
  _energyCountLabel->setString(std::to_string(energy));
  _pulse(_energyIcon.get());
  if (energy >= MAX_ENERGY) _energyTimerLabel->setString(text("Full"));
}

void MapMenu::_updateGold(int value) {
  _goldLabel->setString(std::to_string(value < 0 ? player()->getGold() : value));
  _pulse(_goldIcon.get());
}

void MapMenu::_updateStars(int value) {
  _starsLabel->setString(std::to_string(value < 0 ? player()->getStars() : value));
  _pulse(_starIcon.get());
}

// The passed number is ignored and the current value is read from the record instead. Names not
// listed here change nothing.
void MapMenu::onPropertyChanged(const std::string& name, int) {
  if (name == "energy")
    _updateEnergy(-1);
  else if (name == "gold")
    _updateGold(-1);
  else if (name == "stars")
    _updateStars(-1);
}

void MapMenu::onShow() {
  MenuObject::onShow();
  Singleton<Audio>::getInstance()->playMapBGM();
  _sprite->schedule([this](float dt) { _update(dt); }, 0.0f, UPDATE_KEY);
  _updateLevelBtnsState();
  _updateEnergy(-1);
  _updateGold(-1);
  _updateStars(-1);
  // Sets only the target, so the map glides from its last position to the player's current level.
  _targetV = _getLevelBtnOffsetV(player()->getLatestLevelId());
  _rolling = true;
}

void MapMenu::onHide() {
  MenuObject::onHide();
  Singleton<Audio>::getInstance()->pauseBGM();
  // Without updates a roll under way freezes, and _offsetV stays where it was until the next
  // onShow.
  _sprite->unschedule(UPDATE_KEY);
}

// Brings the level states and stars up to date and rolls to the latest level, without touching
// music, schedule, gold or energy. The roll itself runs only while the update callback is
// scheduled.
void MapMenu::refreshLevelBtns() {
  _updateLevelBtnsState();
  _updateStars(-1);
  _targetV = _getLevelBtnOffsetV(player()->getLatestLevelId());
  _rolling = true;
}
