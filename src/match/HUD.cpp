/*
 * Builds the score, goal, moves and prop display of a match once in init() and keeps it in step
 * with GameLevel and its LevelTarget. Between levels reset() clears the shown values and detaches
 * the tree, and show() attaches it again and rebuilds the prop buttons. update() then steps the
 * animations, lets updateBar() start new ones, begins the award mode when the goal allows it and
 * rewrites the texts that changed. The star count and the award decision also work when init() was
 * not called, so a match without a picture still ends. Prop buttons reach the stock and the cell
 * pick through hooks.
 */
#include "match/HUD.h"

#include <algorithm>

#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "items/PropsManager.h"
#include "match/EffectPool.h"
#include "match/GameLevel.h"
#include "match/HudPropButton.h"
#include "match/LevelTarget.h"
#include "match/MatchSupport.h"
#include "match/Tutorial.h"
#include "match/TutorialTileLayer.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/ShrinkButton.h"

namespace {
constexpr float DESIGN_W = 1228.0f;
constexpr float DESIGN_H = 2048.0f;

// Scales each axis on its own, so the proportions may change: a 50 by 200 sprite fitted to 100 by
// 100 gets scales 2 and 0.5. An axis without content size keeps its scale, which avoids dividing
// by zero.
void scaleToSize(engine::Node* n, float w, float h) {
  const engine::Size cs = n->getContentSize();
  if (cs.width > 0) n->setScaleX(w / cs.width);
  if (cs.height > 0) n->setScaleY(h / cs.height);
}

// For the slide-in words, having a parent is the only record that they are showing. A word still
// fading out counts as attached until its removal at the end of the fade.
bool isAttached(const engine::Node* n) { return n && n->getParent() != nullptr; }

// The HUD's texts sit on a light sky, on the goal plate and on the cars: white
// letters with a dark plum rim (the colour of the bars) read on all of them.
const engine::Color4B HUD_TEXT{255, 255, 255, 255};
const engine::Color4B HUD_RIM{58, 24, 92, 255};

void styleHudText(engine::Label* label, int rim) {
  label->setTextColor(HUD_TEXT);
  label->enableOutline(HUD_RIM, rim);
}

// The slide-in words (praise, the victory, the shuffle notice) cross the light
// sky and clouds: golden, with a heavy rim and a drop shadow, so they stand out.
const engine::Color4B SLIDE_IN_TEXT{255, 214, 64, 255};
void styleSlideInText(engine::Label* label) {
  label->setTextColor(SLIDE_IN_TEXT);
  label->enableOutline(HUD_RIM, 8);
  label->enableShadow(engine::Color4B{30, 10, 50, 160}, engine::Vec2{0, -7});
}
}  // namespace

HUD* HUD::getInstance() { return Singleton<HUD>::getInstance(); }

// Each phrase carries its own font size, which showCheerUp() applies together with the text, so
// long phrases can be set smaller: "Great!" at 100, "Unbelievable!" at 80.
HUD::HUD() {
  _cheerUps = {{"Awesome!", 90},      {"Great!", 100},    {"Cool!", 100},  {"Incredible!", 90},
               {"Unbelievable!", 80}, {"Wonderful!", 90}, {"Amazing!", 90}};
  _cheerUpsChinese = {{"厉害了，老司机！", 80}, {"牛B！", 100},   {"您这是要上天啊！", 80},
                      {"厉害了，我的哥！", 80}, {"6!6!6!", 90},   {"叼！叼！叼!", 90},
                      {"碉爆了!", 100},         {"厉害了!", 100}, {"好厉害啊!", 90}};
}

HUD::~HUD() = default;

// Turns fractions of the visible area into a stage position. With an origin of (0, 100) and a
// visible size of 1000 by 1800, (0.5, 0.9) gives (500, 1720).
engine::Vec2 HUD::_pos(float fx, float fy) const {
  engine::Director* d = engine::Director::getInstance();
  const engine::Vec2 o = d->getVisibleOrigin();
  const engine::Size s = d->getVisibleSize();
  return engine::Vec2{o.x + fx * s.width, o.y + fy * s.height};
}

// Works on the fixed design size and ignores the visible origin, unlike _pos(): (0.67, 0.8) gives
// about (823, 1638) on every screen.
engine::Vec2 HUD::_designPos(float fx, float fy) const { return engine::Vec2{fx * DESIGN_W, fy * DESIGN_H}; }

