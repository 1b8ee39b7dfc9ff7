#include "engine/render/gl/QuadBatcher.h"

#include <cstddef>
#include <cstring>

#include "engine/render/gl/GLProgram.h"

namespace engine {
namespace gl {
namespace {
// 16-bit indices: at most 65536 vertices per draw call.
constexpr size_t kMaxQuadsPerDraw = 16384;
static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "quads are four packed vertices");
}  // namespace

QuadBatcher::QuadBatcher() {
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(_projection, identity, sizeof(_projection));
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
}

QuadBatcher::~QuadBatcher() {
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_ibo) glDeleteBuffers(1, &_ibo);
}

void QuadBatcher::setProjection(const float matrix[16]) {
  if (std::memcmp(matrix, _projection, sizeof(_projection)) == 0) return;
  flush();
  std::memcpy(_projection, matrix, sizeof(_projection));
}

void QuadBatcher::add(const BatchKey& key, const Quad* quads, size_t count) {
  if (!key.program || count == 0) return;
  if (!_vertices.empty() && key != _key) flush();
  _key = key;
  while (count > 0) {
    size_t room = kMaxQuadsPerDraw - _vertices.size() / 4;
    size_t n = count < room ? count : room;
    const Vertex* first = reinterpret_cast<const Vertex*>(quads);
    _vertices.insert(_vertices.end(), first, first + n * 4);
    quads += n;
    count -= n;
    if (count > 0) flush();
  }
}

void QuadBatcher::ensureIndices() {
  if (_indicesReady) return;
  std::vector<GLushort> idx(kMaxQuadsPerDraw * 6);
  for (size_t q = 0; q < kMaxQuadsPerDraw; ++q) {
    // Corners stored bl, br, tl, tr.
    GLushort b = static_cast<GLushort>(q * 4);
    GLushort* o = &idx[q * 6];
    o[0] = b;
    o[1] = b + 1;
    o[2] = b + 3;
    o[3] = b;
    o[4] = b + 3;
    o[5] = b + 2;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * sizeof(GLushort), idx.data(), GL_STATIC_DRAW);
  _indicesReady = true;
}

void QuadBatcher::flush() {
  if (_vertices.empty()) return;
  const size_t quads = _vertices.size() / 4;
  const GLProgram& program = *_key.program;
  glUseProgram(program.id());
  GLint mvp = program.uniformLocation("u_MVPMatrix");
  if (mvp >= 0) glUniformMatrix4fv(mvp, 1, GL_FALSE, _projection);
  if (_key.uniforms && applyUniforms) applyUniforms(_key);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _key.texture);
  GLint sampler = program.uniformLocation("u_texture");
  if (sampler >= 0) glUniform1i(sampler, 0);

  if (_key.blendSrc == GL_ONE && _key.blendDst == GL_ZERO) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(_key.blendSrc, _key.blendDst);
  }

  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, _vertices.size() * sizeof(Vertex), _vertices.data(), GL_STREAM_DRAW);
  ensureIndices();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);

  const GLsizei stride = sizeof(Vertex);
  GLint pos = program.attributeLocation("a_position");
  GLint uv = program.attributeLocation("a_texCoord");
  GLint col = program.attributeLocation("a_color");
  if (pos >= 0) {
    glEnableVertexAttribArray(pos);
    glVertexAttribPointer(pos, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
  }
  if (uv >= 0) {
    glEnableVertexAttribArray(uv);
    glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
  }
  if (col >= 0) {
    glEnableVertexAttribArray(col);
    glVertexAttribPointer(col, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
  if (pos >= 0) glDisableVertexAttribArray(pos);
  if (uv >= 0) glDisableVertexAttribArray(uv);
  if (col >= 0) glDisableVertexAttribArray(col);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  ++_drawCalls;
  _quadsDrawn += static_cast<int>(quads);
  _vertices.clear();
}

}  // namespace gl
}  // namespace engine
