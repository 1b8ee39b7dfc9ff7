/*
 * Collects a frame's draw commands in order and hands them to the back end in render. Quad and
 * group commands come from pools that are reused from frame to frame, while custom commands belong
 * to their callers and are linked back through _renderer until they are withdrawn or the list is
 * cleared. After execution, pending screenshots are read, the frame is ended, the counts are saved
 * and the list is emptied.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTarget.h"

namespace engine {
Renderer::Renderer() : _backend(new NullRenderBackend()) {}

Renderer::~Renderer() {
  // Unlinks queued custom commands, whose destructors would otherwise call withdraw on a destroyed
  // renderer.
  clear();
  for (auto& s : _screenshots)
    if (s.done) s.done(false);
}

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) {
  // Null is replaced by the null back end, so the methods below can use _backend without a check.
  _backend = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
  // Pictures are decoded ahead only where they will be drawn.
  Texture2D::setDecodeAhead(!_backend->isNull());
}

template <class T>
T* Renderer::acquire(std::deque<T>& pool, size_t& used) {
  // The pool is a deque because growing it at the end leaves earlier elements in place, and
  // _commands holds pointers to them.
  if (used == pool.size()) pool.emplace_back();
  return &pool[used++];
}

void Renderer::addQuads(Texture2D* texture, ProgramState* state, const BlendFunc& blend, const Quad* quads,
                        size_t count) {
  if (!quads || count == 0) return;
  QuadCommand* cmd = nullptr;
  // The last entry can be null after a withdraw; a new command is then started.
  if (!_commands.empty() && _commands.back() && _commands.back()->getType() == RenderCommand::Type::QUAD) {
    auto* last = static_cast<QuadCommand*>(_commands.back());
    if (last->texture == texture && last->programState == state && last->blend == blend) cmd = last;
  }
  if (!cmd) {
    cmd = acquire(_quadPool, _quadUsed);
    cmd->texture = texture;
    cmd->programState = state;
    cmd->blend = blend;
    // A pooled command still holds the quads of its last use.
    cmd->quads.clear();
    cmd->meshes.clear();
    _commands.push_back(cmd);
  }
  // Quads without meshes among quads with them keep their place as nulls.
  if (!cmd->meshes.empty()) cmd->meshes.resize(cmd->quads.size() + count);
  cmd->quads.insert(cmd->quads.end(), quads, quads + count);
}

void Renderer::addQuad(Texture2D* texture, ProgramState* state, const BlendFunc& blend, const Quad& quad,
                       SpriteMesh* mesh) {
  addQuads(texture, state, blend, &quad, 1);
  if (!mesh) return;
  auto* cmd = static_cast<QuadCommand*>(_commands.back());
  // Pads with nulls for earlier quads without a mesh: if this is the fourth quad and the first
  // with one, meshes becomes three nulls and this mesh.
  cmd->meshes.resize(cmd->quads.size());
  cmd->meshes.back().reset(mesh);
}

void Renderer::addCommand(CustomCommand* command) {
  if (!command) return;
  command->_renderer = this;
  _commands.push_back(command);
}

void Renderer::addCommandFirst(CustomCommand* command) {
  if (!command) return;
  command->_renderer = this;
  _commands.insert(_commands.begin(), command);
}
void Renderer::withdraw(CustomCommand* command) {
  if (!command || command->_renderer != this) return;
  // Entries are nulled rather than erased, and the loop runs to the end in case the command was
  // queued twice. render drops the nulls.
  for (auto& c : _commands)
    if (c == command) c = nullptr;
  command->_renderer = nullptr;
}

void Renderer::beginRenderTarget(RenderTarget* target, const Color4F& clearColor, bool clearIt) {
  GroupCommand* g = acquire(_groupPool, _groupUsed);
  g->op = GroupCommand::Op::BEGIN_RENDER_TARGET;
  g->target = target;
  g->clearColor = clearColor;
  g->clear = clearIt;
  _commands.push_back(g);
  Viewport v;
  if (target) {
    v.projection = Mat4::scale(1, -1, 1) * target->getProjection();
    v.width = target->getWidth();
    v.height = target->getHeight();
  }
  // Pushed even for a null target, so that the pop in endRenderTarget has its match.
  _targets.push_back(v);
}

void Renderer::endRenderTarget() {
  GroupCommand* g = acquire(_groupPool, _groupUsed);
  g->op = GroupCommand::Op::END_RENDER_TARGET;
  g->target = nullptr;
  _commands.push_back(g);
  if (!_targets.empty()) _targets.pop_back();
}

void Renderer::beginScissor(const Rect& rect) {
  GroupCommand* g = acquire(_groupPool, _groupUsed);
  g->op = GroupCommand::Op::BEGIN_SCISSOR;
  g->target = nullptr;
  g->scissorRect = rect;
  _commands.push_back(g);
}

void Renderer::endScissor() {
  GroupCommand* g = acquire(_groupPool, _groupUsed);
  g->op = GroupCommand::Op::END_SCISSOR;
  g->target = nullptr;
  _commands.push_back(g);
}

size_t Renderer::getQuadCount() const {
  size_t n = 0;
  for (auto* c : _commands)
    if (c && c->getType() == RenderCommand::Type::QUAD) n += static_cast<QuadCommand*>(c)->quads.size();
  return n;
}

void Renderer::clear() {
  for (auto* c : _commands)
    if (c && c->getType() == RenderCommand::Type::CUSTOM) static_cast<CustomCommand*>(c)->_renderer = nullptr;
  _commands.clear();
  // Releases the textures, program states and meshes that the used commands kept alive; the quad
  // vectors stay for reuse.
  for (size_t i = 0; i < _quadUsed; ++i) {
    _quadPool[i].texture = nullptr;
    _quadPool[i].programState = nullptr;
    _quadPool[i].meshes.clear();
  }
  _quadUsed = _groupUsed = 0;
  _targets.clear();
}

void Renderer::setFrameInfo(const FrameInfo& f) {
  _frame = f;
  _screen.projection = f.projection;
  _screen.width = f.framebufferWidth;
  _screen.height = f.framebufferHeight;
}

bool Renderer::compileProgram(Program* program) {
  if (!program) return false;
  // A program is compiled at most once through here: an earlier success or failure is answered
  // from its flags.
  if (program->isCompiled()) return true;
  if (program->hasFailed()) return false;
  return _backend->compileProgram(*program);
}

void Renderer::requestScreenshot(const std::string& path, std::function<void(bool)> done) {
  _screenshots.push_back({path, std::move(done)});
}

void Renderer::flushScreenshots() {
  // The list is taken over first, so a done callback may request another screenshot without
  // disturbing this loop; that one waits for a later frame.
  auto shots = std::move(_screenshots);
  _screenshots.clear();
  for (auto& s : shots) {
    bool ok = false;
    if (_backend->isNull()) {
      GR_LOGE("Screenshot '%s': no graphics context to read from", s.path.c_str());
    } else {
      std::vector<uint8_t> rgba;
      int w = _frame.framebufferWidth, h = _frame.framebufferHeight;
      if (_backend->readPixels(0, 0, w, h, rgba) && rgba.size() >= size_t(w) * h * 4)
        ok = writePNG(s.path, w, h, rgba);
      else
        GR_LOGE("Screenshot '%s': reading the frame failed", s.path.c_str());
    }
    if (ok) GR_LOG("Screenshot written to %s", s.path.c_str());
    if (s.done) s.done(ok);
  }
}

void Renderer::render() {
  // The back end must not see null entries, which withdraw leaves behind.
  _commands.erase(std::remove(_commands.begin(), _commands.end(), nullptr), _commands.end());
  _backend->beginFrame(_frame);
  _backend->execute(_commands, _frame);
  // Has to come before endFrame, which presents the frame; the pixels are read while it is still
  // being drawn.
  if (!_screenshots.empty()) flushScreenshots();
  _backend->endFrame();
  // Both counts are taken before clear empties the list.
  _lastCommands = _commands.size();
  _lastQuads = getQuadCount();
  clear();
}

bool Renderer::writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0 || rgba.size() < size_t(w) * h * 4) return false;
  // The surface borrows the vector's pixels instead of copying them, so rgba must outlive it. Rows
  // are packed, hence a pitch of w * 4.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    GR_LOGE("writePNG: %s", SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) GR_LOGE("writePNG '%s': %s", path.c_str(), IMG_GetError());
  return rc == 0;
}
}  // namespace engine
