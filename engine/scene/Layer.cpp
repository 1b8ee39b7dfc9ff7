#include "engine/scene/Layer.h"

#include "engine/app/Director.h"

namespace engine {
RefPtr<Layer> Layer::create() { return makeRef<Layer>(); }
Layer::Layer() { setContentSize(Director::getInstance()->getWinSize()); }
}  // namespace engine
