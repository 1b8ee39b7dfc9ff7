#include "engine/render/gl/QuadBatcher.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/SpriteMesh.h"
#include "engine/render/gl/GLProgram.h"

namespace engine {
namespace gl {
namespace {
// 16-bit indices: at most 65536 vertices per draw call.
constexpr size_t kMaxVertices = 65536;
constexpr float kDepthStep = 1.0f / (1 << 20);  // in clip space, -1..1
}  // namespace

QuadBatcher::QuadBatcher(const GLProgram* single, const GLProgram* dual, const GLProgram* plainSingle,
                         const GLProgram* plainDual)
    : _single(single), _dual(dual), _plainSingle(plainSingle), _plainDual(plainDual) {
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
  // Clip space is 2 x 2 across the framebuffer.
  _coverageScale = std::fabs(matrix[0] * matrix[5] - matrix[1] * matrix[4]) / 4.0f;
}

void QuadBatcher::setDepthAvailable(bool available) {
  if (available == _depthAvailable) return;
  flush();
  _depthAvailable = available;
}

bool QuadBatcher::accepts(const BatchKey& key, int& slot) {
  if (_vertices.empty() && _quadsPending == 0) return false;
  if (key.program != _key.program || key.uniforms != _key.uniforms || key.blendSrc != _key.blendSrc ||
      key.blendDst != _key.blendDst)
    return false;
  if (key.texture == _textures[0]) {
    slot = 0;
    return true;
  }
  if (key.texture == _textures[1]) {
    slot = 1;
    return true;
  }
  if (_textures[1] == 0 && key.program == _single && !key.uniforms && _dual) {
    _textures[1] = key.texture;
    slot = 1;
    return true;
  }
  return false;
}

void QuadBatcher::reserveVertices(size_t n) {
  if (_vertices.size() + n > kMaxVertices) flush();
}

float QuadBatcher::nextDepth() {
  if (_depthSteps >= kDepthSteps) {
    // Out of steps: draw what is pending against the depths it was given,
    // then start again from the far end of a cleared buffer.
    flush();
    if (_depthAvailable) {
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    _depthSteps = 0;
  }
  ++_depthSteps;
  return 1.0f - float(_depthSteps) * kDepthStep;
}

void QuadBatcher::add(const BatchKey& key, const Quad* quads, size_t count, const RefPtr<SpriteMesh>* meshes,
                      bool textureOpaque) {
  if (!key.program || count == 0) return;
  int slot = 0;
  if (!accepts(key, slot)) {
    flush();
    _key = key;
    _textures[0] = key.texture;
    _textures[1] = 0;
    slot = 0;
  }
  // An opaque texel replaces what is under it under normal blending (or with
  // blending off), so the opaque part of a quad in full colour can be drawn
  // in the first pass.
  const bool normal =
      (key.blendSrc == GL_SRC_ALPHA || key.blendSrc == GL_ONE) && key.blendDst == GL_ONE_MINUS_SRC_ALPHA;
  const bool overwrite = key.blendSrc == GL_ONE && key.blendDst == GL_ZERO;
  const bool mayHide = _depthAvailable && key.program == _single && !key.uniforms && (normal || overwrite);
  // Outside a picture's outline its samples are fully transparent, which
  // leaves the framebuffer as it is when the source is weighted by its alpha
  // and the destination kept.
  const bool outlineHides =
      key.blendSrc == GL_SRC_ALPHA && (key.blendDst == GL_ONE_MINUS_SRC_ALPHA || key.blendDst == GL_ONE);
  const float u = slot ? 2.0f : 0.0f;
  for (size_t k = 0; k < count; ++k) {
    const Quad& q = quads[k];
    const SpriteMesh* mesh = meshes ? meshes[k].get() : nullptr;
    const float ax = q.br.position.x - q.bl.position.x, ay = q.br.position.y - q.bl.position.y;
    const float bx = q.tl.position.x - q.bl.position.x, by = q.tl.position.y - q.bl.position.y;
    const float screens = std::fabs(ax * by - ay * bx) * _coverageScale;
    if (_coverageCounted) _coverage += screens;
    const bool fullColour = q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
    Part part = Part::BLENDED;
    if (mayHide && (overwrite || (fullColour && textureOpaque))) {
      part = Part::OPAQUE;
    } else if (mayHide && fullColour && mesh && mesh->hasOpaqueRectangle()) {
      part = Part::OPAQUE_RECTANGLE;
    } else if (mesh && outlineHides && mesh->getOutlineSize() > 0 && q.bl.color == q.br.color &&
               q.bl.color == q.tl.color && q.bl.color == q.tr.color) {
      // The outline's triangles carry one colour. Each one past the quad's
      // two adds edges that the rasteriser shades twice, and setup work that
      // is not shared out among its threads: only a cut that leaves enough
      // of the screen out pays for them.
      const float saved = screens * _framebufferPixels * mesh->getOutlineSaving();
      if (saved >= _outlinePixelsPerTriangle * float(mesh->getOutlineTriangleCount() - 2)) part = Part::OUTLINE;
    }
    // A flush on the way (out of depth steps or vertex room) keeps the key
    // and the textures: the quads go on in the next draw.
    addPiece(q, u, nextDepth(), part == Part::BLENDED || part == Part::OPAQUE ? nullptr : mesh, part);
  }
}

void QuadBatcher::addPiece(const Quad& q, float u, float z, const SpriteMesh* mesh, Part part) {
  ++_quadsPending;
  reserveVertices(SpriteMesh::MAX_OUTLINE + 4);
  // After any flush above: whether the draw can leave the vertex colour out.
  const Color4B white(255, 255, 255, 255);
  _allWhite = _allWhite && q.bl.color == white && q.br.color == white && q.tl.color == white && q.tr.color == white;
  auto put = [&](const Vertex& from, float x, float y, float tu, float tv) {
    Vertex v;
    v.position = Vec3(x, y, z);
    v.color = from.color;
    v.u = tu + u;
    v.v = tv;
    _vertices.push_back(v);
  };
  // Corners stored bl, br, tl, tr.
  auto quadIndices = [](GLushort b, std::vector<GLushort>& into) {
    const GLushort tri[6] = {b, GLushort(b + 1), GLushort(b + 3), b, GLushort(b + 3), GLushort(b + 2)};
    into.insert(into.end(), tri, tri + 6);
  };
  const GLushort b = static_cast<GLushort>(_vertices.size());
  if (part != Part::OUTLINE) {
    for (const Vertex* c : {&q.bl, &q.br, &q.tl, &q.tr}) put(*c, c->position.x, c->position.y, c->u, c->v);
    if (part == Part::OPAQUE) {
      _opaqueStarts.push_back(uint32_t(_opaque.size()));
      quadIndices(b, _opaque);
      return;
    }
    // The whole quad, blended; what its own opaque rectangle already drew
    // stops it at equal depth.
    quadIndices(b, _translucent);
    if (part != Part::OPAQUE_RECTANGLE || !mesh) return;
  }
  // The mesh is in texture coordinates; the quad maps them to positions by
  // the affine map through its corners bl, br and tl (a point on a corner
  // takes the corner's own position, so that quads meeting there still meet).
  const float du1 = q.br.u - q.bl.u, dv1 = q.br.v - q.bl.v, du2 = q.tl.u - q.bl.u, dv2 = q.tl.v - q.bl.v;
  const float det = du1 * dv2 - du2 * dv1;
  if (std::fabs(det) < 1e-12f) {
    if (part == Part::OUTLINE) {
      for (const Vertex* c : {&q.bl, &q.br, &q.tl, &q.tr}) put(*c, c->position.x, c->position.y, c->u, c->v);
      quadIndices(b, _translucent);
    }
    return;
  }
  const float px1 = q.br.position.x - q.bl.position.x, py1 = q.br.position.y - q.bl.position.y;
  const float px2 = q.tl.position.x - q.bl.position.x, py2 = q.tl.position.y - q.bl.position.y;
  // position = bl + M * (uv - bl.uv), M = P * T^-1
  const float i00 = dv2 / det, i01 = -du2 / det, i10 = -dv1 / det, i11 = du1 / det;
  const float m00 = px1 * i00 + px2 * i10, m01 = px1 * i01 + px2 * i11;
  const float m10 = py1 * i00 + py2 * i10, m11 = py1 * i01 + py2 * i11;
  const float du = std::fabs(du1) + std::fabs(du2), dv = std::fabs(dv1) + std::fabs(dv2);
  auto putPoint = [&](const Vec2& t) {
    for (const Vertex* c : {&q.bl, &q.br, &q.tl, &q.tr})
      if (std::fabs(t.x - c->u) <= 1e-4f * du && std::fabs(t.y - c->v) <= 1e-4f * dv) {
        put(q.bl, c->position.x, c->position.y, t.x, t.y);
        return;
      }
    const float a = t.x - q.bl.u, c = t.y - q.bl.v;
    put(q.bl, q.bl.position.x + m00 * a + m01 * c, q.bl.position.y + m10 * a + m11 * c, t.x, t.y);
  };
  if (part == Part::OUTLINE) {
    for (int i = 0; i < mesh->getOutlineSize(); ++i) putPoint(mesh->getOutline()[i]);
    for (int i = 0; i < 3 * mesh->getOutlineTriangleCount(); ++i)
      _translucent.push_back(GLushort(b + mesh->getOutlineTriangles()[i]));
    return;
  }
  const GLushort o = static_cast<GLushort>(_vertices.size());
  for (int i = 0; i < 4; ++i) putPoint(mesh->getOpaqueCorners()[i]);
  _opaqueStarts.push_back(uint32_t(_opaque.size()));
  quadIndices(o, _opaque);
}

void QuadBatcher::flush() {
  if (_vertices.empty()) {
    _quadsPending = 0;
    _opaque.clear();
    _opaqueStarts.clear();
    _translucent.clear();
    return;
  }
  // Untinted quads of the engine's program skip the vertex colour (one
  // varying less to interpolate and a product less for every pixel).
  const bool plain = _allWhite && _key.program == _single && _plainSingle && _plainDual;
  const GLProgram& program = _textures[1] ? (plain ? *_plainDual : *_dual) : plain ? *_plainSingle : *_key.program;
  glUseProgram(program.id());
  GLint mvp = program.uniformLocation("u_MVPMatrix");
  if (mvp >= 0) glUniformMatrix4fv(mvp, 1, GL_FALSE, _projection);
  if (_key.uniforms && applyUniforms) applyUniforms(_key);
  if (_textures[1]) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _textures[1]);
    GLint second = program.uniformLocation("u_texture1");
    if (second >= 0) glUniform1i(second, 1);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _textures[0]);
  GLint sampler = program.uniformLocation("u_texture");
  if (sampler >= 0) glUniform1i(sampler, 0);