void HUD::init() {
  // The nodes are made once and reused by every level, so a second call must not build them again.
  if (_inited) return;
  _inited = true;
  using engine::Label;
  using engine::Sprite;
  _root = engine::Node::create();

  // Score bar with its star marks.
  auto scoreGroup = engine::Node::create();
  scoreGroup->setPosition(_pos(0.2f, 0.9f));
  auto scoreBase = Sprite::createWithSpriteFrameName("hud_progress_bar.png");
  scoreGroup->addChild(scoreBase);
  _scoreBar = engine::ProgressTimer::create(Sprite::createWithSpriteFrameName("hud_score_bar_scale.png").get());
  _scoreBar->setType(engine::ProgressTimer::Type::BAR);
  // With the midpoint at the left edge and change along x only, the bar fills from left to right
  // at its full height.
  _scoreBar->setMidpoint(engine::Vec2{0, 0});
  _scoreBar->setBarChangeRate(engine::Vec2{1, 0});
  _scoreBar->setPercentage(0.0f);
  scoreGroup->addChild(_scoreBar);
  _barWidth = scoreBase->getContentSize().width;
  for (int i = 0; i < 3; ++i) {
    _starMarks[i] = Sprite::createWithSpriteFrameName("hud_star_blank.png");
    // The marks are given as fractions from the bar's left end, while children are placed from its
    // centre, hence the half taken off: 0.5 lands in the middle and 0.75 a quarter of the width to
    // the right. barFraction() uses the same marks, so the fill and the stars share one scale.
    _starMarks[i]->setPosition(engine::Vec2{(_starMarkPos[i] - 0.5f) * _barWidth, 0.0f});
    scoreGroup->addChild(_starMarks[i]);
  }
  _root->addChild(scoreGroup);

  _scoreLabel =
      Label::create(matchText("SCORE") + ": 0", "Helvetica", 40, engine::Size{0, 0}, engine::TextHAlignment::LEFT);
  _scoreLabel->setPosition(_pos(0.2f, 0.87f));
  styleHudText(_scoreLabel.get(), 3);
  _root->addChild(_scoreLabel);
  _limitLabel =
      Label::create(matchText("MOVES") + ": 0", "Verdana-Bold", 60, engine::Size{0, 0}, engine::TextHAlignment::LEFT);
  _limitLabel->setPosition(_pos(0.2f, 0.8f));
  styleHudText(_limitLabel.get(), 4);
  _root->addChild(_limitLabel);

  _targetNode = engine::Node::create();
  _targetNode->setPosition(_pos(0.5f, 0.9f));
  // Opacity set on this node reaches the plate and the icon only through the cascade; without it,
  // setting 0 below would leave both visible.
  _targetNode->setCascadeOpacityEnabled(true);
  _targetNode->addChild(Sprite::createWithSpriteFrameName("hud_target_base.png"));
  _targetIcon = Sprite::createWithSpriteFrameName("hud_star.png");
  scaleToSize(_targetIcon.get(), 100, 100);
  _targetNode->addChild(_targetIcon);
  _targetNode->setOpacity(0);
  _root->addChild(_targetNode);
  // The level line hangs just below the goal plate once the goal is shown;
  // drawn after the plate, it stays readable where the two meet.
  _levelLabel = Label::create("Level:00", "Verdana-Bold", 40, engine::Size{0, 0}, engine::TextHAlignment::CENTER);
  _levelLabel->setPosition(_pos(0.5f, 0.9f));
  styleHudText(_levelLabel.get(), 3);
  _root->addChild(_levelLabel);

  auto goalGroup = engine::Node::create();
  goalGroup->setPosition(_pos(0.76f, 0.9f));
  goalGroup->addChild(Sprite::createWithSpriteFrameName("hud_progress_bar.png"));
  _goalBar = engine::ProgressTimer::create(Sprite::createWithSpriteFrameName("hud_progress_bar_scale.png").get());
  _goalBar->setType(engine::ProgressTimer::Type::BAR);
  _goalBar->setMidpoint(engine::Vec2{0, 0});
  _goalBar->setBarChangeRate(engine::Vec2{1, 0});
  _goalBar->setPercentage(0.0f);
  goalGroup->addChild(_goalBar);
  _root->addChild(goalGroup);
  _goalLabel =
      Label::create(matchText("GOAL") + ": ", "Helvetica", 40, engine::Size{0, 0}, engine::TextHAlignment::LEFT);
  _goalLabel->setPosition(_pos(0.78f, 0.87f));
  styleHudText(_goalLabel.get(), 3);
  _root->addChild(_goalLabel);

  // Pause button: shrinks while pressed and acts when the press animation ends.
  _pauseButton = std::make_unique<ShrinkButton>("hud_btn_pause.png", _root.get());
  _pauseButton->setPosition(_pos(0.95f, 0.9f));
  ShrinkButton* pause = _pauseButton.get();
  // The click is reported even when touches are refused at that moment; only the pause itself
  // depends on isTouchAllowed().
  _pauseButton->addShrinkCallback(PAUSE_CALLBACK, [this, pause] {
    Singleton<Analytics>::getInstance()->onEvent("hud_pause_btn_click");
    if (GameLevel::getInstance()->isTouchAllowed()) _onPauseBtnTaped(pause->getTouchDownPos());
  });

  // The three words are styled here but not added to the tree. _slideIn() attaches them and sets
  // their real starting position, and _slideOut() detaches them again.
  _shuffleText = Label::create(matchText("SHUFFLING"), "Verdana-Bold", 90);
  _shuffleText->setPosition(_designPos(0.67f, 0.8f));
  styleSlideInText(_shuffleText.get());
  _victoryText = Label::create(matchText("VICTORY") + "!", "Verdana-Bold", 90);
  _victoryText->setPosition(_designPos(0.67f, 0.8f));
  styleSlideInText(_victoryText.get());
  _cheerText = Label::create("Awesome!", "Verdana-Bold", 90);
  _cheerText->setPosition(_designPos(0.67f, 0.8f));
  styleSlideInText(_cheerText.get());

  // Cell-pick overlay: darkens everything but the board.
  _overlay = engine::Node::create();
  // The overlay is measured from the board here and not again later, so the cell size and grid
  // positions must already be final when init() runs.
  GameLevel* gl = GameLevel::getInstance();
  const float c = static_cast<float>(gl->getCellSize());
  const engine::Vec2 tl = gl->gridToStage(0, 0);
  const engine::Vec2 br = gl->gridToStage(GameLevel::FIELD_W - 1, GameLevel::FIELD_H - 1);
  // The grid positions are cell centres, so half a cell is added outwards to reach the outer
  // borders of the corner cells.
  const float left = tl.x - c / 2, top = tl.y + c / 2, right = br.x + c / 2, bottom = br.y - c / 2;
  const engine::Color4B dark{0, 0, 0, 192};
  struct R {
    float x0, y0, x1, y1;
  };
  // The side strips span only the height of the board, and the strips above and below take the
  // full width. They meet without overlapping, since two translucent layers on one spot would look
  // darker.
  const R rects[4] = {
      {0, bottom, left, top}, {right, bottom, DESIGN_W, top}, {0, top, DESIGN_W, DESIGN_H}, {0, 0, DESIGN_W, bottom}};
  for (const R& r : rects) {
    auto layer = engine::LayerColor::create(dark, r.x1 - r.x0, r.y1 - r.y0);
    layer->setPosition(engine::Vec2{r.x0, r.y0});
    _overlay->addChild(layer);
  }
  _propIcon = Sprite::create();
  _propIcon->setPosition(_pos(0.3f, 0.9f));
  _overlay->addChild(_propIcon);
  // The description has the top line from 0.4 to the right margin, wrapping
  // onto a second line or shrinking when it needs to.
  {
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _propDesc = Label::create("prop desc", "Helvetica", DESC_FONT_SIZE,
                              engine::Size{(HINT_RIGHT - 0.4f) * visible.width, DESC_HEIGHT * visible.height},
                              engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
  }
  _propDesc->setAnchorPoint(engine::Vec2{0.0f, 0.5f});
  _propDesc->setPosition(_pos(0.4f, 0.9f));
  _overlay->addChild(_propDesc);
  _hintLabel = Label::create("HINT", "Verdana-Bold", HINT_FONT_SIZE);
  _hintLabel->setPosition(_pos(0.5f, 0.8f));
  _overlay->addChild(_hintLabel);
  // The overlay itself stays detached until _useProp() starts a cell pick.
  _overlayParent = _root;

  _propButtonsNode = engine::Node::create();
  _propButtonsNode->setPosition(_designPos(0, 0));
  _root->addChild(_propButtonsNode);
}

// The plain fields are cleared before the _inited check, because the star count also matters in a
// match without a picture. Touches stay off until show().
void HUD::reset() {
  _shownProgress = 0.0f;
  _shownScore = 0;
  _shownLimit = 0;
  _starsShown = 0;
  _touchEnabled = false;
  _scoreBarTarget = 0.0f;
  _goalBarTarget = 0.0f;
  // A negative time means that no animation is running; zero or more means one is in progress. The
  // same holds for the goal bar and the pulses.
  _scoreBarElapsed = -1.0f;
  _goalBarElapsed = -1.0f;
  for (float& p : _pulseTime) p = -1.0f;
  if (!_inited) return;
  for (auto& m : _starMarks) m->setSpriteFrame("hud_star_blank.png");
  _scoreBar->stopAllActions();
  _scoreBar->setPercentage(0.0f);
  _goalBar->stopAllActions();
  _goalBar->setPercentage(0.0f);
  // Stopping the actions also drops the hide call still waiting in a slide-in, so it cannot fire
  // during the next level.
  for (engine::Label* t : {_shuffleText.get(), _victoryText.get(), _cheerText.get()}) {
    t->stopAllActions();
    if (t->getParent()) t->removeFromParent();
  }
  if (_overlay->getParent()) _overlay->removeFromParent();
  if (_root->getParent()) _root->removeFromParent();
}

// Expects reset() to have cleared the previous level's values. The goal plate stays invisible
// until showTargetUI() or playTargetCollectedAni() brings it up.
void HUD::show() {
  if (!_inited) return;
  GameLevel* gl = GameLevel::getInstance();
  _touchEnabled = true;
  if (!_root->getParent()) gl->getLayer(MatchLayer::Hud)->addChild(_root);
  if (LevelTarget* t = gl->getTarget()) {
    _targetIcon->setSpriteFrame(t->getIcon());
    scaleToSize(_targetIcon.get(), 100, 100);
  }
  _targetNode->setOpacity(0);
  // Level indices start at 0, the numbers shown at 1.
  const std::string n = std::to_string(gl->getLevelIndex() + 1);
  _levelLabel->setString(matchIsChinese() ? "第" + n + "关" : "Level:" + n);
  _updatePropsBtns();
  // Forced, because reset() has set the remembered values to zero: a new level with score 0 would
  // otherwise look unchanged and keep the text of the level before.
  update(0.0f, true);
}

float HUD::barFraction(int score, int s1, int s2, int s3, const float marks[3], int* stars) {
  const float S3 = static_cast<float>(s3);
  float p = S3 > 0 ? static_cast<float>(score) / S3 : 0.0f;
  p = std::max(0.0f, std::min(1.0f, p));
  // The thresholds are expressed as shares of the third one, the same scale as p, and must rise
  // from star to star for the search below to find the right piece.
  const float t[4] = {0.0f, S3 > 0 ? static_cast<float>(s1) / S3 : 0.0f, S3 > 0 ? static_cast<float>(s2) / S3 : 0.0f,
                      1.0f};
  const float m[4] = {0.0f, marks[0], marks[1], marks[2]};
  int k = 0;
  for (int i = 1; i <= 3; ++i)
    if (t[i - 1] <= p && p <= t[i]) {
      k = i;
      break;
    }
  float fraction = 0.0f;
  if (k > 0) {
    const float span = t[k] - t[k - 1];
    // Two equal neighbouring thresholds leave a span of zero, which counts as filled instead of
    // being divided by.
    const float f = span > 0 ? (p - t[k - 1]) / span : 1.0f;
    fraction = m[k - 1] + (m[k] - m[k - 1]) * f;
  }
  // A full bar means three stars; otherwise the count is the number of pieces already left behind,
  // so a score in the second piece has one. The caller may pass null if it needs only the fill.
  if (stars) *stars = p >= 1.0f ? 3 : (k > 0 ? k - 1 : 0);
  return fraction;
}

// Starts bar fills and lights stars from the current score and goal progress; _advance() then
// moves the bars. A fill under way is not given a new target: points scored meanwhile wait until
// it ends, and the next call starts another fill from where the bar stands. Neither bar is ever
// moved back here.
void HUD::updateBar() {
  GameLevel* gl = GameLevel::getInstance();
  LevelTarget* target = gl->getTarget();
  if (!target) return;
  int lit = 0;
  const float fraction = barFraction(gl->getScore(), target->star1, target->star2, target->star3, _starMarkPos, &lit);
  if (!_inited) {
    // Nothing shown, but the stars lit still decide when a score goal stops.
    if (lit > _starsShown) _starsShown = lit;
    return;
  }
  // Mind the units: the target is kept as a fraction from 0 to 1, while the bar and the starting
  // value are percentages. _advance() multiplies the target by 100 again.
  if (fraction * 100.0f > _scoreBar->getPercentage() && _scoreBarElapsed < 0.0f) {
    _scoreBarTarget = fraction;
    _scoreBarFrom = _scoreBar->getPercentage();
    _scoreBarElapsed = 0.0f;
  }
  // Only newly earned stars pop, from 2.5 times their size down to normal. A jump from no stars to
  // two animates marks 0 and 1 together.
  for (int i = _starsShown; i < lit; ++i) {
    _starMarks[i]->setSpriteFrame("hud_star.png");
    _starMarks[i]->setScale(2.5f);
    _starMarks[i]->runAction(engine::ScaleTo::create(0.1f, 1.0f));
  }
  if (lit > _starsShown) _starsShown = lit;
  // Capped at 100, so that progress beyond the goal cannot start the fill and the plate's bounce
  // again once the bar is full.
  const float g = std::min(100.0f, target->getProgress() * 100.0f);
  if (g > _goalBar->getPercentage() && _goalBarElapsed < 0.0f) {
    _goalBarTarget = g / 100.0f;
    _goalBarFrom = _goalBar->getPercentage();
    _goalBarElapsed = 0.0f;
    playTargetCollectedAni();
  }
}

// Steps the text pulses and bar fills by the frame time.
void HUD::_advance(float dt) {
  // The order must match the numbers given to _pulse(): 0 for moves, 1 for score, 2 for goal.
  engine::Label* lines[3] = {_limitLabel.get(), _scoreLabel.get(), _goalLabel.get()};
  for (int i = 0; i < 3; ++i) {
    if (_pulseTime[i] < 0.0f) continue;
    _pulseTime[i] += dt;
    const float t = _pulseTime[i];
    float scale;
    // The text grows to 1.5 times its size in the first 0.05 seconds and shrinks back in the next
    // 0.05. A longer frame that jumps past 0.1 goes straight to the end, so the scale always
    // finishes at exactly 1.
    if (t < 0.05f)
      scale = 1.0f + 0.5f * EffectPool::easeOut(t / 0.05f, 2.0f);
    else if (t < 0.1f)
      scale = 1.5f - 0.5f * EffectPool::easeOut((t - 0.05f) / 0.05f, 2.0f);
    else {
      scale = 1.0f;
      _pulseTime[i] = -1.0f;
    }
    lines[i]->setScale(scale);
  }
  if (_scoreBarElapsed >= 0.0f) {
    // The time is held at 0.2 so that the last step lands exactly on the target instead of beyond
    // it. Filling from 20 percent to a target of 0.6, the bar stands at 20 + 40 * 0.5 = 40 after
    // 0.1 seconds.
    _scoreBarElapsed = std::min(_scoreBarElapsed + dt, 0.2f);
    _scoreBar->setPercentage(_scoreBarFrom + (_scoreBarTarget * 100.0f - _scoreBarFrom) * (_scoreBarElapsed / 0.2f));
    if (_scoreBarElapsed >= 0.2f) _scoreBarElapsed = -1.0f;
  }
  if (_goalBarElapsed >= 0.0f) {
    _goalBarElapsed = std::min(_goalBarElapsed + dt, 0.2f);
    _goalBar->setPercentage(_goalBarFrom + (_goalBarTarget * 100.0f - _goalBarFrom) * (_goalBarElapsed / 0.2f));
    if (_goalBarElapsed >= 0.2f) _goalBarElapsed = -1.0f;
  }
}

// The order matters: running animations are stepped first, then updateBar() may start new ones and
// brings _starsShown up to date, which the award test below reads. Without a target nothing
// happens at all, not even the animations.
void HUD::update(float dt, bool force) {
  GameLevel* gl = GameLevel::getInstance();
  LevelTarget* target = gl->getTarget();
  if (!target) return;
  if (_inited) _advance(dt);
  updateBar();
  if (target->getProgress() >= LevelTarget::COMPLETE) {
    // A completed goal ends play at once unless the target allows playing on. In that case play
    // continues until the third star or the last move, but a timed level does not wait. The cast
    // drops fractions, so 0.9 remaining counts as nothing left.
    if (!target->isPlayOn() || _starsShown >= 3 || static_cast<int>(gl->getRemaining()) <= 0 || gl->isTimeMode())
      gl->startAwardMode();
  }
  if (!_inited) return;
  // The player's stock reaches the buttons through its listeners; counts
  // from elsewhere are read each frame.
  if (_propHooks.propCount) _refreshPropCounts();
  // Whole units only: 12.9 and 12.1 seconds both show as 12, so the text is rebuilt once a second
  // and not on every frame.
  const int limit = static_cast<int>(gl->getRemaining());
  if (force || limit != _shownLimit) {
    _shownLimit = limit;
    _limitLabel->setString(matchText(gl->isTimeMode() ? "TIME" : "MOVES") + ": " + std::to_string(limit));
    // A timed count changes every second, so it is left without a pulse.
    if (!gl->isTimeMode()) _pulse(0);
  }
  if (force || gl->getScore() != _shownScore) {
    _shownScore = gl->getScore();
    _scoreLabel->setString(matchText("SCORE") + ": " + std::to_string(_shownScore));
    _pulse(1);
  }
  const float progress = target->getProgress();
  if (force || progress != _shownProgress) {
    _shownProgress = progress;
    _goalLabel->setString(matchText("GOAL") + ": " + target->getProgressText());
    _pulse(2);
  }
}

// Zero starts the pulse, or restarts one already running. update() has stepped the animations
// before it calls this, so the first movement comes with the next update.
void HUD::_pulse(int which) { _pulseTime[which] = 0.0f; }

// Takes the level line back to the height of the goal plate, undoing the move down made by
// showTargetUI().
void HUD::resetLevelId() {
  if (_inited) _levelLabel->setPosition(_pos(0.5f, 0.9f));
}

// Starts again from invisible and a tenth of the size, whatever the plate was doing, then fades
// and springs it in while the level line moves down to make room.
void HUD::showTargetUI() {
  if (!_inited) return;
  _targetNode->stopAllActions();
  _targetNode->setOpacity(0);
  _targetNode->setScale(0.1f);
  _targetNode->runAction(engine::Spawn::create(
      {engine::FadeIn::create(0.5f), engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f))}));
  _levelLabel->runAction(engine::MoveTo::create(0.1f, _pos(0.5f, 0.85f)));
}

