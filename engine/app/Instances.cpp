/*
 * Tears the engine down in a fixed order and puts its process-wide settings back.
 */
#include "engine/app/Instances.h"

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/render/FontManager.h"
#include "engine/scene/ParticleBurst.h"

namespace engine {
void destroyAllInstances() {
  HttpClient::destroyInstance();
  // Comes after the client's shutdown, so that whatever was posted to the queue up to then is
  // dropped too.
  MainThreadQueue::instance().clear();
  Director::reset();
  AudioEngine::destroyInstance();
  FontManager::destroyInstance();
  UserDefault::destroyInstance();
  FileUtils::destroyInstance();
  Device::setLanguageOverride("");
  Device::setAccelerometerEnabled(false);
  ParticleBurst::setDefaultSeed(ParticleBurst::DEFAULT_SEED);
}
}  // namespace engine