  // Opaque parts from the last quad to the first, then everything else in order.
  _indices.clear();
  for (size_t p = _opaqueStarts.size(); p-- > 0;) {
    const size_t begin = _opaqueStarts[p];
    const size_t end = p + 1 < _opaqueStarts.size() ? _opaqueStarts[p + 1] : _opaque.size();
    _indices.insert(_indices.end(), _opaque.begin() + long(begin), _opaque.begin() + long(end));
  }
  const size_t opaqueCount = _indices.size();
  _indices.insert(_indices.end(), _translucent.begin(), _translucent.end());

  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertices.size() * sizeof(Vertex)), _vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(GLushort)), _indices.data(),
               GL_STREAM_DRAW);

  const GLsizei stride = sizeof(Vertex);
  GLint pos = program.attributeLocation("a_position");
  GLint uv = program.attributeLocation("a_texCoord");
  GLint col = program.attributeLocation("a_color");
  if (pos >= 0) {
    glEnableVertexAttribArray(GLuint(pos));
    glVertexAttribPointer(GLuint(pos), 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
  }
  if (uv >= 0) {
    glEnableVertexAttribArray(GLuint(uv));
    glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
  }
  if (col >= 0) {
    glEnableVertexAttribArray(GLuint(col));
    glVertexAttribPointer(GLuint(col), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
  }
  if (opaqueCount > 0) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDrawElements(GL_TRIANGLES, GLsizei(opaqueCount), GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
    glDepthMask(GL_FALSE);
  }
  if (_indices.size() > opaqueCount) {
    if (_key.blendSrc == GL_ONE && _key.blendDst == GL_ZERO) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      // Alpha composites as coverage (a + d * (1 - a)), so that what is drawn
      // over an opaque frame stays opaque and targets hold true coverage.
      glBlendFuncSeparate(_key.blendSrc, _key.blendDst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(_indices.size() - opaqueCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(opaqueCount * sizeof(GLushort)));
    ++_drawCalls;
  }
  if (opaqueCount > 0) glDisable(GL_DEPTH_TEST);
  if (pos >= 0) glDisableVertexAttribArray(GLuint(pos));
  if (uv >= 0) glDisableVertexAttribArray(GLuint(uv));
  if (col >= 0) glDisableVertexAttribArray(GLuint(col));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  _quadsDrawn += static_cast<int>(_quadsPending);
  _quadsPending = 0;
  _allWhite = true;
  _vertices.clear();
  _opaque.clear();
  _opaqueStarts.clear();
  _translucent.clear();
}

}  // namespace gl
}  // namespace engine
