// Animations by name.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/Animation.h"

namespace engine {
class AnimationCache {
 public:
  static AnimationCache* getInstance();
  static void destroyInstance();

  void addAnimation(Animation* animation, const std::string& name);
  // Returns null for an unknown name. The pointer is borrowed: a caller that keeps it past a
  // removal or replacement must hold its own RefPtr.
  Animation* getAnimation(const std::string& name) const;
  void removeAnimation(const std::string& name);
  void removeAll() { _animations.clear(); }

 private:
  std::unordered_map<std::string, RefPtr<Animation>> _animations;
};
}  // namespace engine