void HUD::playTargetCollectedAni() {
  if (!_inited) return;
  _targetNode->setScale(1.2f);
  _targetNode->stopAllActions();
  // Stopping the actions may have cut off the fade of showTargetUI(); without full opacity here
  // the plate would stay half transparent.
  _targetNode->setOpacity(255);
  _targetNode->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.5f, 1.0f)));
}

// The text must not be attached yet, since it is added to the root here; the show methods test
// that first. It enters from x = 1.5 design widths, beyond the right edge, takes 0.2 seconds to
// arrive, rests for one second and then calls hideFn, which fades it out.
void HUD::_slideIn(engine::Label* text, void (HUD::*hideFn)()) {
  text->stopAllActions();
  text->setPosition(_designPos(1.5f, 0.8f));
  // The previous fade-out left the text at zero opacity.
  text->setOpacity(255);
  _root->addChild(text);
  text->runAction(engine::Sequence::create(
      {engine::EaseOut::create(engine::MoveTo::create(0.2f, _designPos(0.67f, 0.8f)), 2.0f),
       engine::DelayTime::create(1.0f), engine::CallFunc::create([this, hideFn] { (this->*hideFn)(); })}));
}

// May be called at any time: a detached text is left alone. Stopping the actions cancels the hide
// still pending from _slideIn(), so an early hide is not followed by a second one.
void HUD::_slideOut(engine::Label* text) {
  if (!isAttached(text)) return;
  text->stopAllActions();
  text->runAction(engine::Sequence::create(
      {engine::EaseIn::create(engine::FadeOut::create(0.2f), 2.0f), engine::RemoveSelf::create()}));
}

