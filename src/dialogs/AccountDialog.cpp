/*
 * Lays out the account panel once, in the constructor, and fills in the picture and the name at
 * each show from the current player record. Both buttons report through callbacks registered under
 * fixed names, which the destructor uses to take them off again. Logout goes straight to the
 * player record. Reset only opens a warning, and the work is done in that warning's OK callback.
 */
#include "dialogs/AccountDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/WarningDialog.h"

using namespace engine;

namespace {
const char* const LOGOUT_CALLBACK = "btn_logout_callback";
const char* const RESET_CALLBACK = "btn_reset_callback";
const float BUTTON_FONT_SIZE = 50.0f;
// Used twice: the button is scaled by it and its caption by the inverse, so the caption is drawn
// at 0.6 x 1/0.6 = 1.
const float RESET_SCALE = 0.6f;

std::string localized(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }

RefPtr<Label> buttonLabel(const char* key) {
  RefPtr<Label> label = Label::create(localized(key), "Helvetica", BUTTON_FONT_SIZE, Size(0, 0), TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  return label;
}
}  // namespace

AccountDialog::AccountDialog() {
  _fadeOthers = false;
  _background->setSpriteFrame("dialog_bg_middle.png");
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.45f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(localized("Account"));

  // Kept for onShow, because the name that must fit into it is not known yet.
  _nameWidth = panel.width * 0.8f;
  _nameLabel = Label::create("", "Verdana-Bold", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _nameLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _nameLabel->setTextColor(PANEL_TEXT_COLOUR);
  _nameLabel->setPosition(LayoutUtil::makePos(0.0f, -0.1f, panel));
  addChild(_nameLabel.get());

  _logoutButton.reset(new ShrinkButton("btn_confirm.png", this));
  _logoutButton->setPosition(LayoutUtil::makePos(0.0f, -0.25f, panel));
  {
    const Size button = _logoutButton->getSprite()->getContentSize();
    RefPtr<Label> label = buttonLabel("Logout");
    // The caption is centred, so a limit of 85% leaves at least 7.5% of the button free on either
    // side.
    DialogText::fitWidth(label.get(), BUTTON_FONT_SIZE, button.width * 0.85f);
    label->setPosition(button.width * 0.5f, button.height * 0.5f);
    _logoutButton->addChild(label.get());
  }
  _logoutButton->addUpCallback(LOGOUT_CALLBACK, [this](bool inside) {
    if (inside) _onLogout();
  });

  _resetButton.reset(new ShrinkButton("btn_reset.png", this));
  _resetButton->setScale(RESET_SCALE);
  _resetButton->setPosition(LayoutUtil::makePos(-0.3f, 0.1f, panel));
  {
    // Under the picture, at the size of the other texts despite the button's scale.
    const Size button = _resetButton->getSprite()->getContentSize();
    RefPtr<Label> label = buttonLabel("Reset");
    label->setTextColor(PANEL_TEXT_COLOUR);
    // The limit can be given in panel units, because the scale set next cancels the button's own.
    DialogText::fitWidth(label.get(), BUTTON_FONT_SIZE, panel.width * 0.25f);
    label->setScale(1.0f / RESET_SCALE);
    // A negative height lies below the button's lower edge. For a button 100 high this is -30,
    // drawn 18 points below the edge at scale 0.6.
    label->setPosition(button.width * 0.5f, button.height * -0.3f);
    _resetButton->addChild(label.get());
  }
  _resetButton->addUpCallback(RESET_CALLBACK, [this](bool inside) {
    if (inside) _onReset();
  });
}

// The callbacks hold a bare pointer to this dialog, so they are taken off before it goes.
AccountDialog::~AccountDialog() {
  if (_logoutButton) _logoutButton->removeUpCallback(LOGOUT_CALLBACK);
  if (_resetButton) _resetButton->removeUpCallback(RESET_CALLBACK);
}

// The old picture leaves the dialog before its pointer is overwritten; otherwise it would stay on
// the panel under the new one.
void AccountDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  auto* player = Singleton<Player>::getInstance();

  // Built again at every show, so that it is always the current login's.
  if (_avatar) _avatar->removeFromParent();
  // A login without a picture of its own gets the stock frame.
  if (Texture2D* picture = player->getAvatar())
    _avatar = Sprite::createWithTexture(picture);
  else
    _avatar = Sprite::createWithSpriteFrameName("avatar.png");
  _avatar->setAnchorPoint(Vec2(0.5f, 0.5f));
  const Size size = _avatar->getContentSize();
  // An empty picture keeps its scale, which avoids a division by zero. The axes are scaled apart,
  // so proportions are not kept: 460 x 115 gets scales 0.5 and 2 and fills 230 x 230.
  if (size.width > 0 && size.height > 0) {
    _avatar->setScaleX(AVATAR_SIZE / size.width);
    _avatar->setScaleY(AVATAR_SIZE / size.height);
  }
  _avatar->setPosition(LayoutUtil::makePos(0.0f, 0.15f, _background->getContentSize()));
  addChild(_avatar.get());

  std::string name = player->getNick();
  if (player->getLoginType() == 1) name += " " + localized("(Facebook)");
  if (player->getLoginType() == 2) name += " " + localized("(Wechat)");
  _nameLabel->setString(name);
  // Fitted after the login's suffix is added, so that the limit covers the whole text.
  DialogText::fitWidth(_nameLabel.get(), 50, _nameWidth);
}

// The event is sent while the login is still current, and nothing here touches the dialog after
// logout().
void AccountDialog::_onLogout() {
  Singleton<Analytics>::getInstance()->onEvent("account_logout_btn_click");
  // Back to the login screen; the state switch closes every dialog.
  Singleton<Player>::getInstance()->logout();
}

void AccountDialog::_onReset() {
  auto* dialogs = Singleton<DialogManager>::getInstance();
  auto* warning = dynamic_cast<WarningDialog*>(dialogs->show(
      DialogManager::RESET_WARNING_DIALOG, LayoutUtil::worldPosition(_resetButton->getSprite()), nullptr));
  // Without a warning on screen there is nobody to confirm, so nothing is reset.
  if (!warning) return;
  // The callback captures nothing, so it does not depend on this dialog still being there when OK
  // is pressed.
  warning->setOkCallback([]() {
    Singleton<Analytics>::getInstance()->onEvent("account_reset_btn_click");
    Singleton<Player>::getInstance()->resetLevels();
    // The levels are reset first, so that the map redraws its buttons from the new state. The cast
    // gives null when there is no map menu, and then this step is skipped.
    if (auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP)))
      map->refreshLevelBtns();
    Singleton<DialogManager>::getInstance()->closeAll();
  });
  // Declining only closes the warning.
  warning->setNoCallback(nullptr);
}
