// The GL ES 2.0 back end: executes the Renderer's command list (batched
// quads, labels, render targets, scissor groups, custom commands), owns the
// GPU copies of textures, programs and render targets, and reads frames back.
//
// Custom commands draw through GLRenderBackend::current()->drawTriangles,
// which is valid only while a command list executes.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"

struct SDL_Window;

namespace engine {
class ProgramState;
class SpriteMesh;

namespace gl {
class GLContext;
class GLProgram;
class GLFramebuffer;
class QuadBatcher;

class GLRenderBackend : public RenderBackend {
 public:
  // Draws with the context current on this thread; context, when given, is
  // owned by the back end (made current here, swapped in endFrame). Without
  // one, endFrame swaps SDL's current GL window if there is one.
  explicit GLRenderBackend(std::unique_ptr<GLContext> context = nullptr);
  ~GLRenderBackend() override;

  void beginFrame(const FrameInfo& frame) override;
  void execute(const std::vector<RenderCommand*>& commands, const FrameInfo& frame) override;
  void endFrame() override;

  bool uploadTexture(Texture2D& texture) override;
  void deleteTexture(unsigned name) override;
  bool compileProgram(Program& program) override;
  void deleteProgram(unsigned handle) override;
  bool createRenderTarget(RenderTarget& target) override;
  void destroyRenderTarget(unsigned handle) override;
  bool readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) override;
  bool readRenderTargetPixels(RenderTarget& target, std::vector<uint8_t>& rgba) override;

  // --- for custom commands ---
  // The back end whose command list is executing now, else null.
  static GLRenderBackend* current();

  struct Attribute {
    const char* name;
    const float* data;  // tightly packed
    int components;
  };
  // Draws vertexCount vertices as triangles with the state's program and
  // uniforms; "u_MVPMatrix" gets the current projection times modelView.
  // Textures in the state are uploaded on demand.
  void drawTriangles(ProgramState& state, const Attribute* attributes, size_t attributeCount, int vertexCount,
                     const Mat4& modelView, const BlendFunc& blend);
  // Adds textured quads (world points) drawn with the default program, batched
  // like the list's own quads; for custom commands marked batchesQuads.
  // `meshes`, when given, holds one picture mesh (or null) per quad.
  void addQuads(Texture2D* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                const RefPtr<SpriteMesh>* meshes = nullptr);
  // Draws into a render target until the matching endRenderTarget, as the
  // group commands do; a custom command must leave them balanced.
  void beginRenderTarget(RenderTarget* target, bool clear, const Color4F& clearColor);
  void endRenderTarget();
  // Ends the innermost render target and begins `target` in its place without
  // binding the framebuffer in between (each framebuffer change can make the
  // GPU finish its pending work); begins it when none is open.
  void switchRenderTarget(RenderTarget* target, bool clear, const Color4F& clearColor);
  // Sets a rectangle of the framebuffer being drawn to a colour (pixels,
  // rows counted from the framebuffer's first; a render target's first row is
  // its texture's top row).
  void clearRect(int x, int y, int width, int height, const Color4F& color);
  // Projection of the framebuffer being drawn (the screen's or a render target's).
  const Mat4& currentProjection() const { return _projection; }

  // With false every quad is drawn in order with blending, as where there
  // is no depth buffer (see QuadBatcher); the picture is the same.
  void setOpaquePassEnabled(bool enabled) { _opaquePassEnabled = enabled; }
  // The opaque pass clears and tests a depth buffer for the whole screen and
  // adds draws; it pays only where quads overlap a lot. A frame uses it when
  // the frame before covered the screen at least this many times over
  // (0: always, where there is a depth buffer).
  static constexpr float DEFAULT_OPAQUE_PASS_MIN_COVERAGE = 4.0f;
  void setOpaquePassMinCoverage(float screens) { _opaquePassMinCoverage = screens; }
  // Whether the frame being drawn uses the opaque pass.
  bool isOpaquePassOn() const { return _opaquePassOn; }

  // Screen pixels a picture's outline must leave out, for each triangle it
  // adds to its quad's two, to be drawn instead of the quad (0: always).
  void setOutlinePixelsPerTriangle(float pixels);

  // Draw calls issued by the last execute().
  int getLastDrawCalls() const { return _lastDrawCalls; }
  GLContext* getContext() const { return _context.get(); }

 private:
  struct TargetState {
    unsigned framebuffer;
    int width, height;  // of the viewport
    Mat4 projection;
    bool discard;
    int x = 0, y = 0;  // the viewport's bottom-left pixel
  };
  GLProgram* programFor(Program* program);
  unsigned textureName(Texture2D* texture);
  void applyUniforms(const GLProgram& program, const ProgramState& state);
  void bindTarget(const TargetState& t);
  void applyScissor();
  void runGroup(const class GroupCommand& cmd);

  std::unique_ptr<GLContext> _context;
  std::unique_ptr<QuadBatcher> _batcher;
  std::unique_ptr<GLProgram> _defaultProgram;
  std::unique_ptr<GLProgram> _dualProgram;
  std::unique_ptr<GLProgram> _plainProgram;  // both without the vertex colour
  std::unique_ptr<GLProgram> _plainDualProgram;
  bool _screenHasDepth = false;
  bool _opaquePassEnabled = true;
  float _opaquePassMinCoverage = DEFAULT_OPAQUE_PASS_MIN_COVERAGE;
  bool _opaquePassOn = false;  // in the frame being drawn
  int _screenDepthBits = -1;   // asked once
  unsigned _whiteTexture = 0;
  // Keyed by GL name; the owner tells a live entry from a name reused after
  // an earlier back end went away.
  struct ProgramEntry {
    const Program* owner;
    std::unique_ptr<GLProgram> gl;
  };
  struct TargetEntry {
    const RenderTarget* owner;
    std::unique_ptr<GLFramebuffer> fb;
  };
  std::unordered_map<unsigned, ProgramEntry> _programs;
  std::unordered_map<unsigned, TargetEntry> _targets;
  std::vector<TargetState> _targetStack;
  std::vector<Rect> _scissorStack;  // pixels of the current framebuffer
  TargetState _screen{0, 0, 0, Mat4(), false};
  Mat4 _projection;
  int _extraDrawCalls = 0;
  int _lastDrawCalls = 0;
};

// A back end for the GL context current on this thread (the platform layer's
// window); null when there is no current context.
std::unique_ptr<RenderBackend> createRenderBackend();
// A back end on a context made for `window` (created with SDL_WINDOW_OPENGL).
std::unique_ptr<RenderBackend> createRenderBackend(SDL_Window* window);
// A back end drawing into a hidden width x height window of SDL's "offscreen"
// driver (headless screenshots and pixel tests); null with *error on failure.
std::unique_ptr<GLRenderBackend> createOffscreenRenderBackend(int width, int height, std::string* error = nullptr);

}  // namespace gl
}  // namespace engine
