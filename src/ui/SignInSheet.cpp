/*
 * Asks for a name and a gender on a sheet over the running scene and hands the caller one answer:
 * the cleaned name with the gender, or nothing on cancel. show() keeps the single sheet in slot().
 * Typing and the gender button change _name or _female and then call _refresh() to redraw.
 * signIn() and cancel() meet in _finish(), which empties the slot and takes the sheet down before
 * it calls the answer, so the answer may open a new sheet.
 */
#include "ui/SignInSheet.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/PopupDialog.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
constexpr float TITLE_SIZE = 64.0f;
constexpr float FIELD_SIZE = 60.0f;
constexpr float CAPTION_SIZE = 46.0f;
const Color4B HINT_COLOUR(160, 130, 110, 255);

// Shared so that the sheet can go while one of its own buttons is calling:
// the last reference is dropped between frames.
std::shared_ptr<SignInSheet>& slot() {
  static std::shared_ptr<SignInSheet> s;
  return s;
}

std::string text(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }

RefPtr<Label> panelLabel(const std::string& caption, float size) {
  RefPtr<Label> label =
      Label::create(caption, "Verdana-Bold", size, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  return label;
}

// The last UTF-8 character of `s` removed.
void popCharacter(std::string& s) {
  if (s.empty()) return;
  // Steps back over continuation bytes, which have the form 10xxxxxx. For the bytes 61 C3 A9 it
  // moves from A9 to C3, and the erase leaves 61.
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}
}  // namespace

void SignInSheet::show(int platform, const SocialSdkDesktop::SignIn& last, SocialSdkDesktop::SignInAnswer answer) {
  // An open sheet is answered with nothing first, so its caller is not left waiting when the slot
  // is refilled.
  if (SignInSheet* up = current()) up->cancel();
  // The constructor adds its nodes to the running scene without a check, so the lack of one is
  // caught here and still answered.
  if (!Director::getInstance()->getRunningScene()) {
    GR_LOGE("sign-in sheet: no scene to show it on");
    if (answer) answer(std::nullopt);
    return;
  }
  slot().reset(new SignInSheet(platform, last, std::move(answer)));
}

SignInSheet* SignInSheet::current() { return slot().get(); }

