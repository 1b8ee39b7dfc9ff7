/*
 * Shows one level as a coin with its number and a row of three stars. setStatus() chooses the
 * picture, the rim, whether clicks count and whether the stars are attached; setStars() only
 * changes the star pictures, so the two may be called in either order. Both setters use the
 * children, which is why the constructor calls them last.
 */
#include "ui/LevelEntryButton.h"

#include <algorithm>

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "services/Audio.h"
#include "ui/DialogText.h"

using namespace engine;

const Color4B LevelEntryButton::OPEN_RIM(120, 56, 0, 255);
const Color4B LevelEntryButton::LOCKED_RIM(72, 68, 92, 255);

LevelEntryButton::LevelEntryButton(int level, Node* parent) : ShrinkButton("", parent), _level(level) {
  _sprite->setSpriteFrame("btn_level_locked.png");
  _sprite->setCascadeOpacityEnabled(true);
  _sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  Size size = _sprite->getContentSize();

  // The number sits in the middle of the coin, white with a dark rim so that
  // it reads on the coin and on the yellow stop around it alike.
  _numberLabel = Label::create(std::to_string(_level), "Verdana-Bold", NUMBER_FONT_SIZE, Size(0, 0),
                               TextHAlignment::CENTER, TextVAlignment::CENTER);
  _numberLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _numberLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
  // The rim adds to the number on both sides, so it is taken off twice: a button 200 wide leaves
  // 200 * 0.62 - 10 = 114 points for the digits.
  DialogText::fitWidth(_numberLabel.get(), NUMBER_FONT_SIZE, size.width * NUMBER_WIDTH - 2.0f * NUMBER_RIM);
  _sprite->addChild(_numberLabel.get());

  _starsNode = Node::create();
  _starsNode->setCascadeOpacityEnabled(true);
  _starsNode->setPosition(size.width * 0.5f, 0);
  // Fractions of the button's width, counted from the middle of its lower edge: at a width of 200
  // the stars stand at -80, 0 and 80.
  const float xs[3] = {-0.4f, 0.0f, 0.4f};
  for (int i = 0; i < 3; ++i) {
    _stars[i] = Sprite::createWithSpriteFrameName("hud_star_blank.png");
    _stars[i]->setPosition(xs[i] * size.width, 0);
    _starsNode->addChild(_stars[i].get());
  }
  setStars(0);
  _status = -1;
  setStatus(STATUS_LOCKED);
}

void LevelEntryButton::setStatus(int status) {
  switch (status) {
    case STATUS_PASSED:
      _sprite->setSpriteFrame("btn_level_passed.png");
      _numberLabel->enableOutline(OPEN_RIM, NUMBER_RIM);
      setClickEnabled(true);
      // The status may be set to passed twice in a row, so the stars are added only when they have
      // no parent. While detached they live on through the _starsNode reference.
      if (!_starsNode->getParent()) _sprite->addChild(_starsNode.get());
      break;
    case STATUS_CURRENT:
      _sprite->setSpriteFrame("btn_level_passed.png");
      _numberLabel->enableOutline(OPEN_RIM, NUMBER_RIM);
      setClickEnabled(true);
      if (_starsNode->getParent()) _starsNode->removeFromParent();
      break;
    case STATUS_LOCKED:
      _sprite->setSpriteFrame("btn_level_locked.png");
      _numberLabel->enableOutline(LOCKED_RIM, NUMBER_RIM);
      setClickEnabled(false);
      if (_starsNode->getParent()) _starsNode->removeFromParent();
      break;
    default:
      // An unknown status leaves before _status is stored, so the old state stays whole.
      return;
  }
  _status = status;
}

void LevelEntryButton::setStars(int stars) {
  // Counts out of range are pulled in: 5 becomes 3 and -1 becomes 0.
  _starCount = std::clamp(stars, 0, 3);
  for (int i = 0; i < 3; ++i) _stars[i]->setSpriteFrame(i < _starCount ? "hud_star.png" : "hud_star_blank.png");
}

void LevelEntryButton::nudge() {
  // The tag is found for as long as the wobble runs, about 0.3 seconds, and further calls in that
  // time are ignored.
  if (_sprite->getActionByTag(NUDGE_TAG)) return;
  // The jelly's idle nudge: a quick sideways wobble that settles. Skew, since
  // the map sets the button's scale and opacity itself as the globe turns.
  RefPtr<Action> wobble = Sequence::create({EaseOut::create(SkewTo::create(0.06f, 14.0f, 0.0f), 2.0f),
                                            EaseInOut::create(SkewTo::create(0.1f, -10.0f, 0.0f), 2.0f),
                                            EaseInOut::create(SkewTo::create(0.08f, 5.0f, 0.0f), 2.0f),
                                            EaseOut::create(SkewTo::create(0.06f, 0.0f, 0.0f), 2.0f)});
  wobble->setTag(NUDGE_TAG);
  _sprite->runAction(wobble);
}

bool LevelEntryButton::isNudging() const { return _sprite->getActionByTag(NUDGE_TAG) != nullptr; }

void LevelEntryButton::_playTouchUpMusic(bool inside) {
  if (inside) Singleton<Audio>::getInstance()->playEnter();
}
