#pragma once
// Link sprites between chained cells, animated in the colour of the chain.
#include <map>
#include <string>
#include <vector>

#include "core/JellyType.h"
#include "match/EffectPool.h"

namespace engine {
class Sprite;
}

class ChainPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 64;
  static constexpr float FRAME_TIME = 0.04f;
  static ChainPool* getInstance();
  ChainPool();

  engine::Sprite* getObject(JellyType type, engine::Vec2 from, engine::Vec2 to);
  void returnObject(engine::Sprite* sprite);
  void update(float dt) override;

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  void _onRecycleAll() override { _links.clear(); }

 private:
  struct Link {
    engine::Sprite* sprite;
    int type;
    float elapsed;
  };
  std::map<int, std::vector<std::string>> _animations;  // frame names per jelly type 1-5
  std::vector<Link> _links;
};
