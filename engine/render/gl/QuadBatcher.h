// Collects the engine's textured, coloured quads and draws each run of quads
// sharing a texture, program, uniform set and blend mode with one
// glDrawElements call. Vertices arrive in world space; the program's
// "u_MVPMatrix" is the projection.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/RenderCommand.h"

namespace engine {
namespace gl {

class GLProgram;

struct BatchKey {
  GLuint texture = 0;
  const GLProgram* program = nullptr;
  // Identity of the uniform values applied with the program (null: only the
  // projection and the texture).
  const void* uniforms = nullptr;
  GLenum blendSrc = GL_SRC_ALPHA;
  GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;

  bool operator==(const BatchKey& o) const {
    return texture == o.texture && program == o.program && uniforms == o.uniforms &&
           blendSrc == o.blendSrc && blendDst == o.blendDst;
  }
  bool operator!=(const BatchKey& o) const { return !(*this == o); }
};

class QuadBatcher {
 public:
  QuadBatcher();
  ~QuadBatcher();
  QuadBatcher(const QuadBatcher&) = delete;
  QuadBatcher& operator=(const QuadBatcher&) = delete;

  // Column-major 4x4; takes effect for quads added after the call.
  void setProjection(const float matrix[16]);
  void add(const BatchKey& key, const Quad* quads, size_t count);
  // Draws what is pending. Call before any other GL drawing or state change.
  void flush();
  bool empty() const { return _vertices.empty(); }

  // Called after the program is bound for a batch whose key has uniforms.
  std::function<void(const BatchKey&)> applyUniforms;

  int drawCalls() const { return _drawCalls; }
  int quadsDrawn() const { return _quadsDrawn; }
  void resetStats() { _drawCalls = 0; _quadsDrawn = 0; }

 private:
  void ensureIndices();

  std::vector<Vertex> _vertices;  // four per quad: bl, br, tl, tr
  BatchKey _key;
  float _projection[16];
  GLuint _vbo = 0;
  GLuint _ibo = 0;
  bool _indicesReady = false;
  int _drawCalls = 0;
  int _quadsDrawn = 0;
};

}  // namespace gl
}  // namespace engine
