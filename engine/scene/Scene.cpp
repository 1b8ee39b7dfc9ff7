#include "engine/scene/Scene.h"

#include "engine/app/Director.h"

namespace engine {
RefPtr<Scene> Scene::create() { return makeRef<Scene>(); }
Scene::Scene() { setContentSize(Director::getInstance()->getWinSize()); }
}  // namespace engine
