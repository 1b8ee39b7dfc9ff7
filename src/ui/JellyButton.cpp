/*
 * Draws the button's picture with a jelly node centred on a transparent sprite, and once per
 * WOBBLE_PERIOD lets chance decide whether to set it moving. Both the timed wobble and play()
 * leave a running motion alone. The jelly node may be null after creation, so each use of it is
 * guarded.
 */
#include "ui/JellyButton.h"

#include <cstdlib>

#include "core/Random.h"
#include "engine/scene/Sprite.h"
#include "render/JellyShaderNode.h"

using namespace engine;

namespace {
const char* const WOBBLE_KEY = "jelly_btn_schedule";
// The wobble is only for the looks: it never draws from the rules' source.
float uniformRandom() { return Random::cosmeticUniform(); }
}  // namespace

JellyButton::JellyButton(const std::string& frameName, Node* parent) : ShrinkButton(frameName, parent) {
  // With cascading left on, the opacity of 0 set next would also reach the jelly node below the
  // sprite.
  _sprite->setCascadeOpacityEnabled(false);
  _sprite->setOpacity(0);
  _sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  RefPtr<Node> holder = Node::create();
  Size size = _sprite->getContentSize();
  holder->setPosition(size.width * 0.5f, size.height * 0.5f);
  _sprite->addChild(holder);
  _jellyNode = JellyShaderNode::createWithSpriteFrameName(frameName);
  if (_jellyNode) {
    _jellyNode->setAccelerometerEnabled(true);
    holder->addChild(_jellyNode.get());
  }
  _sprite->schedule([this](float) { _wobble(); }, WOBBLE_PERIOD, WOBBLE_KEY);
}

JellyButton::~JellyButton() {
  // The scheduled closure holds a bare this, so it must go before the button does.
  _sprite->unschedule(WOBBLE_KEY);
  if (_jellyNode) {
    _jellyNode->setDrawEnabled(false);
    _jellyNode->stop();
    _jellyNode->removeFromParent();
    _jellyNode.reset();
  }
}

void JellyButton::_wobble() {
  if (!_jellyNode || !_sprite->isRunning()) return;
  if (!(uniformRandom() < _wobbleChance) || _jellyNode->isPlaying()) return;
  float r1 = uniformRandom();
  float r2 = uniformRandom();
  // Taking off a half lets the push go either way: a draw of 0.8 gives 0.3, a draw of 0.2 gives
  // -0.3.
  _jellyNode->play(r1 - 0.5f, r2 - 0.5f, JellyShaderNode::FORCE_DIRECTION, 0.2f);
}

void JellyButton::play(float x, float y, int forceType, float duration) {
  if (_jellyNode && !_jellyNode->isPlaying())
    _jellyNode->play(x, y, static_cast<JellyShaderNode::FORCE_TYPE>(forceType), duration);
}

void JellyButton::stop() {
  if (_jellyNode && _jellyNode->isPlaying()) _jellyNode->stop();
}

void JellyButton::setJellyEnabled(bool enabled) {
  if (_jellyNode) _jellyNode->setJellyEnabled(enabled);
}

void JellyButton::setSpriteFrame(const std::string& name) {
  // The transparent sprite takes the new frame as well, because it still gives the touch area.
  ShrinkButton::setSpriteFrame(name);
  if (_jellyNode) _jellyNode->setSpriteFrame(name);
}