SignInSheet::SignInSheet(int platform, const SocialSdkDesktop::SignIn& last, SocialSdkDesktop::SignInAnswer answer)
    : _answer(std::move(answer)), _name(last.name), _female(last.female) {
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  const Vec2 origin = director->getVisibleOrigin();

  // A dim veil over the whole screen that takes every touch the panel does not.
  // (The veil's own transparency must not reach the panel: they are siblings.)
  _root = Node::create();
  _root->setContentSize(visible);
  // With the root at the visible origin, its children can count from 0 to the visible size.
  _root->setPosition(origin);
  director->getRunningScene()->addChild(_root.get());
  RefPtr<LayerColor> veil = LayerColor::create(Color4B(0, 0, 0, 150), visible.width, visible.height);
  _root->addChild(veil.get());

  RefPtr<Sprite> panel = Sprite::createWithSpriteFrameName("dialog_bg_middle.png");
  panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  panel->setPosition(visible.width * 0.5f, visible.height * 0.55f);
  // At a visible width of 1000 a panel of 1600 is scaled by 0.5, while one of 700 keeps scale 1.
  // The parts below are laid out in the panel's unscaled size, as they shrink with it.
  LayoutUtil::limitWidth(panel.get(), 0.8f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  _root->addChild(panel.get());
  _panel = panel;
  const Size size = panel->getContentSize();

  RefPtr<Label> title =
      panelLabel(text(platform == SocialSdk::WECHAT ? "Sign in with Wechat" : "Sign in with Facebook"), TITLE_SIZE);
  title->setPosition(LayoutUtil::makePos(0.5f, 0.8f, size));
  DialogText::fitWidth(title.get(), TITLE_SIZE, size.width * 0.8f);
  panel->addChild(title.get());

  RefPtr<Sprite> box = Sprite::createWithSpriteFrameName("dialog_row.png");
  box->setAnchorPoint(Vec2(0.5f, 0.5f));
  box->setPosition(LayoutUtil::makePos(0.5f, 0.6f, size));
  if (box->getContentSize().width > 0) box->setScale(size.width * 0.78f / box->getContentSize().width);
  panel->addChild(box.get());
  _field = panelLabel("", FIELD_SIZE);
  _field->setPosition(LayoutUtil::makePos(0.5f, 0.6f, size));
  panel->addChild(_field.get());

  _genderButton.reset(new ShrinkButton("", panel.get()));
  // The button has no picture to take a size from, so the area to tap is set by hand.
  _genderButton->getSprite()->setContentSize(Size(size.width * 0.5f, CAPTION_SIZE * 1.6f));
  _genderButton->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
  _genderButton->setPosition(LayoutUtil::makePos(0.5f, 0.46f, size));
  _genderLabel = panelLabel("", CAPTION_SIZE);
  // Half of the button's size set above: 0.5 / 2 = 0.25 of the panel's width, and 1.6 / 2 = 0.8 of
  // the caption size.
  _genderLabel->setPosition(size.width * 0.25f, CAPTION_SIZE * 0.8f);
  _genderButton->getSprite()->addChild(_genderLabel.get());
  // Underlined, as the login screen's text buttons are.
  _genderLine = Sprite::createWithSpriteFrameName("text_underline.png");
  _genderLine->setAnchorPoint(Vec2(0.5f, 1.0f));
  _genderLabel->addChild(_genderLine.get());
  _genderButton->addUpCallback("gender_btn_up_callback", [this](bool inside) {
    if (inside) toggleGender();
  });

  auto captioned = [&](std::unique_ptr<ShrinkButton>& button, const char* frame, const char* caption, float x) {
    button.reset(new ShrinkButton(frame, panel.get()));
    button->setPosition(LayoutUtil::makePos(x, 0.3f, size));
    RefPtr<Label> label = panelLabel(text(caption), CAPTION_SIZE);
    const Size b = button->getSprite()->getContentSize();
    // The negative height puts the caption below the button's lower edge.
    label->setPosition(b.width * 0.5f, -CAPTION_SIZE * 0.6f);
    button->getSprite()->addChild(label.get());
  };
  captioned(_signInButton, "btn_yes.png", "Sign in", 0.3f);
  _signInButton->addUpCallback("sign_in_btn_up_callback", [this](bool inside) {
    if (inside) signIn();
  });
  captioned(_cancelButton, "btn_no.png", "Cancel", 0.7f);
  _cancelButton->addUpCallback("cancel_btn_up_callback", [this](bool inside) {
    if (inside) cancel();
  });

  EventDispatcher* events = director->getEventDispatcher();
  _touches = EventListenerTouchOneByOne::create();
  _touches->setSwallowTouches(true);
  _touches->onTouchBegan = [](Touch*, Event*) { return true; };
  events->addEventListenerWithSceneGraphPriority(_touches.get(), _root.get());
  _keys = EventListenerKeyboard::create();
  _keys->onTextEntered = [this](const std::string& typed, Event* e) {
    // Stopped here so that the typed text does not also reach listeners behind the sheet.
    e->stopPropagation();
    type(typed);
  };
  _keys->onKeyPressed = [this](KeyCode key, Event* e) {
    // Keys other than these two are not stopped and go on to other listeners.
    if (key == KeyCode::KEY_BACKSPACE) {
      e->stopPropagation();
      eraseLast();
    } else if (key == KeyCode::KEY_ENTER) {
      e->stopPropagation();
      signIn();
    }
  };
  events->addEventListenerWithSceneGraphPriority(_keys.get(), _root.get());
  // Needs the labels, the underline and the sign-in button, so it comes after all of them are
  // built.
  _refresh();
}

SignInSheet::~SignInSheet() {
  // A sheet that never went through _finish(), such as one still in the static slot at exit, is
  // taken down here, when the director may already be gone.
  if (Director* d = Director::getInstanceIfExists()) {
    d->getEventDispatcher()->removeEventListener(_touches.get());
    d->getEventDispatcher()->removeEventListener(_keys.get());
  }
  if (_root && _root->getParent()) _root->removeFromParent();
}

void SignInSheet::type(const std::string& typed) {
  // The checks run on a copy, so refused text leaves _name as it was.
  std::string next = _name;
  for (char c : typed) {
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control characters and accented letters would be lost.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) next += c;  // no control characters
  }
  // Text that is not valid UTF-8, or that would make the name too long, is
  // not taken.
  size_t chars = 0;
  for (size_t i = 0; i < next.size(); ++chars) {
    const unsigned char c = static_cast<unsigned char>(next[i]);
    // The lead byte tells the length: 0x41 gives 1, 0xC3 gives 2, 0xE4 gives 3 and 0xF0 gives 4. A
    // stray continuation byte such as 0xA9 gives 0 and is refused.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length test also keeps the loop below from reading past the end when the last character
    // is cut short.
    if (len == 0 || i + len > next.size()) return;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(next[i + k]) >> 6) != 2) return;
    }
    i += len;
  }
  // Counts characters, not bytes, so a two-byte letter uses up one place. Text that goes over the
  // limit is refused whole rather than cut.
  if (chars > SocialSdkDesktop::MAX_NAME_CHARS) return;
  _name = next;
  _refresh();
}

