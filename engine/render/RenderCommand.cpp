/*
 * Takes a still queued custom command out of its renderer's list on destruction.
 */
#include "engine/render/RenderCommand.h"

#include "engine/render/Renderer.h"

namespace engine {
CustomCommand::~CustomCommand() {
  if (_renderer) _renderer->withdraw(this);
}
}  // namespace engine