// A notice already showing is not restarted. Any praise fades out first, because the words all
// stop at the same place.
void HUD::showShuffleHint() {
  if (!_inited || isAttached(_shuffleText.get())) return;
  hideCheerUp();
  // The layout is built before the texts are read: look the words up when shown.
  _shuffleText->setString(matchText("SHUFFLING"));
  _slideIn(_shuffleText.get(), &HUD::hideShuffleHint);
}

void HUD::hideShuffleHint() {
  if (_inited) _slideOut(_shuffleText.get());
}

// Follows the same steps as the shuffle notice, and likewise clears away only the praise.
void HUD::showVictoryText() {
  if (!_inited || isAttached(_victoryText.get())) return;
  hideCheerUp();
  _victoryText->setString(matchText("VICTORY") + "!");
  _slideIn(_victoryText.get(), &HUD::hideVictoryText);
}

void HUD::hideVictoryText() {
  if (_inited) _slideOut(_victoryText.get());
}

// Praise gives way to everything: it is skipped while any of the three words is attached, even one
// that is fading out.
void HUD::showCheerUp() {
  if (!_inited) return;
  if (isAttached(_shuffleText.get()) || isAttached(_victoryText.get()) || isAttached(_cheerText.get())) return;
  const std::vector<CheerUp>& list = matchIsChinese() ? _cheerUpsChinese : _cheerUps;
  // With the seven English phrases, a draw of 0.5 gives 3.5 and so index 3, "Incredible!". The
  // check below keeps the index inside the list should the product reach its size.
  size_t i = static_cast<size_t>(Random::cosmeticUniform() * static_cast<float>(list.size()));
  if (i >= list.size()) i = list.size() - 1;
  _cheerText->setString(list[i].text);
  _cheerText->setSystemFontSize(list[i].fontSize);
  _slideIn(_cheerText.get(), &HUD::hideCheerUp);
}

