/*
 * Leads a new player through three chains by covering the board and looping a hand over the open
 * cells. init prepares the overlay and hand, show presents a step, and checkMatch moves on when a
 * released chain has the right length. finish clears the layer and ends the lesson.
 */
#include "match/Tutorial.h"

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/TutorialTileLayer.h"
#include "player/Player.h"

using namespace engine;

const Tutorial::Step& Tutorial::step(int number) {
  static const Step steps[3] = {
      {{Vec2(2, 4), Vec2(3, 4), Vec2(4, 4), Vec2(5, 4)}, 4, 1.4f},
      {{Vec2(5, 6), Vec2(4, 5), Vec2(4, 4), Vec2(5, 4), Vec2(6, 3), Vec2(6, 2)}, 6, 0.25f},
      {{Vec2(1, 5), Vec2(2, 4), Vec2(1, 3), Vec2(1, 2), Vec2(1, 1)}, 5, 0.3f},
  };
  // Steps count from 1, and the number is not checked here, so callers must keep it within 1 to 3.
  return steps[number - 1];
}

void Tutorial::init() {
  // The lesson runs only for a player with no level stars stored.
  _active = Singleton<Player>::getInstance()->getLevelStars().empty();
  _step = 0;
  // A repeated init takes the old overlay off the layer before its pointer is replaced.
  if (_overlay && _overlay->getParent()) _overlay->removeFromParent();
  _overlay = TutorialTileLayer::create();
  _hand = Sprite::createWithSpriteFrameName("hand.png");
  _hand->setAnchorPoint(Vec2(0.2f, 1.0f));
  _overlay->addChild(_hand.get());
}

void Tutorial::show(int number) {
  if (!_active || !_overlay) return;
  _step = number;
  if (!_overlay->getParent()) {
    if (Node* layer = _layer.get()) layer->addChild(_overlay.get());
  }
  _hand->stopAllActions();
  _hand->setOpacity(0);
  // The step is already stored by now, so a number outside 1 to 3 hides the hand and makes
  // checkMatch accept chains of every length.
  if (number < 1 || number > 3) return;

  const Step& s = step(number);
  _overlay->setPattern(s.cells);
  auto* level = GameLevel::getInstance();
  auto centre = [level](const Vec2& cell) {
    return level->gridToStage(static_cast<int>(cell.x), static_cast<int>(cell.y));
  };
  const Vec2 first = centre(s.cells.front());
  _hand->setPosition(first);

  std::vector<RefPtr<FiniteTimeAction>> moves;
  // The first chain is a straight row, so one 1.4 s move covers it. The others bend and need a
  // move for each cell: five of 0.25 s make 1.25 s in step 2.
  if (number == 1) {
    moves.push_back(MoveTo::create(s.moveDuration, centre(s.cells.back())));
  } else {
    for (size_t i = 1; i < s.cells.size(); ++i) moves.push_back(MoveTo::create(s.moveDuration, centre(s.cells[i])));
  }
  RefPtr<FiniteTimeAction> path = moves.front();
  for (size_t i = 1; i < moves.size(); ++i) path = Sequence::create({path, moves[i]});
  RefPtr<FiniteTimeAction> fade =
      Sequence::create({FadeIn::create(0.2f), DelayTime::create(1.0f), FadeOut::create(0.2f)});
  // The fade takes 1.4 s, at least as long as each path, so the hand is invisible when it jumps
  // back to the first cell.
  _hand->runAction(RepeatForever::create(Sequence::create({Spawn::create({fade, path}), Place::create(first)})));
}

bool Tutorial::checkMatch(int chainLength) {
  if (_step < 1 || _step > 3) return true;
  // Only the length is compared, not which cells were used.
  if (chainLength != step(_step).chainLength) return false;
  if (_step == 3)
    finish();
  else
    show(_step + 1);
  return true;
}

void Tutorial::finish() {
  if (Node* layer = _layer.get()) layer->removeAllChildren();
  _active = false;
}
