/*
 * Counts holders in a plain int, so one object's holders must share a thread.
 */
#include "engine/base/Ref.h"

#include <cassert>

namespace engine {
Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
  assert(_referenceCount > 0 && "release() of an object nobody holds");
  if (--_referenceCount == 0) delete this;
}
}  // namespace engine
