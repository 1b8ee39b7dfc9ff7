// One covered board cell of the tutorial overlay: it claims every touch that
// begins on it, so the board under it never sees the press.
#pragma once
#include "engine/scene/LayerColor.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class TutorialTile : public engine::LayerColor {
 public:
  static engine::RefPtr<TutorialTile> create(const engine::Color4B& colour, float x, float y, float width,
                                             float height);
  TutorialTile(const engine::Color4B& colour, float x, float y, float width, float height);
  ~TutorialTile() override;
  const engine::Rect& getTileRect() const { return _rect; }

 private:
  engine::Rect _rect;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _listener;
};
