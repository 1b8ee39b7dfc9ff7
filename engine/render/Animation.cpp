/*
 * Builds the frame lists that animations play, sharing each SpriteFrame by reference; both the
 * list form of create and addSpriteFrame drop null frames, so getFrames never yields one.
 */
#include "engine/render/Animation.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {
RefPtr<Animation> Animation::create() { return makeRef<Animation>(); }

RefPtr<Animation> Animation::create(const std::vector<RefPtr<SpriteFrame>>& frames, float delay, unsigned loops) {
  auto a = makeRef<Animation>();
  for (auto& f : frames)
    if (f) a->_frames.push_back(f);
  a->_delayPerUnit = delay;
  a->_loops = loops;
  return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) _frames.emplace_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& name) {
  SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!f) {
    GR_LOGE("Animation: sprite frame '%s' not found", name.c_str());
    return;
  }
  addSpriteFrame(f);
}

// The copy gets a frame list of its own but shares the SpriteFrame objects, so a change to a frame
// shows in both.
RefPtr<Animation> Animation::clone() const {
  auto a = create(_frames, _delayPerUnit, _loops);
  a->_restoreOriginalFrame = _restoreOriginalFrame;
  return a;
}
}  // namespace engine
