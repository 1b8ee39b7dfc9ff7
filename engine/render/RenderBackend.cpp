/*
 * Keeps a set of the back ends that exist, so isAlive can test a pointer by address without
 * dereferencing it.
 */
#include "engine/render/RenderBackend.h"

#include <set>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {
std::set<const RenderBackend*>& alive() {
  static std::set<const RenderBackend*> s;
  return s;
}
}  // namespace

RenderBackend::RenderBackend() { alive().insert(this); }
RenderBackend::~RenderBackend() { alive().erase(this); }

bool RenderBackend::isAlive(const RenderBackend* b) { return b && alive().count(b) != 0; }

}  // namespace engine
