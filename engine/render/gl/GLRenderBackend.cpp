#include "engine/render/gl/GLRenderBackend.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GLContext.h"
#include "engine/render/gl/GLFramebuffer.h"
#include "engine/render/gl/GLProgram.h"
#include "engine/render/gl/GLScreenshot.h"
#include "engine/render/gl/GLTexture.h"
#include "engine/render/gl/QuadBatcher.h"

namespace engine {
namespace gl {
namespace {

// Straight-alpha sprites tinted by the vertex colour; the program every quad
// without a program state of its own is drawn with. Custom quad programs use
// the same attribute and uniform names. The position's z is the quad's depth
// in clip space, set by the batcher (it orders opaque parts, see QuadBatcher).
// The sources are compiled four times: with TINTED defined or not (untinted
// quads only: one varying less to interpolate and a product less for every
// pixel), and with TWO_TEXTURES defined or not. With two textures, quads of
// the second carry u + 2; the vertex stage takes the offset off, so that the
// fragment stage's coordinates keep their precision in [0, 1] (at medium
// precision, [2, 3] would be four times coarser), and tells it which texture
// to show.
const char* kTinted = "#define TINTED\n";
const char* kTwoTextures = "#define TWO_TEXTURES\n";
const char* kSpriteVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec2 v_texCoord;
#ifdef TINTED
attribute vec4 a_color;
varying vec4 v_color;
#endif
#ifdef TWO_TEXTURES
varying float v_second;
#endif
void main() {
  gl_Position = u_MVPMatrix * vec4(a_position.xy, 0.0, 1.0);
  gl_Position.z = a_position.z * gl_Position.w;
#ifdef TINTED
  v_color = a_color;
#endif
#ifdef TWO_TEXTURES
  v_second = a_texCoord.x > 1.5 ? 1.0 : 0.0;
  v_texCoord = vec2(a_texCoord.x - 2.0 * v_second, a_texCoord.y);
#else
  v_texCoord = a_texCoord;
#endif
}
)";
const char* kSpriteFrag = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
#ifdef TINTED
varying vec4 v_color;
#endif
#ifdef TWO_TEXTURES
varying float v_second;
uniform sampler2D u_texture1;
#endif
void main() {
#ifdef TWO_TEXTURES
  // Both looked up outside any branch: a lookup needs its neighbours'
  // coordinates, which a branch taken by some pixels of a quad would not give.
  vec4 first = texture2D(u_texture, v_texCoord);
  vec4 second = texture2D(u_texture1, v_texCoord);
  vec4 picture = v_second > 0.5 ? second : first;
#else
  vec4 picture = texture2D(u_texture, v_texCoord);
#endif
#ifdef TINTED
  gl_FragColor = v_color * picture;
#else
  gl_FragColor = picture;
#endif
}
)";

GLRenderBackend* gCurrent = nullptr;

void setBlend(const BlendFunc& blend) {
  if (blend == BlendFunc::DISABLE) {
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_BLEND);
    // Alpha as coverage, as for batched quads.
    glBlendFuncSeparate(blend.src, blend.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

// Clip-space point of a world point under a projection.
Vec2 toClip(const Mat4& p, float x, float y) {
  const float* m = p.m;
  float cx = m[0] * x + m[4] * y + m[12];
  float cy = m[1] * x + m[5] * y + m[13];
  float cw = m[3] * x + m[7] * y + m[15];
  if (cw != 0) {
    cx /= cw;
    cy /= cw;
  }
  return Vec2(cx, cy);
}

}  // namespace

GLRenderBackend* GLRenderBackend::current() { return gCurrent; }

GLRenderBackend::GLRenderBackend(std::unique_ptr<GLContext> context) : _context(std::move(context)) {
  keepGLLibraryLoaded();
  if (_context) _context->makeCurrent();
  std::string log;
  const std::string tinted = kTinted, two = kTwoTextures;
  _defaultProgram = GLProgram::create(tinted + kSpriteVert, tinted + kSpriteFrag, &log, "sprite");
  _dualProgram =
      GLProgram::create(tinted + two + kSpriteVert, tinted + two + kSpriteFrag, &log, "sprite, two textures");
  _plainProgram = GLProgram::create(kSpriteVert, kSpriteFrag, &log, "sprite, untinted");
  _plainDualProgram = GLProgram::create(two + kSpriteVert, two + kSpriteFrag, &log, "sprite, two textures, untinted");
  _batcher = std::make_unique<QuadBatcher>(_defaultProgram.get(), _dualProgram.get(), _plainProgram.get(),
                                           _plainDualProgram.get());
  const uint8_t white[4] = {255, 255, 255, 255};
  _whiteTexture = createTexture(1, 1, white, TextureFilter::Nearest);
  _batcher->applyUniforms = [this](const BatchKey& key) {
    applyUniforms(*key.program, *static_cast<const ProgramState*>(key.uniforms));
  };
}

GLRenderBackend::~GLRenderBackend() {
  if (gCurrent == this) gCurrent = nullptr;
  if (_context) _context->makeCurrent();
  _batcher.reset();
  _defaultProgram.reset();
  _dualProgram.reset();
  _plainProgram.reset();
  _plainDualProgram.reset();
  _programs.clear();
  _targets.clear();
  deleteTexture(_whiteTexture);
}

// --- resources ---------------------------------------------------------------

bool GLRenderBackend::uploadTexture(Texture2D& texture) {
  // A name from another (earlier) back end means nothing in this context.
  const bool mine = texture.getName() && texture.getOwner() == this;
  if (mine && !texture.isDirty()) return true;
  const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
  if (w <= 0 || h <= 0) return false;
  // Pixels dropped after an upload to an earlier back end come from the file again.
  if (!mine && !texture.hasPixels()) texture.reloadPixels();
  const uint8_t* pixels = texture.hasPixels() ? texture.getPixels().data() : nullptr;
  if (mine) {
    // Only the rows that changed (GL ES 2 uploads whole rows).
    const int begin = std::max(0, texture.getDirtyRowBegin()), end = std::min(h, texture.getDirtyRowEnd());
    if (pixels && end > begin)
      updateTextureRows(texture.getName(), w, begin, end - begin, pixels + size_t(begin) * size_t(w) * 4);
    texture.markUploaded(true);
    return true;
  }
  GLuint name = createTexture(w, h, pixels, texture.isAntiAlias() ? TextureFilter::Linear : TextureFilter::Nearest);
  if (!name) return false;
  texture.setName(name, this);
  // The GPU has its copy: the CPU one goes where it can come back from the
  // file (see Texture2D::markUploaded). Nothing reads pictures back: touches
  // test rectangles, not pixels.
  texture.markUploaded(true);
  return true;
}

void GLRenderBackend::deleteTexture(unsigned name) {
  if (!name) return;
  GLuint n = name;
  glDeleteTextures(1, &n);
}

bool GLRenderBackend::compileProgram(Program& program) {
  auto known = _programs.find(program.getHandle());
  if (program.isCompiled() && known != _programs.end() && known->second.owner == &program) return true;
  if (program.hasFailed()) return false;
  std::string log;
  auto gl = GLProgram::create(program.getVertexSource(), program.getFragmentSource(), &log, program.getLabel());
  if (!gl) {
    program.setCompileResult(false, log);
    return false;
  }
  const GLuint id = gl->id();
  GLint count = 0;
  char name[256];
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id, i, sizeof(name), nullptr, &size, &type, name);
    std::string n(name);
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    program.setUniformLocation(n, gl->uniformLocation(n));
  }
  glGetProgramiv(id, GL_ACTIVE_ATTRIBUTES, &count);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(id, i, sizeof(name), nullptr, &size, &type, name);
    program.setAttribLocation(name, gl->attributeLocation(name));
  }
  program.setHandle(id, this);
  program.setCompileResult(true, "");
  _programs[id] = ProgramEntry{&program, std::move(gl)};
  return true;
}

