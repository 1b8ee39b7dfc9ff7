/*
 * Simulates a burst of square particles and draws it as quads, textured when a frame is set.
 * onEnter starts the first burst and schedules update; resetSystem fills _particles, update ages,
 * moves and erases entries, and draw only reads them, working out size, colour and turn from each
 * one's age. Random values come from _rng through spread, so the order of those calls decides the
 * look.
 */
#include "engine/scene/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
uint32_t g_defaultSeed = ParticleBurst::DEFAULT_SEED;
uint32_t g_created = 0;
}  // namespace

// Zeroing g_created makes the following bursts repeat the same seeds: from 12345 the first gets
// 12345 and the second 12345 + 7919 = 20264.
void ParticleBurst::setDefaultSeed(uint32_t seed) {
  g_defaultSeed = seed;
  g_created = 0;
}

RefPtr<ParticleBurst> ParticleBurst::create(unsigned count) {
  auto p = makeRef<ParticleBurst>();
  p->setTotalParticles(count);
  return p;
}

// Each burst gets its own stream derived from the default seed and its creation
// number, so the same sequence of bursts looks the same on every run.
ParticleBurst::ParticleBurst() : _rng(g_defaultSeed + 7919u * g_created++) {}

void ParticleBurst::setTexture(Texture2D* texture) {
  if (!texture) {
    _frame = nullptr;
    return;
  }
  Rect r(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
  _frame = SpriteFrame::createWithTexture(texture, r);
}

void ParticleBurst::setSpriteFrame(SpriteFrame* frame) { _frame.reset(frame); }

// Uniform within var either side of base: the default angle 90 with variance 180 spans -90 to 270,
// a full circle. A zero variance draws no number, so changing one from zero shifts what later
// calls get from the stream.
float ParticleBurst::spread(float base, float var) {
  if (var == 0) return base;
  std::uniform_real_distribution<float> d(-1.f, 1.f);
  return base + var * d(_rng);
}

void ParticleBurst::resetSystem() {
  _started = true;
  _particles.clear();
  _particles.reserve(_total);
  for (unsigned i = 0; i < _total; ++i) {
    Particle p;
    p.position = Vec2(spread(0, _positionVar.x), spread(0, _positionVar.y));
    float a = degreesToRadians(spread(_angle, _angleVar));
    float s = spread(_speed, _speedVar);
    p.velocity = Vec2(std::cos(a), std::sin(a)) * s;
    // The floor keeps the division by life in draw away from zero.
    p.life = std::max(0.001f, spread(_life, _lifeVar));
    p.startSize = std::max(0.f, spread(_startSize, _startSizeVar));
    p.endSize = std::max(0.f, _endSize);
    p.spin = _startSpin;
    p.endSpin = _endSpin;
    _particles.push_back(p);
  }
}

void ParticleBurst::stopSystem() { _particles.clear(); }

void ParticleBurst::onEnter() {
  Node::onEnter();
  // A burst already started by resetSystem, or by an earlier entry, is not emitted again.
  if (!_started) resetSystem();
  scheduleUpdate();
}

void ParticleBurst::update(float dt) {
  for (auto& p : _particles) {
    p.age += dt;
    // Velocity changes first, so the move already uses this frame's gravity.
    p.velocity += _gravity * dt;
    p.position += p.velocity * dt;
  }
  _particles.erase(
      std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.life; }),
      _particles.end());
  // _started tells a finished burst from one not yet emitted, which is empty too. It stays true
  // after stopSystem, so the next update then removes the node.
  if (_particles.empty() && _started && _autoRemove) {
    RefPtr<Node> keep(this);  // the parent may hold the last reference
    removeFromParentAndCleanup(true);
  }
}

void ParticleBurst::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  if (_particles.empty()) return;
  Vec2 bl(0, 1), br(1, 1), tl(0, 0), tr(1, 0);
  Texture2D* tex = nullptr;
  if (_frame && _frame->getCornerUVs(bl, br, tl, tr)) tex = _frame->getTexture();
  const Color3B nc = getDisplayedColor();
  const float na = getDisplayedOpacity() / 255.f;
  std::vector<Quad>& quads = _quads;
  quads.clear();
  for (const auto& p : _particles) {
    float t = std::min(1.f, p.age / p.life);
    float size = p.startSize + (p.endSize - p.startSize) * t;
    float half = size / 2;
    Color4F c(_startColor.r + (_endColor.r - _startColor.r) * t, _startColor.g + (_endColor.g - _startColor.g) * t,
              _startColor.b + (_endColor.b - _startColor.b) * t, _startColor.a + (_endColor.a - _startColor.a) * t);
    c.r *= nc.r / 255.f;
    c.g *= nc.g / 255.f;
    c.b *= nc.b / 255.f;
    c.a *= na;
    Color4B cb(c);
    // Negated, so positive degrees turn clockwise where y points up.
    float spin = -degreesToRadians(p.spin + (p.endSpin - p.spin) * t);
    float cs = std::cos(spin), sn = std::sin(spin);
    auto corner = [&](float dx, float dy, const Vec2& uv) {
      Vertex v;
      Vec2 local(p.position.x + dx * cs - dy * sn, p.position.y + dx * sn + dy * cs);
      Vec2 w = transform.transformPoint(local);
      v.position = Vec3(w.x, w.y, 0);
      v.color = cb;
      v.u = uv.x;
      v.v = uv.y;
      return v;
    };
    Quad q;
    q.bl = corner(-half, -half, bl);
    q.br = corner(half, -half, br);
    q.tl = corner(-half, half, tl);
    q.tr = corner(half, half, tr);
    quads.push_back(q);
  }
  renderer.addQuads(tex, _programState.get(), _blend, quads.data(), quads.size());
}
}  // namespace engine