void SignInSheet::eraseLast() {
  popCharacter(_name);
  _refresh();
}

void SignInSheet::toggleGender() {
  _female = !_female;
  _refresh();
}

void SignInSheet::signIn() {
  // The dimmed button can still be pressed and the enter key comes here as well, so an empty name
  // is stopped at this point and the sheet stays open.
  if (SocialSdkDesktop::cleanName(_name).empty()) return;
  _finish(true);
}

void SignInSheet::cancel() { _finish(false); }

void SignInSheet::_refresh() {
  const bool empty = SocialSdkDesktop::cleanName(_name).empty();
  // The hint shows only when nothing at all is typed. A name that is not empty but cleans to
  // nothing is still shown with its cursor, while the sign-in button stays dim.
  _field->setString(empty && _name.empty() ? text("Your name") : _name + "|");
  _field->setTextColor(empty && _name.empty() ? HINT_COLOUR : PopupDialog::PANEL_TEXT_COLOUR);
  // Each fit starts from the full size, so the text grows back when characters are erased.
  DialogText::fitWidth(_field.get(), FIELD_SIZE, _panel->getContentSize().width * 0.72f);
  _genderLabel->setString(text(_female ? "Female" : "Male"));
  const Size label = _genderLabel->getContentSize();
  _genderLine->setPosition(label.width * 0.5f, 0);
  // Stretches the line to the caption: a label of 300 over a picture of 100 gives 3. An empty
  // picture is skipped to avoid dividing by zero.
  if (_genderLine->getContentSize().width > 0)
    _genderLine->setScaleX(label.width / _genderLine->getContentSize().width);
  _signInButton->getSprite()->setOpacity(empty ? 110 : 255);
}

void SignInSheet::_finish(bool signedIn) {
  // A second call finds the slot empty or holding another sheet, so the answer is given once.
  if (slot().get() != this) return;  // answered already
  // Once the slot is reset this reference keeps the sheet alive for the rest of the method.
  std::shared_ptr<SignInSheet> self = slot();
  slot().reset();
  if (Director* d = Director::getInstanceIfExists()) {
    d->getEventDispatcher()->removeEventListener(_touches.get());
    d->getEventDispatcher()->removeEventListener(_keys.get());
  }
  _root->removeFromParent();
  SocialSdkDesktop::SignInAnswer answer = std::move(_answer);
  std::optional<SocialSdkDesktop::SignIn> result;
  if (signedIn) result = SocialSdkDesktop::SignIn{SocialSdkDesktop::cleanName(_name), _female};
  // The empty task exists only for its captured reference: the sheet, with the button whose
  // callback may be running now, lives at least until the queue lets the task go.
  engine::MainThreadQueue::instance().post([self]() {});
  if (answer) answer(result);
}