void GLRenderBackend::deleteProgram(unsigned handle) { _programs.erase(handle); }

bool GLRenderBackend::createRenderTarget(RenderTarget& target) {
  auto known = _targets.find(target.getHandle());
  if (known != _targets.end() && known->second.owner == &target) return true;
  auto fb = GLFramebuffer::create(target.getWidth(), target.getHeight());
  if (!fb) return false;
  const unsigned handle = fb->framebuffer();
  if (Texture2D* tex = target.getTexture()) {
    // The texture object owns the colour buffer from here on, so a texture
    // that outlives its target stays valid. A copy uploaded before the target
    // existed is replaced.
    if (tex->getName() && tex->getOwner() == this) deleteTexture(tex->getName());
    tex->setAliasTexParameters();
    tex->setName(fb->releaseTexture(), this);
    tex->markUploaded(true);
  }
  target.setHandle(handle, this);
  _targets[handle] = TargetEntry{&target, std::move(fb)};
  return true;
}

void GLRenderBackend::destroyRenderTarget(unsigned handle) { _targets.erase(handle); }

bool GLRenderBackend::readPixels(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  _batcher->flush();
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _screen.framebuffer);
  rgba = gl::readPixels(x, y, width, height);
  return glGetError() == GL_NO_ERROR;
}

