/*
 * Keeps one lazily created cache whose map holds a reference to each named animation.
 */
#include "engine/render/AnimationCache.h"

namespace engine {
namespace {
AnimationCache* g_cache = nullptr;
}

AnimationCache* AnimationCache::getInstance() {
  if (!g_cache) g_cache = new AnimationCache();
  return g_cache;
}

void AnimationCache::destroyInstance() {
  delete g_cache;
  g_cache = nullptr;
}

// Adding under a name already present replaces that entry, while a null animation leaves the map
// as it was.
void AnimationCache::addAnimation(Animation* a, const std::string& name) {
  if (a) _animations[name].reset(a);
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
  auto it = _animations.find(name);
  return it == _animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { _animations.erase(name); }
}  // namespace engine