void HUD::hideCheerUp() {
  if (_inited) _slideOut(_cheerText.get());
}

// An empty icon name changes only the hint line and leaves the icon and description of the chosen
// prop in place.
void HUD::setPropHint(const std::string& iconFrame, const std::string& description, const std::string& text) {
  if (!_inited) return;
  if (!iconFrame.empty()) {
    _propIcon->setSpriteFrame(iconFrame);
    _propDesc->setString(description);
    DialogText::fitArea(_propDesc.get(), DESC_FONT_SIZE);
  }
  _hintLabel->setString(text);
  // Must follow setString(), because the font is fitted to the new text.
  _placeHint();
  _hintLabel->stopAllActions();
  _hintLabel->setScale(0.0f);
  _hintLabel->runAction(engine::EaseOut::create(engine::ScaleTo::create(0.2f, 1.0f), 2.0f));
}

// The hint shares the moves line with the counter: it takes the part right
// of the counter up to the right margin, centred there, shrunk to fit.
void HUD::_placeHint() {
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  const engine::Vec2 at = _limitLabel->getPosition();
  // The anchor tells how much of the label lies left of its position: at x = 200 with anchor 0.5
  // and a width of 300, the right edge is at 350. The counter's width changes with its digits, so
  // this is worked out for each hint.
  const float counterRight = at.x + (1.0f - _limitLabel->getAnchorPoint().x) * _limitLabel->getContentSize().width;
  const float left = counterRight + HINT_GAP * visible.width;
  const float right = _pos(HINT_RIGHT, 0.0f).x;
  // If the counter leaves no room before the margin, the width passed on is zero and not negative.
  DialogText::fitWidth(_hintLabel.get(), HINT_FONT_SIZE, std::max(0.0f, right - left));
  _hintLabel->setPosition(engine::Vec2{(left + right) / 2, at.y});
}

