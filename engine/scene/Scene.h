// The root of what is on screen. Its content size is the design size.
#pragma once
#include "engine/scene/Node.h"

namespace engine {
class Scene : public Node {
 public:
  static RefPtr<Scene> create();
  Scene();
};
}  // namespace engine
