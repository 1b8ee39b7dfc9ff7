/*
 * Keeps a single ad SDK, creating the desktop placeholder on first use when no other was set.
 */
#include "bridge/AdSdk.h"

#include "bridge/AdSdkDesktop.h"

namespace {
std::unique_ptr<AdSdk>& slot() {
  static std::unique_ptr<AdSdk> s;
  return s;
}
}  // namespace

AdSdk* AdSdk::getInstance() {
  if (!slot()) slot().reset(new AdSdkDesktop());
  return slot().get();
}

void AdSdk::setInstance(std::unique_ptr<AdSdk> sdk) { slot() = std::move(sdk); }