// Without a built HUD this returns the spot init() would use, so the two positions must be changed
// together.
engine::Vec2 HUD::getScoreLabelPosition() const {
  if (!_inited) return _pos(0.2f, 0.87f);
  return _scoreLabel->getPosition();
}

// The fallback repeats the goal plate's position from init() and must stay equal to it.
engine::Vec2 HUD::getTargetNodePosition() const {
  if (!_inited) return _pos(0.5f, 0.9f);
  return _targetNode->getPosition();
}

void HUD::_onPauseBtnTaped(engine::Vec2 position) {
  // Touches are off before show() and during a cell pick, so the pause dialog cannot open over
  // either.
  if (!_touchEnabled) return;
  // A match won, lost or turning its moves into bonuses has nothing to pause.
  if (GameLevel::getInstance()->isOver()) return;
  Tutorial* tutorial = Singleton<Tutorial>::getInstance();
  // Only a tutorial whose overlay is actually on screen blocks the pause; an active one without an
  // attached overlay does not.
  if (tutorial->isActive() && tutorial->getOverlay() && tutorial->getOverlay()->getParent()) return;
  Singleton<DialogManager>::getInstance()->show(DialogManager::PAUSE_DIALOG, position, nullptr);
}

// --- prop buttons -------------------------------------------------------------------

