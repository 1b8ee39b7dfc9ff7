#include "match/HudPropButton.h"

#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/PropAssist.h"
#include "match/GameLevel.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"

namespace {
// Read on the cars and the light sky alike: white letters with a dark plum rim.
void styleHudText(engine::Label* label, int rim) {
  label->setTextColor(engine::Color4B{255, 255, 255, 255});
  label->enableOutline(engine::Color4B{58, 24, 92, 255}, rim);
}
}  // namespace

HudPropButton::HudPropButton(const std::string& propName, const std::string& frameName, engine::Node* parent,
                             Stock stock)
    : ShrinkButton(frameName, parent), _propName(propName), _stock(std::move(stock)) {
  const engine::Size size = _sprite->getContentSize();
  _numberLabel = engine::Label::create("", "Verdana-Bold", 40, engine::Size{0, 0}, engine::TextHAlignment::CENTER,
                                       engine::TextVAlignment::CENTER);
  _numberLabel->setPosition(engine::Vec2{0.95f * size.width, 0.05f * size.height});
  styleHudText(_numberLabel.get(), 4);
  _sprite->addChild(_numberLabel.get());
  _selectMark = engine::Label::create("V", "Verdana-Bold", 60, engine::Size{0, 0}, engine::TextHAlignment::CENTER,
                                      engine::TextVAlignment::CENTER);
  _selectMark->setPosition(engine::Vec2{0.5f * size.width, 1.3f * size.height});
  styleHudText(_selectMark.get(), 4);
  _sprite->addChild(_selectMark.get());
  select(false);
  Singleton<Player>::getInstance()->addPropListener(this);
  update();
  addUpCallback("shrinkCallback", [this](bool inside) {
    if (inside) press();
  });
}

HudPropButton::~HudPropButton() {
  // The HUD can outlive the record when the game ends.
  if (Player* record = Singleton<Player>::getInstanceIfExists()) record->removePropListener(this);
}

void HudPropButton::_setNumber(int n) {
  if (n < 0) return;
  _number = n;
  _numberLabel->setString(n == 0 ? std::string("+") : std::to_string(n));
}

void HudPropButton::update() {
  _setNumber(_stock.count ? _stock.count(_propName) : Singleton<Player>::getInstance()->getPropNum(_propName));
}

void HudPropButton::onPropNumChanged(const std::string& name, int count) {
  if (name == _propName) _setNumber(count);
}

void HudPropButton::select(bool selected) {
  if (_selected && !selected) {
    if (_stock.endSelectingCell)
      _stock.endSelectingCell();
    else
      Singleton<PropAssist>::getInstance()->endSelectingCell();
  }
  _selected = selected;
  _selectMark->setVisible(selected);
}

bool HudPropButton::press() {
  Singleton<Analytics>::getInstance()->onEvent("hud_prop_btn_click_" + _propName);
  update();
  if (_number == 0) {
    // None left: offer to buy some, with the match held meanwhile. A match
    // already held (the goal description popping in) stays held for whoever
    // held it.
    GameLevel* gl = GameLevel::getInstance();
    const bool heldAlready = gl->isPaused();
    gl->pause();
    auto release = [gl, heldAlready] {
      if (!heldAlready) gl->resume();
    };
    if (Dialog* d =
            Singleton<DialogManager>::getInstance()->show(DialogManager::PROP_PURCHASE_DIALOG, _touchUpPos, release))
      d->setSubject(_propName);
    else
      release();  // without a purchase dialog nothing will ever close: the match goes on
    return false;
  }
  if (!_useHandler || !_useHandler()) return false;
  if (_stock.takeUnit)
    _stock.takeUnit(_propName);
  else
    Singleton<Player>::getInstance()->decreasePropNum(_propName, 1, true);
  update();
  return true;
}