bool GLRenderBackend::readRenderTargetPixels(RenderTarget& target, std::vector<uint8_t>& rgba) {
  if (!createRenderTarget(target)) return false;
  _batcher->flush();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, target.getHandle());
  // Targets hold their top row in GL's row 0 (see beginRenderTarget).
  const int w = target.getWidth(), h = target.getHeight();
  rgba.assign(static_cast<size_t>(w) * h * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

GLProgram* GLRenderBackend::programFor(Program* program) {
  if (!program) return _defaultProgram.get();
  if (!compileProgram(*program)) return nullptr;
  return _programs[program->getHandle()].gl.get();
}

unsigned GLRenderBackend::textureName(Texture2D* texture) {
  if (!texture) return _whiteTexture;
  if (!uploadTexture(*texture)) return 0;
  return texture->getName();
}

void GLRenderBackend::applyUniforms(const GLProgram& program, const ProgramState& state) {
  for (const auto& entry : state.getUniforms()) {
    GLint loc = program.uniformLocation(entry.first);
    if (loc < 0) continue;
    const UniformValue& u = entry.second;
    switch (u.type) {
      case UniformValue::Type::INT:
        glUniform1i(loc, u.i);
        break;
      case UniformValue::Type::FLOAT:
        glUniform1f(loc, u.f[0]);
        break;
      case UniformValue::Type::VEC2:
        glUniform2fv(loc, 1, u.f);
        break;
      case UniformValue::Type::VEC3:
        glUniform3fv(loc, 1, u.f);
        break;
      case UniformValue::Type::VEC4:
        glUniform4fv(loc, 1, u.f);
        break;
      case UniformValue::Type::MAT4:
        glUniformMatrix4fv(loc, 1, GL_FALSE, u.f);
        break;
      case UniformValue::Type::TEXTURE:
        glActiveTexture(GL_TEXTURE0 + u.i);
        glBindTexture(GL_TEXTURE_2D, u.texture ? textureName(u.texture.get()) : 0);
        glUniform1i(loc, u.i);
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void GLRenderBackend::setOutlinePixelsPerTriangle(float pixels) { _batcher->setOutlinePixelsPerTriangle(pixels); }

// --- frames ------------------------------------------------------------------

void GLRenderBackend::bindTarget(const TargetState& t) {
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(t.x, t.y, t.width, t.height);
  _projection = t.projection;
  _batcher->setProjection(_projection.m);
  _batcher->setFramebufferPixels(float(t.width) * float(t.height));
  // Render targets have no depth buffer.
  _batcher->setDepthAvailable(_opaquePassOn && _targetStack.empty());
  _batcher->setCoverageCounted(_targetStack.empty());
  // A target that could not be made swallows what is drawn for it.
  const GLboolean write = t.discard ? GL_FALSE : GL_TRUE;
  glColorMask(write, write, write, write);
  applyScissor();
}

// Scissor rectangles are in screen pixels and clip only drawing to the screen.
void GLRenderBackend::applyScissor() {
  if (_targetStack.empty() && !_scissorStack.empty()) {
    const Rect& r = _scissorStack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

void GLRenderBackend::beginFrame(const FrameInfo& frame) {
  if (_context) _context->makeCurrent();
  // At most one frame in flight: the last one is finished before this one is
  // recorded. A swap that does not wait for the display (off screen, or no
  // vertical sync) would otherwise let the driver queue frames without bound,
  // each holding its own copy of the frame's geometry and state.
  glFinish();
  GLint fb = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
  _screen =
      TargetState{static_cast<unsigned>(fb), frame.framebufferWidth, frame.framebufferHeight, frame.projection, false};
  if (_screen.width <= 0 || _screen.height <= 0) {
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    _screen.width = vp[2];
    _screen.height = vp[3];
  } else if (frame.viewport.size.width > 0 && frame.viewport.size.height > 0) {
    // Bars around the picture: drawing goes into the viewport, the clear
    // below covers the whole framebuffer.
    _screen.x = int(frame.viewport.origin.x);
    _screen.y = int(frame.viewport.origin.y);
    _screen.width = int(frame.viewport.size.width);
    _screen.height = int(frame.viewport.size.height);
  }
  _targetStack.clear();
  _scissorStack.clear();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (_screenDepthBits < 0) {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    _screenDepthBits = bits;
  }
  _screenHasDepth = _screenDepthBits >= 24;
  // Decided from the frame before, which the screen mostly repeats.
  _opaquePassOn = _opaquePassEnabled && _screenHasDepth && _batcher->takeCoverage() >= _opaquePassMinCoverage;
  bindTarget(_screen);
  // Colour and, when the frame uses it, depth together: after a swap both
  // are undefined (a tiling GPU never even writes its depth out), and a
  // buffer cleared at the frame's start is one the GPU need not read back. A
  // frame without the opaque pass leaves the depth buffer alone.
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  GLbitfield clear = GL_COLOR_BUFFER_BIT;
  if (_opaquePassOn) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    clear |= GL_DEPTH_BUFFER_BIT;
    _batcher->depthCleared();
  }
  glClear(clear);
}

void GLRenderBackend::execute(const std::vector<RenderCommand*>& commands, const FrameInfo& frame) {
  GLRenderBackend* previous = gCurrent;
  gCurrent = this;
  _batcher->resetStats();
  _extraDrawCalls = 0;
  for (RenderCommand* command : commands) {
    if (!command) continue;
    switch (command->getType()) {
      case RenderCommand::Type::QUAD: {
        auto* q = static_cast<QuadCommand*>(command);
        BatchKey key;
        Program* program = q->programState ? q->programState->getProgram() : nullptr;
        key.program = programFor(program);
        key.texture = textureName(q->texture.get());
        key.uniforms = q->programState.get();
        key.blendSrc = q->blend.src;
        key.blendDst = q->blend.dst;
        if (!key.program) break;
        _batcher->add(key, q->quads.data(), q->quads.size(),
                      q->meshes.size() == q->quads.size() ? q->meshes.data() : nullptr,
                      !q->texture || q->texture->isOpaque());
        break;
      }
      case RenderCommand::Type::GROUP:
        _batcher->flush();
        runGroup(*static_cast<GroupCommand*>(command));
        break;
      case RenderCommand::Type::CUSTOM: {
        auto* c = static_cast<CustomCommand*>(command);
        if (!c->batchesQuads) _batcher->flush();
        if (c->func) c->func();
        break;
      }
    }
  }
  _batcher->flush();
  // A list that leaves groups open still ends on the screen.
  if (!_targetStack.empty() || !_scissorStack.empty()) {
    _targetStack.clear();
    _scissorStack.clear();
    bindTarget(_screen);
  }
  _lastDrawCalls = _batcher->drawCalls() + _extraDrawCalls;
  gCurrent = previous;
}

void GLRenderBackend::endFrame() {
  _batcher->flush();
  if (_context) {
    _context->swapBuffers();
  } else if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
    SDL_GL_SwapWindow(w);
  }
}

void GLRenderBackend::beginRenderTarget(RenderTarget* target, bool clear, const Color4F& clearColor) {
  _batcher->flush();
  TargetState t = _targetStack.empty() ? _screen : _targetStack.back();
  t.discard = true;
  if (target && createRenderTarget(*target)) {
    // Drawn upside down in GL's terms, so that the target's texture keeps the
    // picture convention (row 0 at the top, v = 0) and shows upright when
    // drawn like any other texture.
    t = TargetState{target->getHandle(), target->getWidth(), target->getHeight(),
                    Mat4::scale(1, -1, 1) * target->getProjection(), false};
  } else {
    GR_LOGE("render target unavailable; its commands are dropped");
  }
  _targetStack.push_back(t);
  bindTarget(t);
  if (clear && !t.discard) {
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

void GLRenderBackend::endRenderTarget() {
  _batcher->flush();
  if (_targetStack.empty()) return;
  _targetStack.pop_back();
  bindTarget(_targetStack.empty() ? _screen : _targetStack.back());
}

void GLRenderBackend::switchRenderTarget(RenderTarget* target, bool clear, const Color4F& clearColor) {
  if (!_targetStack.empty()) {
    _batcher->flush();
    _targetStack.pop_back();
  }
  beginRenderTarget(target, clear, clearColor);
}

void GLRenderBackend::clearRect(int x, int y, int width, int height, const Color4F& color) {
  _batcher->flush();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  glClearColor(color.r, color.g, color.b, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
  applyScissor();
}

void GLRenderBackend::runGroup(const GroupCommand& cmd) {
  switch (cmd.op) {
    case GroupCommand::Op::BEGIN_RENDER_TARGET:
      beginRenderTarget(cmd.target, cmd.clear, cmd.clearColor);
      break;
    case GroupCommand::Op::END_RENDER_TARGET:
      endRenderTarget();
      break;
    case GroupCommand::Op::BEGIN_SCISSOR: {
      const TargetState& t = _screen;
      const Rect& w = cmd.scissorRect;
      Vec2 a = toClip(_projection, w.getMinX(), w.getMinY());
      Vec2 b = toClip(_projection, w.getMaxX(), w.getMaxY());
      float x0 = t.x + (std::min(a.x, b.x) * 0.5f + 0.5f) * t.width;
      float x1 = t.x + (std::max(a.x, b.x) * 0.5f + 0.5f) * t.width;
      float y0 = t.y + (std::min(a.y, b.y) * 0.5f + 0.5f) * t.height;
      float y1 = t.y + (std::max(a.y, b.y) * 0.5f + 0.5f) * t.height;
      Rect px(std::floor(x0), std::floor(y0), 0, 0);
      px.size.width = std::max(0.f, std::ceil(x1) - px.origin.x);
      px.size.height = std::max(0.f, std::ceil(y1) - px.origin.y);
      if (!_scissorStack.empty()) {
        const Rect& o = _scissorStack.back();
        float nx0 = std::max(px.getMinX(), o.getMinX()), ny0 = std::max(px.getMinY(), o.getMinY());
        float nx1 = std::min(px.getMaxX(), o.getMaxX()), ny1 = std::min(px.getMaxY(), o.getMaxY());
        px = Rect(nx0, ny0, std::max(0.f, nx1 - nx0), std::max(0.f, ny1 - ny0));
      }
      _scissorStack.push_back(px);
      applyScissor();
      break;
    }
    case GroupCommand::Op::END_SCISSOR: {
      if (_scissorStack.empty()) break;
      _scissorStack.pop_back();
      applyScissor();
      break;
    }
  }
}

void GLRenderBackend::addQuads(Texture2D* texture, const Quad* quads, size_t count, const BlendFunc& blend,
                               const RefPtr<SpriteMesh>* meshes) {
  BatchKey key;
  key.program = _defaultProgram.get();
  key.texture = textureName(texture);
  key.blendSrc = blend.src;
  key.blendDst = blend.dst;
  if (!key.texture || !quads) return;
  _batcher->add(key, quads, count, meshes, !texture || texture->isOpaque());
}

void GLRenderBackend::drawTriangles(ProgramState& state, const Attribute* attributes, size_t attributeCount,
                                    int vertexCount, const Mat4& modelView, const BlendFunc& blend) {
  _batcher->flush();
  GLProgram* program = programFor(state.getProgram());
  if (!program || vertexCount <= 0) return;
  glUseProgram(program->id());
  GLint mvp = program->uniformLocation("u_MVPMatrix");
  if (mvp >= 0) {
    Mat4 m = _projection * modelView;
    glUniformMatrix4fv(mvp, 1, GL_FALSE, m.m);
  }
  applyUniforms(*program, state);
  setBlend(blend);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  GLint enabled[16];
  size_t enabledCount = 0;
  for (size_t i = 0; i < attributeCount && enabledCount < 16; ++i) {
    GLint loc = program->attributeLocation(attributes[i].name);
    if (loc < 0) continue;
    glEnableVertexAttribArray(GLuint(loc));
    glVertexAttribPointer(GLuint(loc), attributes[i].components, GL_FLOAT, GL_FALSE, 0, attributes[i].data);
    enabled[enabledCount++] = loc;
  }
  glDrawArrays(GL_TRIANGLES, 0, vertexCount);
  for (size_t i = 0; i < enabledCount; ++i) glDisableVertexAttribArray(GLuint(enabled[i]));
  ++_extraDrawCalls;
}

// --- factories -----------------------------------------------------------------

std::unique_ptr<RenderBackend> createRenderBackend() {
  if (!SDL_GL_GetCurrentContext()) {
    GR_LOGE("createRenderBackend: no current GL context");
    return nullptr;
  }
  return std::make_unique<GLRenderBackend>();
}

std::unique_ptr<RenderBackend> createRenderBackend(SDL_Window* window) {
  std::string error;
  auto context = GLContext::createForWindow(window, &error);
  if (!context) return nullptr;
  return std::make_unique<GLRenderBackend>(std::move(context));
}

std::unique_ptr<GLRenderBackend> createOffscreenRenderBackend(int width, int height, std::string* error) {
  auto context = GLContext::createOffscreen(width, height, error);
  if (!context) return nullptr;
  return std::make_unique<GLRenderBackend>(std::move(context));
}

}  // namespace gl
}  // namespace engine
