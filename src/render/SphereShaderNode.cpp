/*
 * Draws a picture through the sphere program and slides it sideways as the device tilts.
 * Acceleration samples pass through a low-pass value shared by all nodes and set a target offset;
 * _update() eases the node's own offset toward it while the node is on stage. Drawing has two
 * stages: draw() stores the uniforms and the transform and queues the command, and drawNow()
 * issues the triangles when that command runs. initWithFile() must succeed first, since draw()
 * does nothing without a texture and a program.
 */
#include "render/SphereShaderNode.h"

#include <cmath>
#include <cstring>

#include "engine/app/Director.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/EventDispatcher.h"
#include "render/Shader.h"

using namespace engine;

namespace {

// Matches setQuad() corner by corner, with v flipped: the quad's corner (0, 0) reads v = 1 and its
// top edge reads v = 0.
const float kTexCoords[12] = {0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0};
constexpr float kRadius = 0.5f;
constexpr float kRefractiveIndex = 0.71f;
constexpr float kTiltFilter = 0.05f;
constexpr float kTiltRange = 0.15f;
constexpr float kEaseRate = 0.01f;
constexpr float kEaseDone = 0.001f;

float& tiltFilter() {
  static float fx = 0;
  return fx;
}

// Built on the first call and kept for all nodes; the values that differ per node go into each
// node's own ProgramState.
Program* sphereProgram() {
  static RefPtr<Program> program =
      Program::createWithSource(Shader::getSphericMapVertShader(), Shader::getSphericMapFragShader(), "spheric map");
  return program.get();
}

void setQuad(float* out, float w, float h) {
  const float q[12] = {0, 0, w, 0, w, h, 0, 0, 0, h, w, h};
  std::memcpy(out, q, sizeof(q));
}

}  // namespace

RefPtr<SphereShaderNode> SphereShaderNode::create(const std::string& path) {
  RefPtr<SphereShaderNode> node(new SphereShaderNode());
  return node->initWithFile(path) ? node : nullptr;
}

SphereShaderNode::SphereShaderNode() {
  setQuad(_positions, 1, 1);
  std::memcpy(_texCoords, kTexCoords, sizeof(_texCoords));
  _command.func = [this] { drawNow(); };
}

SphereShaderNode::~SphereShaderNode() {
  if (Director* d = Director::getInstanceIfExists()) {
    // The queued command is a member and its function captures this, so it must leave the renderer
    // before the node's memory goes. The listener's callback captures this too.
    if (Renderer* r = d->getRenderer()) r->withdraw(&_command);
    if (_listenerRegistered) {
      if (EventDispatcher* events = d->getEventDispatcher()) events->removeEventListener(_accelerometerListener.get());
    }
  }
}

bool SphereShaderNode::initWithFile(const std::string& path) {
  if (path.empty()) return false;
  Texture2D* texture = TextureCache::getInstance()->addImage(path);
  if (!texture) return false;
  setTexture(texture);
  setContentSize(Size(WIDTH, HEIGHT));
  setQuad(_positions, WIDTH, HEIGHT);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  _program = ProgramState::create(sphereProgram());
  setProgramState(_program.get());
  _accelerometerListener = EventListenerAcceleration::create([this](const Acceleration& a) { onAcceleration(a); });
  return true;
}

void SphereShaderNode::setTexture(Texture2D* texture) {
  if (!texture || texture == _texture.get()) return;
  _texture = texture;
  const float w = static_cast<float>(texture->getPixelsWide());
  // Height over width, which the shader uses to scale y about the middle. A 1228 x 2048 texture
  // gives about 1.67, the node's own proportions, so the ball comes out round.
  _aspectRatio = w > 0 ? texture->getPixelsHigh() / w : 1;
}

void SphereShaderNode::setOffsetU(float u) {
  // While _easing is set, the next _update() moves a value set by hand toward _targetU again.
  _offsetU = u;
  if (_onOffsetUChanged) _onOffsetUChanged(u);
}

void SphereShaderNode::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  if (!_texture || !_program) return;
  ProgramState& p = *_program;
  p.setUniformTexture("colorMap", _texture.get(), 0);
  p.setUniformFloat("centerX", 0.5f);
  p.setUniformFloat("centerY", 0.5f);
  p.setUniformFloat("offsetU", _offsetU);
  p.setUniformFloat("offsetV", _offsetV);
  p.setUniformFloat("radius", kRadius);
  p.setUniformFloat("aspectRatio", _aspectRatio);
  p.setUniformFloat("refractiveIndex", kRefractiveIndex);
  p.setUniformFloat("isSky", _isSky ? 1.f : 0.f);
  // Copied because drawNow() runs later and gets no transform of its own.
  _command.transform = transform;
  renderer.addCommand(&_command);
}

void SphereShaderNode::drawNow() {
  gl::GLRenderBackend* backend = gl::GLRenderBackend::current();
  if (!backend || !_program) return;
  const gl::GLRenderBackend::Attribute attributes[2] = {{"a_position", _positions, 2}, {"a_texCoord", _texCoords, 2}};
  backend->drawTriangles(*_program, attributes, 2, 6, _command.transform, BlendFunc());
}

void SphereShaderNode::onEnter() {
  Node::onEnter();
  // The flag pairs each registration with one removal, in onExit() or, failing that, in the
  // destructor.
  if (_accelerometerListener && !_listenerRegistered) {
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_accelerometerListener.get(),
                                                                                          this);
    _listenerRegistered = true;
  }
  schedule([this](float dt) { _update(dt); }, 0, SCHEDULE_KEY);
}

void SphereShaderNode::onExit() {
  unschedule(SCHEDULE_KEY);
  if (_listenerRegistered) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
    _listenerRegistered = false;
  }
  Node::onExit();
}

void SphereShaderNode::onAcceleration(const Acceleration& a) {
  float& fx = tiltFilter();
  fx = kTiltFilter * static_cast<float>(a.x) + (1 - kTiltFilter) * fx;
  // A filtered tilt of 1 g shifts the picture by 0.15. From a filter of 0, one sample of a.x = 1
  // gives fx = 0.05 and a target of 0.0075.
  _targetU = kTiltRange * fx;
  _easing = true;
}

void SphereShaderNode::_update(float dt) {
  // The lower bound on dt also keeps the division below away from zero.
  if (!_easing || dt < 0.0001f) return;
  // 0.01 / dt of the remaining distance per frame (60 % at 60 fps), never
  // more than all of it, so that short frames cannot overshoot.
  const float fraction = std::fmin(kEaseRate / dt, 1.0f);
  const float step = (_targetU - _offsetU) * fraction;
  setOffsetU(_offsetU + step);
  // Tests the step just taken, not the distance left, and does not snap to the target. At 60 fps a
  // remaining 0.1 shrinks to 0.04, then 0.016, until a step falls below 0.001; the next sample
  // starts the easing again.
  if (std::fabs(step) < kEaseDone) _easing = false;
}

void SphereShaderNode::resetTiltFilter() { tiltFilter() = 0; }
