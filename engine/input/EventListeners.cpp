// Factory functions of the listener kinds (each is a plain struct of callbacks).
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerCustom.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"

namespace engine {
// No callback is set yet: until onTouchBegan is assigned, checkAvailable returns false. The
// listener starts without swallowing and without claimed touches.
RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return makeRef<EventListenerTouchOneByOne>();
}
RefPtr<EventListenerTouchAllAtOnce> EventListenerTouchAllAtOnce::create() {
  return makeRef<EventListenerTouchAllAtOnce>();
}
RefPtr<EventListenerAcceleration> EventListenerAcceleration::create(std::function<void(const Acceleration&)> cb) {
  return makeRef<EventListenerAcceleration>(std::move(cb));
}
RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() { return makeRef<EventListenerKeyboard>(); }
// The name is copied into the listener and has no setter, while onEvent stays public and can be
// replaced later. Moving cb avoids copying its captures again.
RefPtr<EventListenerCustom> EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> cb) {
  return makeRef<EventListenerCustom>(name, std::move(cb));
}
}  // namespace engine
