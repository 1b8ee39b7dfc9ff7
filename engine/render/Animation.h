// A frame animation's data: frames shown for delayPerUnit seconds each, looped
// `loops` times. Animate plays it on a sprite.
#pragma once
#include <string>
#include <vector>

#include "engine/render/SpriteFrame.h"

namespace engine {
class Animation : public Ref {
 public:
  static RefPtr<Animation> create();
  static RefPtr<Animation> create(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit,
                                  unsigned loops = 1);
  static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames, float delayPerUnit,
                                                  unsigned loops = 1) {
    return create(frames, delayPerUnit, loops);
  }

  void addSpriteFrame(SpriteFrame* frame);
  // Looks the name up in the SpriteFrameCache; a missing name logs and is skipped.
  void addSpriteFrameWithName(const std::string& frameName);
  const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return _frames; }
  void setDelayPerUnit(float d) { _delayPerUnit = d; }
  float getDelayPerUnit() const { return _delayPerUnit; }
  void setLoops(unsigned loops) { _loops = loops; }
  unsigned getLoops() const { return _loops; }
  // Puts the sprite back on the frame it showed before the animation when it ends.
  void setRestoreOriginalFrame(bool r) { _restoreOriginalFrame = r; }
  bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
  float getDuration() const { return _delayPerUnit * float(_frames.size()) * float(_loops); }
  RefPtr<Animation> clone() const;

 private:
  std::vector<RefPtr<SpriteFrame>> _frames;
  float _delayPerUnit = 0.1f;
  unsigned _loops = 1;
  bool _restoreOriginalFrame = false;
};
}  // namespace engine
