/*
 * Builds one skew sequence in the constructor and replays that same action for each jiggle.
 * enableJiggle() starts one at once and then schedules a chance draw every JIGGLE_PERIOD, while
 * _jiggling blocks a new start until the sequence's last step clears it.
 */
#include "ui/JiggleButton.h"

#include <cstdlib>

#include "core/Random.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
const char* const JIGGLE_KEY = "jiggle_schedule";
// The wobble is only for the looks: it never draws from the rules' source.
float uniformRandom() { return Random::cosmeticUniform(); }
}  // namespace

JiggleButton::JiggleButton(const std::string& frameName, Node* parent) : ShrinkButton(frameName, parent) {
  _sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  _jiggleAction = Sequence::create({EaseOut::create(SkewTo::create(0.2f, 10.0f, 0.0f), 2.0f), DelayTime::create(0.0f),
                                    EaseInOut::create(SkewTo::create(0.2f, -10.0f, 0.0f), 2.0f),
                                    EaseOut::create(SkewTo::create(0.2f, 0.0f, 0.0f), 2.0f),
                                    CallFunc::create([this]() { _jiggling = false; })});
}

JiggleButton::~JiggleButton() { disableJiggle(); }

void JiggleButton::enableJiggle() {
  if (_jiggleEnabled) return;
  _jiggleEnabled = true;
  // A flag left set by a sequence that never reached its last step would make the _jiggle() call
  // below return at once.
  _jiggling = false;
  _jiggle(false);
  _sprite->schedule([this](float) { _jiggle(true); }, JIGGLE_PERIOD, JIGGLE_KEY);
}

void JiggleButton::disableJiggle() {
  if (!_jiggleEnabled) return;
  _sprite->unschedule(JIGGLE_KEY);
  _jiggleEnabled = false;
}

void JiggleButton::_jiggle(bool random) {
  if (_jiggling) return;
  if (random && !(uniformRandom() < _jiggleChance)) return;
  _jiggling = true;
  // The one action object is used again and again, so it is taken off the sprite before it is run
  // anew.
  _sprite->stopAction(_jiggleAction.get());
  _sprite->runAction(_jiggleAction);
}
