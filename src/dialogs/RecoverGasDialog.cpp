/*
 * Shows the gas level and a recovery timer, and lets the player use or buy refills. The fixed
 * labels are built once, while the three buttons are made anew in onShow and destroyed after the
 * dialog has popped off. A press either opens the purchase dialog or flies the refill's picture,
 * uses the refill and then takes it off the stock. Listeners on the player keep the level and the
 * counts up to date, and a scheduled callback renews the timer while the dialog is shown.
 */
#include "dialogs/RecoverGasDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Util.h"
#include "dialogs/GasFlight.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
const float BUTTON_X[3] = {-0.3f, 0.0f, 0.3f};
const float BUTTON_Y = -0.2f;
const Color4B COUNT_OUTLINE(110, 60, 30, 255);

Player* player() { return Singleton<Player>::getInstance(); }
Localization* texts() { return Singleton<Localization>::getInstance(); }
// None owned reads "+", since a press then leads to buying; 7 owned reads "7".
std::string countText(int count) { return count < 1 ? "+" : std::to_string(count); }

// An anchor at x = 0 also aligns the text to the left, so it grows to the right from its position;
// other anchors centre it.
RefPtr<Label> panelLabel(const std::string& text, float size, const Vec2& anchor) {
  RefPtr<Label> label =
      Label::create(text, "Verdana-Bold", size, Size(0, 0),
                    anchor.x == 0 ? TextHAlignment::LEFT : TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(anchor);
  label->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  return label;
}
}  // namespace

RecoverGasDialog::RecoverGasDialog() {
  _popStyle = POP_ZOOM;
  _background->setSpriteFrame("dialog_bg_middle.png");
  _panelScale =
      LayoutUtil::limitWidth(_background.get(), 0.8f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  // This is the unscaled size. Children of the background are placed with it because they shrink
  // along with their parent; children of the dialog need it multiplied by _panelScale.
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(0, 0.5f * _panelScale * panel.height);  // on the panel's upper edge
  const float plateWidth = _titlePlate->getContentSize().width;
  // Makes the plate 0.7 of the visible panel width: with a panel of 1000 at scale 0.8 and a plate
  // of 700 the scale is 560 / 700 = 0.8. A plate without width is left alone to avoid dividing by
  // zero.
  if (plateWidth > 0) _titlePlate->setScale(0.7f * _panelScale * panel.width / plateWidth);
  setTitle(texts()->getLocalizedString("Gasoline"));

  RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName("player_energy.png");
  icon->setPosition(LayoutUtil::makePos(0.2f, 0.75f, panel));
  _background->addChild(icon.get());
  _gasLabel = panelLabel("5 / 5", 50, Vec2(0.5f, 0.5f));
  _gasLabel->setPosition(LayoutUtil::makePos(0.35f, 0.75f, panel));
  _background->addChild(_gasLabel.get());
  _timerLabel = panelLabel("", 40, Vec2(0, 0.5f));
  _timerLabel->setPosition(LayoutUtil::makePos(0.05f, 0.62f, panel));
  _background->addChild(_timerLabel.get());
  RefPtr<Label> hint = panelLabel(texts()->getLocalizedString("Use gasoline to fill up your cars"), 40, Vec2(0, 0.5f));
  DialogText::fitWidth(hint.get(), 40, panel.width * 0.9f);
  hint->setPosition(LayoutUtil::makePos(0.05f, 0.52f, panel));
  _background->addChild(hint.get());

  setPopOffCallback([this]() { _destroyGasButtons(); }, false);
  // The player keeps a pointer to this dialog from here on, so the destructor has to take both
  // registrations back.
  player()->addPropListener(this);
  player()->addPropertyListener(this);
}

RecoverGasDialog::~RecoverGasDialog() {
  // A dialog still on the scene when the game ends outlives the record: it
  // must not make a new one just to leave it.
  if (Player* record = Singleton<Player>::getInstanceIfExists()) {
    record->removePropListener(this);
    record->removePropertyListener(this);
  }
  unschedule(SCHEDULE_KEY);
  _destroyGasButtons();
}

ShrinkButton* RecoverGasDialog::getGasButton(int index) const {
  return index >= 0 && index < 3 ? _gasButtons[index].get() : nullptr;
}

Label* RecoverGasDialog::getGasButtonLabel(int index) const {
  ShrinkButton* button = getGasButton(index);
  // The count is found by its tag among the sprite's children, so _createGasButton must set
  // COUNT_TAG on it.
  return button ? dynamic_cast<Label*>(button->getSprite()->getChildByTag(COUNT_TAG)) : nullptr;
}

void RecoverGasDialog::_destroyGasButtons() {
  for (auto& button : _gasButtons) button.reset();
}

std::unique_ptr<ShrinkButton> RecoverGasDialog::_createGasButton(const std::string& name, const Vec2& position) {
  std::unique_ptr<ShrinkButton> button(new ShrinkButton("item_bg.png", this));
  button->setScale(_panelScale);
  button->setPosition(position);
  Sprite* sprite = button->getSprite();
  sprite->setCascadeOpacityEnabled(true);
  const Size size = sprite->getContentSize();
  // A name missing from the catalogue still gives a button with a count, just without a picture.
  if (Prop* prop = Singleton<PropsManager>::getInstance()->getProp(name.c_str())) {
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(prop->getIcon());
    icon->setPosition(size.width * 0.5f, size.height * 0.5f);
    sprite->addChild(icon.get());
  }
  RefPtr<Label> count = Label::create(countText(player()->getPropNum(name)), "Verdana-Bold", 50, Size(0, 0),
                                      TextHAlignment::CENTER, TextVAlignment::CENTER);
  count->setAnchorPoint(Vec2(0.5f, 0.5f));
  count->enableOutline(COUNT_OUTLINE, 3);
  count->setTag(COUNT_TAG);
  count->setPosition(LayoutUtil::makePos(0.8f, 0.2f, size));
  sprite->addChild(count.get());
  return button;
}

void RecoverGasDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  _updateEnergy();
  // Buttons left from an earlier show go first; the new ones read the current counts.
  _destroyGasButtons();
  // The buttons are children of the dialog, not of the background, hence the scaled size.
  const Size panel = _background->getContentSize() * _panelScale;
  for (int i = 0; i < 3; ++i) {
    _gasButtons[i] = _createGasButton(GAS_NAMES[i], LayoutUtil::makePos(BUTTON_X[i], BUTTON_Y, panel));
    _gasButtons[i]->addUpCallback(std::string(GAS_NAMES[i]) + "_callback", [this, i](bool inside) {
      if (inside) _onGasButton(i);
    });
  }
  // Sets the text at once; the schedule with interval 0 then repeats it on each frame.
  _updateTimer();
  schedule([this](float) { _updateTimer(); }, 0.0f, SCHEDULE_KEY);
}

