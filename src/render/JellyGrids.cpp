#include "render/JellyGrids.h"

#include <algorithm>

#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "render/JellyShaderNode.h"
#include "render/Shader.h"

using namespace engine;

namespace {
// The byte 128 in every channel: no displacement, no velocity.
const Color4F kNeutral(128.f / 255.f, 128.f / 255.f, 128.f / 255.f, 128.f / 255.f);
constexpr int kWidth = JellyGrids::COLUMNS * JellyGrids::CELLS;
constexpr int kHeight = JellyGrids::ROWS * JellyGrids::CELLS;

float contentScale() {
  const float s = ScreenMetrics::get().getContentScaleFactor();
  return s > 0 ? s : 1;
}
}  // namespace

JellyGrids& JellyGrids::get() {
  static JellyGrids* grids = new JellyGrids();  // never destroyed: nodes may outlive static teardown order
  return *grids;
}

JellyGrids::JellyGrids() : _taken(SLOTS, false) {
  _taken[0] = true;  // the neutral slot
  // A slot's worth of room in each list: grids that start and stop allocate nothing.
  _pendingClears.reserve(SLOTS * 2);
  _nodes.reserve(SLOTS * 2);
  _running.reserve(SLOTS * 2);
  for (auto* scratch : {&_positions, &_texCoords, &_slots, &_forces}) scratch->reserve(SLOTS * 24);
  auto nextBump = Program::createWithSource(Shader::getJellyGridVertShader(), Shader::getJellyNextBumpFragShader(),
                                            "jelly next bump");
  auto swap =
      Program::createWithSource(Shader::getJellyGridVertShader(), Shader::getJellySwapFragShader(), "jelly swap");
  _nextBump = ProgramState::create(nextBump.get());
  _swap = ProgramState::create(swap.get());
  _command.func = [this] { run(); };
}

int JellyGrids::acquire() {
  for (int i = 1; i < SLOTS; ++i)
    if (!_taken[size_t(i)]) {
      _taken[size_t(i)] = true;
      return i;
    }
  return 0;
}

void JellyGrids::release(int slot) {
  if (slot <= 0 || slot >= SLOTS || !_taken[size_t(slot)]) return;
  _taken[size_t(slot)] = false;
  _pendingClears.push_back(slot);
}

void JellyGrids::queue(JellyShaderNode* node, Renderer& renderer) {
  if (!_command.isQueued()) {
    _nodes.clear();
    renderer.addCommandFirst(&_command);
  }
  if (std::find(_nodes.begin(), _nodes.end(), node) == _nodes.end()) _nodes.push_back(node);
}

void JellyGrids::forget(JellyShaderNode* node) {
  _nodes.erase(std::remove(_nodes.begin(), _nodes.end(), node), _nodes.end());
}

Rect JellyGrids::slotRect(int slot) const {
  const int col = slot % COLUMNS, row = slot / COLUMNS;
  return Rect(float(col) / COLUMNS, float(row) / ROWS, 1.0f / COLUMNS, 1.0f / ROWS);
}

void JellyGrids::ensureTargets() {
  const float s = contentScale();
  if (_bump && _targetScale == s) return;
  // kWidth x kHeight pixels over as many points as the content scale gives,
  // so that the passes' quads cover every cell whatever the scale.
  _bump = RenderTexture::create(kWidth / s, kHeight / s, kWidth, kHeight);
  _tmp = RenderTexture::create(kWidth / s, kHeight / s, kWidth, kHeight);
  _targetScale = s;
  _clearedFor = nullptr;
}

RenderTexture* JellyGrids::getBumpTarget() {
  ensureTargets();
  return _bump.get();
}

RenderTexture* JellyGrids::getTmpTarget() {
  ensureTargets();
  return _tmp.get();
}

