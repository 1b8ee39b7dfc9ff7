/*
 * Presents a won level's score and stars, and leaves the match through home, replay or next.
 * onShow() reads the score and star count, starts the score rolling and hides the pieces to be
 * animated. The pop-on callback registered in the constructor then runs _onPoppedIn(), which
 * brings in the title, fans out the side holders and lands the stars, using the count stored by
 * onShow(). Each button logs its event and hands its action to the interstitial step.
 */
#include "dialogs/WinDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/MenuSwitch.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/ScoreBoard.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogEnvironment.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
// Left, middle and right star places as fractions of the panel, the outer two tilted by 15
// degrees. _onPoppedIn() animates towards the same values.
const float HOLDER_X[3] = {0.3f, 0.5f, 0.7f};
const float HOLDER_Y[3] = {0.7f, 0.75f, 0.7f};
const float HOLDER_ROTATION[3] = {-15.0f, 0.0f, 15.0f};

// Leaves the finished match after the interstitial advertisement.
void leaveAfterAd(const char* event, std::function<void()> action) {
  // Logged before the advertisement is requested, so the press is recorded whatever follows.
  Singleton<Analytics>::getInstance()->onEvent(event);
  DialogEnvironment::get().showInterstitial(std::move(action));
}
}  // namespace

WinDialog::WinDialog() {
  _popStyle = POP_FROM_TOP;
  _modal = true;
  _background->setSpriteFrame("dialog_bg_middle.png");
  Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.45f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Win!"));

  auto makeButton = [&](const char* frame, float x, const char* name, const char* event, std::function<void()> action) {
    std::unique_ptr<ShrinkButton> button(new ShrinkButton(frame, _background.get()));
    button->setPosition(LayoutUtil::makePos(x, 0.2f, panel));
    // event and action are captured by value, because the callback runs after the constructor's
    // locals are gone.
    button->addUpCallback(name, [event, action](bool inside) {
      if (inside) leaveAfterAd(event, action);
    });
    return button;
  };
  _homeButton =
      makeButton("btn_back.png", 0.2f, "btn_home_callback", "win_home_btn_click", []() { MenuSwitch::toMap(); });
  _replayButton = makeButton("btn_replay.png", 0.5f, "btn_replay_callback", "win_replay_btn_click",
                             []() { GameLevel::getInstance()->restart(); });
  _nextButton = makeButton("btn_resume.png", 0.8f, "btn_resume_callback", "win_next_btn_click",
                           []() { GameLevel::getInstance()->startNextLevel(); });

  for (int i = 0; i < 3; ++i) {
    _holders[i] = Node::create();
    // Cascading lets one opacity on the holder hide or fade its base, star and shine together.
    _holders[i]->setCascadeOpacityEnabled(true);
    _holders[i]->setPosition(LayoutUtil::makePos(HOLDER_X[i], HOLDER_Y[i], panel));
    _holders[i]->setRotation(HOLDER_ROTATION[i]);
    _background->addChild(_holders[i].get());
    _bases[i] = Sprite::createWithSpriteFrameName("star_base.png");
    _starSprites[i] = Sprite::createWithSpriteFrameName("star.png");
    _starSprites[i]->setOpacity(0);
    _shines[i] = Sprite::createWithSpriteFrameName("hud_star_shine.png");
    _holders[i]->addChild(_bases[i].get());
    _holders[i]->addChild(_starSprites[i].get());
    _holders[i]->addChild(_shines[i].get());
  }

  RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName("score_frame.png");
  frame->setPosition(LayoutUtil::makePos(0.5f, 0.5f, panel));
  _background->addChild(frame.get());
  _scoreBoard =
      ScoreBoard::createWithSystemFont("Helvetica", 40, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _scoreBoard->_prefix = Singleton<Localization>::getInstance()->getLocalizedString("SCORE") + ": ";
  _scoreBoard->setPosition(LayoutUtil::makePos(0.5f, 0.5f, panel));
  _background->addChild(_scoreBoard.get());

  setPopOnCallback([this]() { _onPoppedIn(); }, false);
}

WinDialog::~WinDialog() = default;

void WinDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  Singleton<Audio>::getInstance()->playWin();
  auto* level = GameLevel::getInstance();
  _scoreBoard->setDuration(1.0f);
  _scoreBoard->setScore(level->getScore());
  _scoreBoard->play();
  // _onPoppedIn() works from this count, so it must be stored before the dialog has popped in.
  _stars = level->getStarAmount();
  for (int i = 0; i < 3; ++i) {
    // Actions left from an earlier show would otherwise keep changing the stars after this reset.
    _starSprites[i]->stopAllActions();
    _shines[i]->stopAllActions();
    _starSprites[i]->setOpacity(0);
    _shines[i]->setOpacity(0);
  }
  _titlePlate->stopAllActions();
  _titlePlate->setOpacity(0);
  // Starts large and unseen; _onPoppedIn() shrinks it back to the constructor's 0.9.
  _titlePlate->setScale(3.0f);
  _holders[0]->setOpacity(0);
  _holders[2]->setOpacity(0);
}

void WinDialog::_onPoppedIn() {
  _titlePlate->runAction(
      Spawn::create({EaseExponentialOut::create(ScaleTo::create(0.3f, 0.9f)), FadeIn::create(0.3f)}));
  Vec2 middle = _holders[1]->getPosition();
  Size panel = _background->getContentSize();
  for (int side : {0, 2}) {
    Node* holder = _holders[side].get();
    Vec2 place = LayoutUtil::makePos(HOLDER_X[side], HOLDER_Y[side], panel);
    holder->stopAllActions();
    // Without stars the side holders appear in place at once. Otherwise they start stacked on the
    // middle one and fan out from 0.5 to 1.0 s, before the first star at 1.5 s.
    if (_stars == 0) {
      holder->setPosition(place);
      holder->setRotation(HOLDER_ROTATION[side]);
      holder->setOpacity(255);
      continue;
    }
    holder->setPosition(middle);
    holder->setRotation(0);
    holder->runAction(
        Sequence::create({DelayTime::create(0.5f),
                          Spawn::create({FadeIn::create(0.25f),
                                         EaseExponentialOut::create(RotateTo::create(0.5f, HOLDER_ROTATION[side])),
                                         EaseExponentialOut::create(MoveTo::create(0.5f, place))})}));
  }
  // Stars start at 1.5, 2.1 and 2.7 s. The bound of 3 keeps a larger count inside the arrays.
  for (int i = 0; i < _stars && i < 3; ++i) {
    Sprite* star = _starSprites[i].get();
    Sprite* shine = _shines[i].get();
    star->setScale(3.0f);
    star->setOpacity(0);
    star->runAction(Sequence::create(
        {DelayTime::create(FIRST_STAR_DELAY + STAR_INTERVAL * i),
         CallFunc::create([]() { Singleton<Audio>::getInstance()->playWinStar(); }),
         Spawn::create({ScaleTo::create(0.25f, 1.0f), FadeIn::create(0.25f)}), CallFunc::create([shine]() {
           // Once the star has landed, 0.25 s after its start, the shine flashes and fades while
           // turning.
           shine->setOpacity(255);
           shine->runAction(Spawn::create({FadeOut::create(0.6f), RotateBy::create(0.6f, 90.0f)}));
         })}));
  }
}