void RecoverGasDialog::onHide() {
  PopupDialog::onHide();
  unschedule(SCHEDULE_KEY);
}

void RecoverGasDialog::_onGasButton(int index) {
  if (_busy || index < 0 || index > 2 || !_gasButtons[index]) return;
  const std::string name = GAS_NAMES[index];
  Singleton<Analytics>::getInstance()->onEvent("recover_gas_btn_click_" + name);
  Sprite* sprite = _gasButtons[index]->getSprite();
  Prop* prop = Singleton<PropsManager>::getInstance()->getProp(name.c_str());
  // With none in stock, or no such prop, the press leads to the purchase dialog. It is shown first
  // and given its subject afterwards, if it could be opened.
  if (player()->getPropNum(name) < 1 || !prop) {
    Dialog* purchase = Singleton<DialogManager>::getInstance()->show(DialogManager::PROP_PURCHASE_DIALOG,
                                                                     LayoutUtil::worldPosition(sprite), nullptr);
    if (purchase) purchase->setSubject(name);
    return;
  }
  // Busy blocks further presses during the flight, so one refill cannot be started twice before it
  // is taken off the count.
  _busy = true;
  GasFlight::fly(LayoutUtil::worldPosition(sprite), prop->getIcon(), [this, prop]() {
    // The refill is used before it is counted off, so a use that returns false costs nothing. The
    // button's text is left to onPropNumChanged.
    if (prop->use(nullptr, nullptr)) player()->decreasePropNum(prop->getName(), 1, true);
    _busy = false;
  });
}

void RecoverGasDialog::_updateEnergy() {
  _gasLabel->setString(std::to_string(player()->getEnergy()) + " / " + std::to_string(Player::ENERGY_MAX));
}

std::string RecoverGasDialog::timerText(int energy, int secondsLeft) {
  // At full energy nothing is recovering, so the seconds are ignored and the label goes blank.
  if (energy >= Player::ENERGY_MAX) return "";
  const std::string time = Util::getFormattedTime(secondsLeft);
  // The time stands first in the Chinese sentence and last in the English one, so each is put
  // together separately.
  if (texts()->isChinese()) return time + "后恢复1点油量";
  return "A gas point will recover in " + time;
}

void RecoverGasDialog::_updateTimer() {
  _timerLabel->setString(timerText(player()->getEnergy(), player()->getRecoverTimeLeft()));
}

void RecoverGasDialog::onPropertyChanged(const std::string& property, int) {
  if (property == "energy") _updateEnergy();
}

void RecoverGasDialog::onPropNumChanged(const std::string& name, int count) {
  // Counts that change while hidden need no work here, as onShow builds the buttons with fresh
  // ones.
  if (!_shown) return;
  for (int i = 0; i < 3; ++i)
    if (name == GAS_NAMES[i])
      if (Label* label = getGasButtonLabel(i)) label->setString(countText(count));
}
