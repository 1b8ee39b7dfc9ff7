/*
 * Keeps the one SDK object and has create() fill an empty slot with the desktop version, also
 * after setInstance(nullptr).
 */
#include "bridge/SocialSdk.h"

#include "bridge/SocialSdkDesktop.h"

namespace {
std::unique_ptr<SocialSdk>& slot() {
  static std::unique_ptr<SocialSdk> s;
  return s;
}
}  // namespace

SocialSdk* SocialSdk::create() {
  if (!slot()) slot().reset(new SocialSdkDesktop());
  return slot().get();
}

void SocialSdk::setInstance(std::unique_ptr<SocialSdk> sdk) { slot() = std::move(sdk); }
