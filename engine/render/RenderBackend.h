// What draws a Renderer's command list. The GL ES 2 back end lives in
// engine/render/gl/; NullRenderBackend (below) discards everything, so all
// game logic runs without a GPU.
//
// Contract for implementations:
// - beginFrame / execute / endFrame run once per frame in that order, on the
//   main thread, with the GL context current. endFrame presents (swaps); the
//   platform swaps itself only when the back end is the null one.
// - execute receives the commands in draw order (never null entries). Quads'
//   vertices are in world points; frame.projection maps them to clip space.
//   Group commands nest; a render target uses its own projection.
// - uploadTexture makes (or refreshes, when isDirty()) the GPU copy and calls
//   Texture2D::setName/markUploaded; deleteTexture frees it (called from the
//   texture's destructor).
// - compileProgram compiles and links, fills in locations and calls
//   Program::setCompileResult.
// - readPixels reads the frame being drawn (call between execute and endFrame),
//   rows top to bottom, RGBA8.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/TextDefinition.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Texture2D;
class Program;
class RenderTarget;

struct FrameInfo {
  int framebufferWidth = 0, framebufferHeight = 0;  // pixels
  Mat4 projection;                                  // world points -> clip space
  Color4F clearColor = Color4F(0, 0, 0, 1);
  float pointsToPixels = 1;  // fill-and-crop scale
  Rect visibleRect;          // world points shown on screen
  // The framebuffer pixels (from the bottom left) they are drawn into; an
  // empty rectangle means all of them. Outside it only the clear colour shows.
  Rect viewport;
};

class RenderBackend {
 public:
  RenderBackend();
  virtual ~RenderBackend();

  virtual bool isNull() const { return false; }
  virtual void beginFrame(const FrameInfo& frame) = 0;
  virtual void execute(const std::vector<RenderCommand*>& commands, const FrameInfo& frame) = 0;
  virtual void endFrame() = 0;

  virtual bool uploadTexture(Texture2D& texture) = 0;
  virtual void deleteTexture(unsigned name) = 0;
  virtual bool compileProgram(Program& program) = 0;
  virtual void deleteProgram(unsigned handle) = 0;
  virtual bool createRenderTarget(RenderTarget& target) = 0;
  virtual void destroyRenderTarget(unsigned handle) = 0;
  virtual bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) = 0;
  virtual bool readRenderTargetPixels(RenderTarget& target, std::vector<uint8_t>& rgba) { return false; }

  // Whether `backend` is still alive (textures outliving their back end must
  // not call into it).
  static bool isAlive(const RenderBackend* backend);
};

class NullRenderBackend : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  void beginFrame(const FrameInfo&) override {}
  void execute(const std::vector<RenderCommand*>&, const FrameInfo&) override {}
  void endFrame() override {}
  bool uploadTexture(Texture2D&) override { return false; }
  void deleteTexture(unsigned) override {}
  bool compileProgram(Program&) override { return false; }
  void deleteProgram(unsigned) override {}
  bool createRenderTarget(RenderTarget&) override { return false; }
  void destroyRenderTarget(unsigned) override {}
  bool readPixels(int, int, int, int, std::vector<uint8_t>&) override { return false; }
};
}  // namespace engine
