#include "ui/LevelEntryButton.h"

#include <algorithm>

#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "services/Audio.h"

using namespace engine;

LevelEntryButton::LevelEntryButton(int level, Node* parent) : ShrinkButton("", parent), _level(level) {
  _sprite->setSpriteFrame("btn_level_locked.png");
  _sprite->setCascadeOpacityEnabled(true);
  _sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  Size size = _sprite->getContentSize();

  _numberLabel = Label::create(std::to_string(_level), "Verdana-Bold", 60, Size(0, 0),
                               TextHAlignment::RIGHT, TextVAlignment::CENTER);
  _numberLabel->setAnchorPoint(Vec2(1.0f, 0.5f));
  _numberLabel->setPosition(0, size.height * 0.45f);
  _sprite->addChild(_numberLabel.get());

  _starsNode = Node::create();
  _starsNode->setCascadeOpacityEnabled(true);
  _starsNode->setPosition(size.width * 0.5f, 0);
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
      setClickEnabled(true);
      if (!_starsNode->getParent()) _sprite->addChild(_starsNode.get());
      break;
    case STATUS_CURRENT:
      _sprite->setSpriteFrame("btn_level_passed.png");
      setClickEnabled(true);
      if (_starsNode->getParent()) _starsNode->removeFromParent();
      break;
    case STATUS_LOCKED:
      _sprite->setSpriteFrame("btn_level_locked.png");
      setClickEnabled(false);
      if (_starsNode->getParent()) _starsNode->removeFromParent();
      break;
    default:
      return;
  }
  _status = status;
}

void LevelEntryButton::setStars(int stars) {
  _starCount = std::clamp(stars, 0, 3);
  for (int i = 0; i < 3; ++i)
    _stars[i]->setSpriteFrame(i < _starCount ? "hud_star.png" : "hud_star_blank.png");
}

void LevelEntryButton::_playTouchUpMusic(bool inside) {
  if (inside) Singleton<Audio>::getInstance()->playEnter();
}
