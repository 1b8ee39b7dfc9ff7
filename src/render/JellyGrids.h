// The simulation grids of every simulating jelly, side by side in two shared
// render targets (a slot of 32 x 32 cells each): one command at the front of
// the frame's list clears the slots that need it and advances every queued
// grid with one integration draw and one smoothing draw, instead of two
// passes into two targets of its own per jelly. Slot 0 stays neutral: nodes
// that do not simulate read it. Created on first use and kept (nodes may
// outlive static teardown order).
#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/RenderCommand.h"

namespace engine {
class ProgramState;
class RenderBackend;
class RenderTexture;
class Renderer;
}  // namespace engine

class JellyShaderNode;

class JellyGrids {
 public:
  static constexpr int CELLS = 32;  // per side of one grid
  static constexpr int COLUMNS = 8, ROWS = 4;
  static constexpr int SLOTS = COLUMNS * ROWS;  // more than the most jellies that simulate at once

  static JellyGrids& get();

  // A free slot (1 to SLOTS - 1) for a node that starts to simulate, or 0
  // when none is free (the node then draws undeformed).
  int acquire();
  // The slot goes back to the pool and returns to neutral before it is used again.
  void release(int slot);

  // Queues the node's grid work for this frame (once per frame, however many
  // nodes ask); the command runs JellyShaderNode::_gridWork for each.
  void queue(JellyShaderNode* node, engine::Renderer& renderer);
  void forget(JellyShaderNode* node);

  // Where slot `slot` lies in the grid textures: origin and size in texture
  // coordinates (v = 0 at the top row).
  engine::Rect slotRect(int slot) const;
  engine::RenderTexture* getBumpTarget();
  engine::RenderTexture* getTmpTarget();

  // What a queued node gives the frame's grid command.
  struct Work {
    int slot = 0;
    bool clear = false;    // return the slot to neutral first
    bool advance = false;  // one integration and one smoothing step
    engine::Vec3 force;    // x, y, kind
    float step = 0;
  };

 private:
  JellyGrids();
  void ensureTargets();
  void run();

  engine::RefPtr<engine::RenderTexture> _bump, _tmp;
  float _targetScale = 0;                              // content scale the targets were made for
  const engine::RenderBackend* _clearedFor = nullptr;  // back end whose copies are neutral
  engine::RefPtr<engine::ProgramState> _nextBump, _swap;
  std::vector<bool> _taken;
  std::vector<int> _pendingClears;
  engine::CustomCommand _command;
  std::vector<JellyShaderNode*> _nodes;
  std::vector<JellyShaderNode*> _running;                      // scratch of run()
  std::vector<float> _positions, _texCoords, _slots, _forces;  // scratch vertex arrays
};
