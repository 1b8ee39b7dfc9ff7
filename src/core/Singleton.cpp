#include "core/Singleton.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"

namespace {
// In the order the instances were made.
std::vector<SingletonRegistry::Destroy>& alive() {
  static std::vector<SingletonRegistry::Destroy> list;
  return list;
}
// Destructors that make new instances every time would never end.
constexpr int kMaxDestroys = 10000;
}  // namespace

void SingletonRegistry::add(Destroy destroy) { alive().push_back(destroy); }

void SingletonRegistry::remove(Destroy destroy) {
  auto& list = alive();
  auto it = std::find(list.begin(), list.end(), destroy);
  if (it != list.end()) list.erase(it);
}

size_t SingletonRegistry::count() { return alive().size(); }

void SingletonRegistry::destroyAll() {
  // Each destroy function takes itself off the list; an instance a
  // destructor makes is appended and so goes next.
  for (int n = 0; n < kMaxDestroys && !alive().empty(); ++n) alive().back()();
  if (!alive().empty()) {
    GR_LOGE("SingletonRegistry: %zu instances are made again by destructors", alive().size());
  }
}
