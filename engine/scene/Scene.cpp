#include "engine/scene/Scene.h"

#include "engine/platform/Director.h"

namespace engine {
RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }
Scene::Scene() { setContentSize(Director::getInstance()->getWinSize()); }
}  // namespace engine
