#include "support/FreshState.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/AdSdk.h"
#include "bridge/JavaBridge.h"
#include "core/Installable.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/app/Instances.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "render/JellySimulation.h"
#include "render/SphereShaderNode.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/ToastUtil.h"

extern char** environ;

namespace testsupport {
namespace {
std::vector<std::string>& startEnvironment() {
  static std::vector<std::string> vars;
  return vars;
}

void restoreEnvironment() {
  ::clearenv();
  for (const std::string& var : startEnvironment()) {
    const size_t eq = var.find('=');
    if (eq == std::string::npos) continue;
    ::setenv(var.substr(0, eq).c_str(), var.substr(eq + 1).c_str(), 1);
  }
}
}  // namespace

void rememberEnvironment() {
  startEnvironment().clear();
  for (char** e = environ; e && *e; ++e) startEnvironment().emplace_back(*e);
}

void startFresh() {
  // Answers still on their way complete against the state the case left,
  // as they would have at the end of its own process; then nothing waits.
  engine::HttpClient::destroyInstance();
  engine::MainThreadQueue::instance().clear();
  // The case's own implementations are gone: nothing may call them.
  InstalledInterfaces::uninstallAll();
  // What the game keeps beside its instances: watchers, the toast layer, the
  // jellies' shared sources and filters, the random generators.
  Analytics::setObserver(nullptr);
  Audio::setEffectObserver(nullptr);
  ToastUtil::setObserver({});
  ToastUtil::setLayer(nullptr);
  JellySimulation::setFrameRateSource(nullptr);
  JellySimulation::setRandomSource(nullptr);
  JellySimulation::resetAccelerationFilter();
  SphereShaderNode::resetTiltFilter();
  Random::reset();
  JavaBridge::resetMethods();
  // The game's instances before the engine's: their destructors unschedule
  // timers and leave the scene (the ad SDK's placeholders too).
  SingletonRegistry::destroyAll();
  AdSdk::setInstance(nullptr);
  engine::destroyAllInstances();
  // A node the engine's ending destroyed may have made a game instance again
  // (a destructor reaching for one that is gone); it would carry this case's
  // state into the next case, so it goes too, and says so.
  if (const size_t again = SingletonRegistry::count()) {
    std::fprintf(stderr, "fresh state: %zu game instance(s) made again while the engine ended\n", again);
    SingletonRegistry::destroyAll();
  }
  restoreEnvironment();
}
}  // namespace testsupport
