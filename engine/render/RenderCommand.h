// The commands a frame's visit puts in the Renderer's list, executed in order
// by the back end. Quads carry world-space (design point) vertices.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/ProgramState.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/TextDefinition.h"
#include "engine/render/Texture2D.h"

namespace engine {
class RenderTarget;
class Renderer;

struct Vertex {
  Vec3 position;
  Color4B color;
  float u = 0, v = 0;  // v = 0 is the top row of the texture
};
struct Quad {
  Vertex bl, br, tl, tr;
};

class RenderCommand {
 public:
  enum class Type { QUAD, CUSTOM, GROUP };
  explicit RenderCommand(Type t) : _type(t) {}
  virtual ~RenderCommand() = default;
  Type getType() const { return _type; }

 private:
  Type _type;
};

// Textured (or, with a null texture, plain-colour) quads drawn with one program
// state and blend function. The Renderer appends consecutive quads with equal
// texture, program state and blend to one command.
// The command keeps its texture and program state alive until the list has
// run, so a node destroyed after queuing leaves nothing dangling.
class QuadCommand : public RenderCommand {
 public:
  QuadCommand() : RenderCommand(Type::QUAD) {}
  RefPtr<Texture2D> texture;
  RefPtr<ProgramState> programState;  // null = the back end's default program
  BlendFunc blend;
  std::vector<Quad> quads;
  // Empty, or one picture mesh (or null) per quad: what of the quad's
  // picture is worth drawing (see SpriteMesh).
  std::vector<RefPtr<SpriteMesh>> meshes;
};

// Code the back end runs at this place in the list (custom GL drawing). Nodes
// own their CustomCommands; destroying one, or Renderer::withdraw, takes it out
// of a list that has not run yet.
class CustomCommand : public RenderCommand {
 public:
  CustomCommand() : RenderCommand(Type::CUSTOM) {}
  ~CustomCommand() override;
  CustomCommand(const CustomCommand&) = delete;
  CustomCommand& operator=(const CustomCommand&) = delete;

  std::function<void()> func;
  Mat4 transform;  // the node's world transform when queued
  // Set when func only adds quads through GLRenderBackend::addQuads: quads
  // pending from earlier commands then stay in the batch.
  bool batchesQuads = false;
  bool isQueued() const { return _renderer != nullptr; }

 private:
  friend class Renderer;
  Renderer* _renderer = nullptr;
};

// Marks the start or end of a group: drawing into a render target, or clipping
// to a rectangle (world points).
class GroupCommand : public RenderCommand {
 public:
  enum class Op { BEGIN_RENDER_TARGET, END_RENDER_TARGET, BEGIN_SCISSOR, END_SCISSOR };
  GroupCommand() : RenderCommand(Type::GROUP) {}
  Op op = Op::BEGIN_RENDER_TARGET;
  RenderTarget* target = nullptr;  // render-target ops
  Color4F clearColor = Color4F(0, 0, 0, 0);
  bool clear = true;
  Rect scissorRect;  // BEGIN_SCISSOR
};

}  // namespace engine
