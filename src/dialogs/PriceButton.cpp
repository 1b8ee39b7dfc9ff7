/*
 * Dresses a button's sprite with an optional diamond and an outlined label, and makes plain labels
 * for the light panels.
 */
#include "dialogs/PriceButton.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/ButtonObject.h"
#include "ui/LayoutUtil.h"
#include "ui/PopupDialog.h"

using namespace engine;

namespace PriceButton {
// The label starts empty; the caller writes the price through the returned reference. The sprite
// also holds it as a child, so it scales and moves with the button.
RefPtr<Label> decorate(ButtonObject* button, float fontSize, float iconScale) {
  Sprite* sprite = button->getSprite();
  const Size size = sprite->getContentSize();
  if (iconScale > 0) {
    RefPtr<Sprite> diamond = Sprite::createWithSpriteFrameName("player_gold.png");
    diamond->setScale(iconScale);
    diamond->setPosition(LayoutUtil::makePos(0.3f, 0.5f, size));
    sprite->addChild(diamond.get());
  }
  RefPtr<Label> label =
      Label::create("", "Helvetica", fontSize, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  // The same test as for the diamond: the text moves right only when there is an icon to clear.
  label->setPosition(LayoutUtil::makePos(iconScale > 0 ? 0.6f : 0.5f, 0.5f, size));
  styleOnButton(label.get());
  sprite->addChild(label.get());
  return label;
}

RefPtr<Label> panelText(const std::string& text, const char* font, float size, const Size& area,
                        TextHAlignment hAlign) {
  // Aligned to the top, so a short text starts at the upper edge of `area`.
  RefPtr<Label> label = Label::create(text, font, size, area, hAlign, TextVAlignment::TOP);
  label->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  return label;
}

void styleOnButton(Label* label) {
  label->setTextColor(Color4B(255, 255, 255, 255));
  label->enableOutline(Color4B(30, 90, 30, 255), 3);
}
}  // namespace PriceButton
