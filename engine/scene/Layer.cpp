/*
 * Takes the design size once, at construction; later changes do not resize it.
 */
#include "engine/scene/Layer.h"

#include "engine/render/ScreenMetrics.h"

namespace engine {
RefPtr<Layer> Layer::create() { return makeRef<Layer>(); }
Layer::Layer() { setContentSize(ScreenMetrics::get().getDesignSize()); }
}  // namespace engine