HUD::PropHooks HUD::_activeProps() const {
  // inMatchProps decides for the whole set: when it is given, all the hooks are used as they
  // stand, even the empty ones, and the defaults below are not mixed in.
  if (_propHooks.inMatchProps) return _propHooks;
  PropHooks h;
  h.inMatchProps = [](bool timed) {
    std::vector<PropEntry> out;
    PropsManager* pm = Singleton<PropsManager>::getInstance();
    for (int i = 0; i < pm->getPropCount(); ++i) {
      const Prop* p = pm->getPropByIndex(i);
      if (!p || !p->hasFlag(Prop::FLAG_IN_MATCH)) continue;
      // A prop needs the flag for this kind of level as well as the in-match flag, so one marked
      // only for moves levels is left out of a timed level.
      if (!p->hasFlag(timed ? Prop::FLAG_TIMED_LEVELS : Prop::FLAG_MOVES_LEVELS)) continue;
      out.push_back(PropEntry{p->getName(), p->getIcon(), p->getCellsToPick()});
    }
    return out;
  };
  h.useProp = [](const std::string& name) {
    const Prop* p = Singleton<PropsManager>::getInstance()->getProp(name.c_str());
    // No cells are passed, because _useProp() comes here only for props that pick none. An unknown
    // name counts as not used.
    return p ? p->use(nullptr, nullptr) : false;
  };
  h.startSelectingCell = [](const std::string& name, int cells, std::function<void()> onEnd) {
    Singleton<PropAssist>::getInstance()->startSelectingCell(name, cells, std::move(onEnd));
  };
  h.endSelectingCell = [] { Singleton<PropAssist>::getInstance()->endSelectingCell(); };
  h.propCount = [](const std::string& name) { return Singleton<Player>::getInstance()->getPropNum(name); };
  h.takeUnit = [](const std::string& name) { Singleton<Player>::getInstance()->decreasePropNum(name, 1, true); };
  return h;
}

