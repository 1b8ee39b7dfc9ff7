/*
 * Creates scenes, which read their size from ScreenMetrics once, at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/render/ScreenMetrics.h"

namespace engine {
RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }
Scene::Scene() { setContentSize(ScreenMetrics::get().getDesignSize()); }
}  // namespace engine
