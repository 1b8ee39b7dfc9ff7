/*
 * Builds a root node with one layer per MatchLayer value, and hangs it on or takes it off the
 * match layer given through setMatchLayer. The background layer also shifts with the device's
 * tilt, and the piece layer takes the crack bursts.
 */
#include "match/MatchLayers.h"

#include <algorithm>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/Sprite.h"

MatchLayers::MatchLayers() {
  _root = engine::Node::create();
  // Layers are added in enum order and stored at the same index, so the enum's order is also the
  // order of the root's children.
  for (int i = 0; i < static_cast<int>(MatchLayer::Count); ++i) {
    engine::RefPtr<engine::Node> layer = engine::Layer::create();
    _root->addChild(layer);
    _layers.push_back(layer);
  }
}

MatchLayers::~MatchLayers() = default;

void MatchLayers::init(engine::Vec2 visibleOrigin, engine::Size visibleSize, bool looks) {
  _visibleOrigin = visibleOrigin;
  _visibleSize = visibleSize;
  // Origin and size are stored before this return because tilt uses them even without pictures.
  if (!looks) return;
  const char* backgrounds[2] = {"background.jpg", "bg_blur.png"};
  const float ys[2] = {0.5f, 0.42f};
  for (int i = 0; i < 2; ++i) {
    auto bg = engine::Sprite::create(backgrounds[i]);
    bg->setPosition(
        engine::Vec2{_visibleOrigin.x + 0.5f * _visibleSize.width, _visibleOrigin.y + ys[i] * _visibleSize.height});
    bg->setScale(1.1f);
    get(MatchLayer::Background)->addChild(bg);
  }
}

void MatchLayers::setMatchLayer(engine::Node* layer) { _matchLayer = layer; }

void MatchLayers::attach() {
  if (_matchLayer && !_root->getParent()) _matchLayer->addChild(_root.get());
}

void MatchLayers::detach() {
  if (_root->getParent()) _root->removeFromParent();
}

void MatchLayers::tilt(float ax, float ay) {
  // Smooths the readings: a steady 1 starting from 0 gives 0.1, then 0.19.
  _tiltX = 0.1f * ax + 0.9f * _tiltX;
  _tiltY = 0.1f * ay + 0.9f * _tiltY;
  // A smoothed tilt of 0.2 shifts the layer by -0.03 of the width; the limit is 5 percent either
  // way.
  const float ox = std::max(-0.05f, std::min(0.05f, -_tiltX * 0.15f));
  const float oy = std::max(-0.05f, std::min(0.05f, -(_tiltY + 0.5f) * 0.15f));
  get(MatchLayer::Background)
      ->setPosition(
          engine::Vec2{_visibleOrigin.x + ox * _visibleSize.width, _visibleOrigin.y + oy * _visibleSize.height});
}

void MatchLayers::emitCrackBurst(engine::Vec2 position) {
  auto burst = engine::ParticleBurst::create();
  if (!burst) return;
  burst->setSpriteFrame(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("cell_block_particle.png"));
  burst->setLife(0.1f);
  burst->setLifeVar(0.0f);
  burst->setGravity(engine::Vec2{0.0f, -4000.0f});
  burst->setAutoRemoveOnFinish(true);
  burst->setPosition(position);
  get(MatchLayer::Piece)->addChild(burst);
}