// Unselecting a button also asks for a running cell pick to end, so this does more than change how
// the buttons look.
void HUD::_unselectAllPropBtn() {
  for (auto& b : _propButtons) b->select(false);
}

void HUD::_refreshPropCounts() {
  for (auto& b : _propButtons) b->update();
}

// The index must belong to an existing button, here and in isPropSelected(); pressPropButton() is
// the one that checks it.
engine::Label* HUD::getPropNumberLabel(size_t index) const { return _propButtons[index]->getNumberLabel(); }

bool HUD::isPropSelected(size_t index) const { return _propButtons[index]->isSelected(); }

void HUD::_createPropBtn(const PropEntry& prop, engine::Vec2 position) {
  const PropHooks h = _activeProps();
  // Hooks that leave a part out mean: one in stock, nothing to take, no pick to end.
  HudPropButton::Stock stock;
  stock.count = h.propCount ? h.propCount : [](const std::string&) { return 1; };
  stock.takeUnit = h.takeUnit ? h.takeUnit : [](const std::string&) {};
  stock.endSelectingCell = h.endSelectingCell ? h.endSelectingCell : [] {};
  auto button = std::make_unique<HudPropButton>(prop.name, prop.icon, _propButtonsNode.get(), std::move(stock));
  button->setPosition(position);
  // Replaces the height given in the position with one taken from the sprite, so only the x passed
  // in has an effect.
  button->setPositionY(button->getSprite()->getContentSize().height);
  // Taken before the push, so it is the slot the new button will get. Buttons and entries are
  // added in pairs and cleared together, which lets one index serve both lists.
  const size_t index = _propButtons.size();
  button->_useHandler = [this, index] { return _useProp(index); };
  _propButtons.push_back(std::move(button));
  _propEntries.push_back(prop);
}

bool HUD::pressPropButton(size_t index) {
  if (index >= _propButtons.size()) return false;
  return _propButtons[index]->press();
}

// Returns true only when a prop without cells to pick has acted at once. For the others the first
// press opens a pick and a second press on the same button cancels it; both return false.
bool HUD::_useProp(size_t index) {
  const PropEntry prop = _propEntries[index];
  const PropHooks h = _activeProps();
  HudPropButton* button = _propButtons[index].get();
  if (prop.cellsToPick == 0) {
    _unselectAllPropBtn();
    return h.useProp ? h.useProp(prop.name) : false;
  }
  if (button->isSelected()) {
    _unselectAllPropBtn();
    detachNode(_overlay.get());
    _touchEnabled = true;
    return false;
  }
  // Clearing every button first keeps at most one selected and ends the pick of a prop chosen
  // earlier.
  _unselectAllPropBtn();
  button->select(true);
  if (!_overlay->getParent()) _overlayParent->addChild(_overlay);
  // Set before the pick begins, like the overlay, so that the end callback finds both in place and
  // can undo them however early it runs.
  _touchEnabled = false;
  if (h.startSelectingCell)
    h.startSelectingCell(prop.name, prop.cellsToPick, [this] {
      // The pick has ended: unselecting asks to end it again, which does nothing.
      _unselectAllPropBtn();
      detachNode(_overlay.get());
      _touchEnabled = true;
    });
  // The unit is the cell pick's to take, once the prop has acted.
  return false;
}

// Rebuilds the row for the current kind of level. Buttons, their nodes and the entries are emptied
// together, so the shared indices start again at 0; with no props the row stays empty.
void HUD::_updatePropsBtns() {
  _propButtons.clear();
  _propButtonsNode->removeAllChildren();
  _propEntries.clear();
  const PropHooks h = _activeProps();
  if (!h.inMatchProps) return;
  const std::vector<PropEntry> props = h.inMatchProps(GameLevel::getInstance()->isTimeMode());
  if (props.empty()) return;
  // Half the width of one slot, as a share of the screen, which centres each button in an equal
  // slot: three props give 1/6 and so centres at 1/6, 1/2 and 5/6. The empty list has returned
  // above, so the division is never by zero.
  const float a = 1.0f / (2.0f * static_cast<float>(props.size()));
  const float w = engine::Director::getInstance()->getVisibleSize().width;
  for (size_t i = 0; i < props.size(); ++i)
    _createPropBtn(props[i], engine::Vec2{(a + 2.0f * static_cast<float>(i) * a) * w, 0.0f});
  _refreshPropCounts();
}
