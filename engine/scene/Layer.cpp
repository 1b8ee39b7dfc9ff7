#include "engine/scene/Layer.h"

#include "engine/platform/Director.h"

namespace engine {
RefPtr<Layer> Layer::create() { return makeRef<Layer>(); }
Layer::Layer() { setContentSize(Director::getInstance()->getWinSize()); }
}  // namespace engine
