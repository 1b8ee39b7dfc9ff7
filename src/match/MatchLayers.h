#pragma once
// What the match draws into: one root node holding the match's layers in
// drawing order, the two background pictures that lean with the device's
// tilt, the bursts of breaking blocks, and the root's place on the game
// manager's match layer while a level is played.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}

enum class MatchLayer {
  Background = 0,
  Tile,
  Mud,
  Preview,
  Chain,
  Piece,
  Ring,
  Spare,
  Explosion,
  Sweep,
  Indicator,
  Hud,
  Count
};

class MatchLayers {
 public:
  MatchLayers();
  ~MatchLayers();
  MatchLayers(const MatchLayers&) = delete;
  MatchLayers& operator=(const MatchLayers&) = delete;

  // The backgrounds, placed on the visible area (none without looks).
  void init(engine::Vec2 visibleOrigin, engine::Size visibleSize, bool looks = true);
  engine::Node* get(MatchLayer layer) const { return _layers[static_cast<size_t>(layer)].get(); }
  engine::Node* getRoot() const { return _root.get(); }

  // The layer the root goes on while a level is played; without one the
  // root stays off screen.
  void setMatchLayer(engine::Node* layer);
  engine::Node* getMatchLayer() const { return _matchLayer.get(); }
  void attach();
  void detach();

  // One accelerometer sample: the low-pass tilt moves the backgrounds.
  void tilt(float ax, float ay);
  engine::Vec2 getTiltFilter() const { return engine::Vec2{_tiltX, _tiltY}; }

  void emitCrackBurst(engine::Vec2 position);

 private:
  engine::RefPtr<engine::Node> _root;
  engine::RefPtr<engine::Node> _matchLayer;
  std::vector<engine::RefPtr<engine::Node>> _layers;
  engine::Vec2 _visibleOrigin{0, 0};
  engine::Size _visibleSize{0, 0};
  float _tiltX = 0.0f;
  float _tiltY = 0.0f;
};