void JellyGrids::run() {
  gl::GLRenderBackend* backend = gl::GLRenderBackend::current();
  _running.swap(_nodes);
  _nodes.clear();
  if (!backend || _running.empty()) return;
  ensureTargets();
  RenderTexture* current = nullptr;
  // Every pass goes straight from one target to the next; the command
  // returns to the screen once, after the last.
  auto target = [&](RenderTexture* rt, bool clear) {
    if (rt == current && !clear) return;
    backend->switchRenderTarget(rt->getRenderTarget(), clear, kNeutral);
    current = rt;
  };
  // 1. Targets new to this back end start neutral everywhere.
  if (_clearedFor != backend) {
    target(_tmp.get(), true);
    target(_bump.get(), true);
    _clearedFor = backend;
    _pendingClears.clear();
  }
  Texture2D* weights = nullptr;
  size_t advancing = 0;
  for (JellyShaderNode* node : _running) {
    JellyGrids::Work& w = node->_gridWork();
    if (w.clear && w.slot > 0) _pendingClears.push_back(w.slot);
    w.clear = false;
    if (w.advance && w.slot > 0) ++advancing;
    if (!weights) weights = node->_weightMap();
  }
  // 2. Slots that start or stop simulating return to neutral.
  if (!_pendingClears.empty()) {
    target(_bump.get(), false);
    for (int slot : _pendingClears) {
      const int col = slot % COLUMNS, row = slot / COLUMNS;
      backend->clearRect(col * CELLS, row * CELLS, CELLS, CELLS, kNeutral);
    }
    _pendingClears.clear();
  }
  // 3. One integration step into the scratch grids, then the smoothing back,
  // each for every advancing grid in one draw. A slot's quad: positions in the
  // target's points, texture row 0 at the top (points y = height).
  if (advancing > 0) {
    const float s = contentScale();
    const float cell = CELLS / s, height = kHeight / s;
    _positions.clear();
    _texCoords.clear();
    _slots.clear();
    _forces.clear();
    for (JellyShaderNode* node : _running) {
      const JellyGrids::Work& w = node->_gridWork();
      if (!w.advance || w.slot <= 0) continue;
      const Rect r = slotRect(w.slot);
      const float u0 = r.origin.x, v0 = r.origin.y, u1 = u0 + r.size.width, v1 = v0 + r.size.height;
      const float x0 = float(w.slot % COLUMNS) * cell, x1 = x0 + cell;
      const float y0 = (1 - v1) * height, y1 = (1 - v0) * height;
      const float p[12] = {x0, y0, x1, y0, x1, y1, x0, y0, x0, y1, x1, y1};
      const float t[12] = {u0, v1, u1, v1, u1, v0, u0, v1, u0, v0, u1, v0};
      _positions.insert(_positions.end(), p, p + 12);
      _texCoords.insert(_texCoords.end(), t, t + 12);
      for (int k = 0; k < 6; ++k) {
        const float slot[4] = {u0, v0, r.size.width, r.size.height};
        const float force[4] = {w.force.x, w.force.y, w.force.z, w.step};
        _slots.insert(_slots.end(), slot, slot + 4);
        _forces.insert(_forces.end(), force, force + 4);
      }
    }
    const int vertices = int(_positions.size() / 2);
    const gl::GLRenderBackend::Attribute attributes[4] = {{"a_position", _positions.data(), 2},
                                                          {"a_texCoord", _texCoords.data(), 2},
                                                          {"a_slot", _slots.data(), 4},
                                                          {"a_force", _forces.data(), 4}};
    ProgramState& p0 = *_nextBump;
    p0.setUniformTexture("bumpMap", _bump->getTexture(), 0);
    p0.setUniformTexture("weightMap", weights, 1);
    p0.setUniformFloat("inverseViewportWidth", 1.0f / kWidth);
    p0.setUniformFloat("inverseViewportHeight", 1.0f / kHeight);
    ProgramState& p1 = *_swap;
    p1.setUniformTexture("tmpMap", _tmp->getTexture(), 0);
    p1.setUniformFloat("inverseViewportWidth", 1.0f / kWidth);
    p1.setUniformFloat("inverseViewportHeight", 1.0f / kHeight);
    // The passes write encoded numbers, alpha included: no blending.
    target(_tmp.get(), false);
    backend->drawTriangles(p0, attributes, 4, vertices, Mat4::IDENTITY, BlendFunc::DISABLE);
    target(_bump.get(), false);
    backend->drawTriangles(p1, attributes, 4, vertices, Mat4::IDENTITY, BlendFunc::DISABLE);
  }
  if (current) backend->endRenderTarget();
  _running.clear();
}
