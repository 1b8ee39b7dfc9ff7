// Collects the engine's textured, coloured quads and draws each run that
// shares a program, uniform set and blend mode with as few draw calls as it
// can. Vertices arrive in world space; the program's "u_MVPMatrix" is the
// projection.
//
// Drawing less:
// - A run of quads drawn with the engine's own program may use two textures
//   (a sprite sheet and the glyph atlas, say): the second one's quads carry
//   u + 2 and the two-texture program picks the sampler by it.
// - Where the framebuffer has a depth buffer (the screen), the opaque part of
//   each quad in full colour with normal blending (all of it for an opaque
//   texture, else its picture's opaque rectangle, see SpriteMesh) is drawn
//   first, without blending, from the last quad to the first, each quad one
//   depth step nearer than the one before it. The quads then follow in
//   order with blending (but for the wholly opaque ones), tested against
//   those depths and not writing them: what a later opaque part covers is
//   neither shaded nor blended, and the picture is the one drawing every
//   quad in order gives. A quad's own opaque part stops it at equal depth.
//   The frame clears the depth buffer with its colour, and the steps start
//   again from the far end. The batcher adds up how much of the screen the
//   frame's quads cover (coverage()); the back end uses it to leave the
//   opaque pass out of frames that cover too little for it to pay.
// - Blended quads of pictures with an outline (see SpriteMesh) are drawn as
//   the outline where it leaves enough of the screen out.
// - A draw whose quads are all untinted (opaque white) uses the engine's
//   program without the vertex colour.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/RenderCommand.h"

namespace engine {
class SpriteMesh;
namespace gl {

class GLProgram;

struct BatchKey {
  GLuint texture = 0;  // of the quads being added
  const GLProgram* program = nullptr;
  // Identity of the uniform values applied with the program (null: only the
  // projection and the texture).
  const void* uniforms = nullptr;
  GLenum blendSrc = GL_SRC_ALPHA;
  GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
};

class QuadBatcher {
 public:
  // `single` and `dual` are the engine's own program with one and with two
  // textures; quads of other programs keep to one texture per draw.
  // `plainSingle` and `plainDual`, when given, are the same without the
  // vertex colour, for draws whose quads are all opaque white.
  QuadBatcher(const GLProgram* single, const GLProgram* dual, const GLProgram* plainSingle = nullptr,
              const GLProgram* plainDual = nullptr);

  // Screen pixels an outline must leave out for each triangle it adds to
  // the quad's two (see SpriteMesh).
  static constexpr float DEFAULT_OUTLINE_PIXELS_PER_TRIANGLE = 1024.0f;
  void setOutlinePixelsPerTriangle(float pixels) { _outlinePixelsPerTriangle = pixels; }
  ~QuadBatcher();
  QuadBatcher(const QuadBatcher&) = delete;
  QuadBatcher& operator=(const QuadBatcher&) = delete;

  // Column-major 4x4; takes effect for quads added after the call.
  void setProjection(const float matrix[16]);
  // Pixels of the framebuffer drawn now (the projection spans it).
  void setFramebufferPixels(float pixels) { _framebufferPixels = pixels; }
  // Whether the framebuffer drawn now has a depth buffer to hide with.
  void setDepthAvailable(bool available);
  // Each quad is drawn a step nearer than the one before; the frame clears
  // the depth buffer and calls this to start again from the far end.
  void depthCleared() { _depthSteps = 0; }
  // Whether quads added from now on count towards coverage() (the screen's
  // do, a render target's do not).
  void setCoverageCounted(bool counted) { _coverageCounted = counted; }
  // The area of the counted quads added since the last takeCoverage(), in
  // framebuffers (2.0: twice the framebuffer's area); restarts from 0.
  float takeCoverage() {
    const float c = _coverage;
    _coverage = 0;
    return c;
  }

  // `meshes`, when given, holds one mesh (or null) per quad. `textureOpaque`:
  // every texel of the texture is opaque.
  void add(const BatchKey& key, const Quad* quads, size_t count, const RefPtr<SpriteMesh>* meshes = nullptr,
           bool textureOpaque = false);
  // Draws what is pending. Call before any other GL drawing or state change.
  void flush();
  bool empty() const { return _vertices.empty(); }

  // Called after the program is bound for a batch whose key has uniforms.
  std::function<void(const BatchKey&)> applyUniforms;

  int drawCalls() const { return _drawCalls; }
  int quadsDrawn() const { return _quadsDrawn; }
  void resetStats() {
    _drawCalls = 0;
    _quadsDrawn = 0;
  }

 private:
  bool accepts(const BatchKey& key, int& slot);
  // Room for a quad's vertices in 16-bit indices; flushes when full.
  void reserveVertices(size_t n);
  float nextDepth();
  enum class Part {
    BLENDED,           // the whole quad in the blended pass
    OPAQUE,            // the whole quad in the opaque pass
    OPAQUE_RECTANGLE,  // the picture's opaque rectangle in the opaque pass, the quad blended
    OUTLINE,           // the picture's outline in the blended pass
  };
  void addPiece(const Quad& q, float u, float z, const SpriteMesh* mesh, Part part);

  const GLProgram* _single;
  const GLProgram* _dual;
  const GLProgram* _plainSingle;
  const GLProgram* _plainDual;
  bool _allWhite = true;  // every vertex pending is opaque white
  float _framebufferPixels = 0;
  float _outlinePixelsPerTriangle = DEFAULT_OUTLINE_PIXELS_PER_TRIANGLE;
  std::vector<Vertex> _vertices;
  std::vector<GLushort> _translucent;   // triangles in drawing order
  std::vector<GLushort> _opaque;        // triangles, quad after quad
  std::vector<uint32_t> _opaqueStarts;  // where each quad's opaque triangles begin
  std::vector<GLushort> _indices;       // what is uploaded: opaque last to first, then the rest
  BatchKey _key;
  GLuint _textures[2] = {0, 0};
  size_t _quadsPending = 0;
  float _projection[16];
  bool _depthAvailable = false;
  bool _coverageCounted = false;
  float _coverage = 0;
  float _coverageScale = 0.25f;  // framebuffers per square world unit, from the projection
  // Steps of 2^-20 in clip space: 24-bit depth keeps them apart.
  static constexpr int kDepthSteps = 1 << 21;
  int _depthSteps = kDepthSteps;  // a clear is due before the first frame
  GLuint _vbo = 0;
  GLuint _ibo = 0;
  int _drawCalls = 0;
  int _quadsDrawn = 0;
};

}  // namespace gl
}  // namespace engine
