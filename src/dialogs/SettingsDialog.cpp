/*
 * Offers six captioned buttons: three switches for music, sound and ads, and three that open
 * sharing, the sponsor dialog and the account dialog. The states of the switches live in Audio and
 * Player, not here; refreshOverlays reads them back and shows a forbid mark on whatever is off. It
 * runs on each show and after each switch made here. The panel has to be scaled before the buttons
 * are made, because _makeButton places them by the scaled size.
 */
#include "dialogs/SettingsDialog.h"

#include <algorithm>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/Share.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
// The mark is a child of the button and sits at the middle of its picture.
RefPtr<Sprite> addForbidOverlay(ShrinkButton* button) {
  RefPtr<Sprite> overlay = Sprite::createWithSpriteFrameName("forbid.png");
  Size size = button->getSprite()->getContentSize();
  overlay->setPosition(size.width * 0.5f, size.height * 0.5f);
  button->addChild(overlay.get());
  return overlay;
}
void report(const char* event) { Singleton<Analytics>::getInstance()->onEvent(event); }
}  // namespace

SettingsDialog::SettingsDialog() {
  _popStyle = POP_ZOOM;
  _background->setSpriteFrame("dialog_bg_middle.png");
  float s =
      LayoutUtil::limitWidth(_background.get(), 0.8f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  Size panel = _background->getContentSize();
  // The plate hangs on the dialog and not on the background, so the panel's scale is multiplied in
  // by hand here and for its width below.
  _titlePlate->setPosition(0, 0.45f * s * panel.height);
  float plateWidth = _titlePlate->getContentSize().width;
  if (plateWidth > 0) _titlePlate->setScale(0.7f * s * panel.width / plateWidth);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Settings"));

  _musicButton = _makeButton("btn_music.png", -0.25f, 0.2f, "Music");
  _soundButton = _makeButton("btn_sound.png", 0.0f, 0.2f, "Sound");
  _adsButton = _makeButton("btn_ads.png", 0.25f, 0.2f, "Ads");
  _shareButton = _makeButton("btn_share.png", -0.25f, -0.15f, "Share");
  _sponsorButton = _makeButton("btn_sponsor.png", 0.0f, -0.15f, "Sponsor");
  _accountButton = _makeButton("btn_account.png", 0.25f, -0.15f, "Account");
  // All six captions at one size: the largest at which the longest one fits.
  float captionSize = CAPTION_FONT_SIZE;
  // _makeButton has already fitted each caption on its own; if one came out at 30 and the rest
  // larger, all of them are set to 30.
  for (Label* caption : _captions) captionSize = std::min(captionSize, caption->getSystemFontSize());
  for (Label* caption : _captions) caption->setSystemFontSize(captionSize);
  _musicForbid = addForbidOverlay(_musicButton.get());
  _soundForbid = addForbidOverlay(_soundButton.get());
  _adsForbid = addForbidOverlay(_adsButton.get());

  _musicButton->addShrinkCallback("btn_music_callback", [this]() {
    report("setting_music_btn_click");
    auto* audio = Singleton<Audio>::getInstance();
    // Flips the state held by Audio, then reads it back for the mark, so the two cannot drift
    // apart.
    audio->enableBGM(!audio->isBGMEnabled(), true);
    refreshOverlays();
  });
  _soundButton->addShrinkCallback("btn_sound_callback", [this]() {
    report("setting_sound_btn_click");
    auto* audio = Singleton<Audio>::getInstance();
    audio->enableSoundEffect(!audio->isSoundEffectEnabled(), true);
    refreshOverlays();
  });
  _adsButton->addShrinkCallback("btn_ads_callback", [this]() {
    report("setting_ad_btn_click");
    _onAds();
  });
  _shareButton->addShrinkCallback("share_btn_callback", []() {
    report("setting_share_btn_click");
    Share::open(nullptr);
  });
  _sponsorButton->addShrinkCallback("sponsor_btn_callback", [this]() {
    report("setting_sponsor_btn_click");
    Singleton<DialogManager>::getInstance()->show(DialogManager::SPONSOR_DIALOG,
                                                  LayoutUtil::worldPosition(_sponsorButton->getSprite()), nullptr);
  });
  _accountButton->addShrinkCallback("account_up_callback", [this]() {
    report("setting_account_btn_click");
    Singleton<DialogManager>::getInstance()->show(DialogManager::ACCOUNT_DIALOG,
                                                  LayoutUtil::worldPosition(_accountButton->getSprite()), nullptr);
  });
}

SettingsDialog::~SettingsDialog() = default;

std::unique_ptr<ShrinkButton> SettingsDialog::_makeButton(const char* frame, float x, float y, const char* caption) {
  std::unique_ptr<ShrinkButton> button(new ShrinkButton(frame, this));
  // Buttons are children of the dialog, so they need the panel's visible size: 1000 wide at scale
  // 0.8 gives 800, and x = -0.25 lands at -200.
  Size panel(_background->getContentSize().width * _background->getScale(),
             _background->getContentSize().height * _background->getScale());
  button->setPosition(LayoutUtil::makePos(x, y, panel));
  Size size = button->getSprite()->getContentSize();
  RefPtr<Label> label = Label::create(Singleton<Localization>::getInstance()->getLocalizedString(caption), "Helvetica",
                                      CAPTION_FONT_SIZE, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setTextColor(PANEL_TEXT_COLOUR);
  // Neighbouring captions are a quarter of the panel apart: a long word is made
  // smaller rather than run into the next one.
  DialogText::fitWidth(label.get(), CAPTION_FONT_SIZE, panel.width * 0.25f - CAPTION_GAP);
  // Plain pointers, used by the constructor to even out the sizes; the button holds the label as
  // its child.
  _captions.push_back(label.get());
  // A negative height puts the caption under the picture: for one 100 high it is centred 20 below
  // the lower edge.
  label->setPosition(size.width * 0.5f, size.height * -0.2f);
  button->addChild(label.get());
  return button;
}

void SettingsDialog::_onAds() {
  auto* player = Singleton<Player>::getInstance();
  // Once ads are paid for, the button is a plain switch. Otherwise it changes no setting and leads
  // through an interstitial to the ads dialog.
  if (player->isAdPaid()) {
    player->setAdAllowed(!player->isAdAllowed());
    refreshOverlays();
    return;
  }
  // The position is taken now and copied into the callback, which therefore does not need this
  // dialog when it runs.
  Vec2 from = LayoutUtil::worldPosition(_adsButton->getSprite());
  DialogEnvironment::get().showInterstitial(
      [from]() { Singleton<DialogManager>::getInstance()->show(DialogManager::ADS_DIALOG, from, nullptr); });
}

void SettingsDialog::refreshOverlays() {
  auto* audio = Singleton<Audio>::getInstance();
  // The marks show the opposite of the settings: visible means switched off.
  _musicForbid->setVisible(!audio->isBGMEnabled());
  _soundForbid->setVisible(!audio->isSoundEffectEnabled());
  _adsForbid->setVisible(!Singleton<Player>::getInstance()->isAdAllowed());
}

void SettingsDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  // The settings may have changed since the last show, so the marks are not taken over from it.
  refreshOverlays();
}
