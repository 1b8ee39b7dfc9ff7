/*
 * Shows the current level target's description beside its icon. The constructor lays out an empty
 * label and icon once, and onShow fills them from GameLevel, so the target must be set before the
 * dialog is shown.
 */
#include "dialogs/LevelTargetDescDialog.h"

#include <algorithm>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/LevelTarget.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"

using namespace engine;

LevelTargetDescDialog::LevelTargetDescDialog() {
  _popStyle = POP_FROM_TOP;
  _background->setSpriteFrame("dialog_bg_small.png");
  Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.5f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Target"));

  // The text area stops short of the icon: a long description wraps (or gets
  // smaller) instead of running under it.
  const float iconLeft = panel.width * 0.85f - 0.5f * ICON_SIZE - ICON_GAP;
  // On a panel 600 wide the icon's side ends at 510 - 50 - 12 = 448, and less the left margin of
  // 36 the text gets 412. On one 700 wide 491 would be free, and DESC_WIDTH caps it at 430.
  const float width = std::min(DESC_WIDTH, iconLeft - panel.width * 0.06f);
  _descLabel = Label::create("", "Verdana-Bold", DESC_FONT_SIZE, Size(width, DESC_HEIGHT), TextHAlignment::LEFT,
                             TextVAlignment::CENTER);
  _descLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  _descLabel->setTextColor(PANEL_TEXT_COLOUR);
  _descLabel->setPosition(LayoutUtil::makePos(0.06f, 0.45f, panel));
  _background->addChild(_descLabel.get());
  _icon = Sprite::createWithSpriteFrameName("");
  _icon->setPosition(LayoutUtil::makePos(0.85f, 0.45f, panel));
  _background->addChild(_icon.get());
}

void LevelTargetDescDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  LevelTarget* target = GameLevel::getInstance()->getTarget();
  // Without a target the label and icon keep what they had.
  if (!target) return;
  _descLabel->setString(target->getDescription());
  DialogText::fitArea(_descLabel.get(), DESC_FONT_SIZE);
  _icon->setSpriteFrame(target->getIcon());
  // Drawn at 100 x 100 points whatever the icon's own size.
  engine::Size size = _icon->getContentSize();
  // An empty frame would divide by zero. The axes scale separately: an 80 x 50 icon gets 1.25 and
  // 2.0, so its proportions are not kept.
  if (size.width > 0 && size.height > 0) {
    _icon->setScaleX(ICON_SIZE / size.width);
    _icon->setScaleY(ICON_SIZE / size.height);
  }
}
