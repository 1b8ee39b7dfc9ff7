// A full-screen container (content size = design size, anchor at the lower-left).
#pragma once
#include "engine/scene/Node.h"

namespace engine {
class Layer : public Node {
 public:
  static RefPtr<Layer> create();
  Layer();
};
}  // namespace engine
