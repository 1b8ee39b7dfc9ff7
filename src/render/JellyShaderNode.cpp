/*
 * Draws one picture that wobbles when touched or tilted. Touches and acceleration become forces
 * given to the node's simulation, and each draw copies the simulation's current force and step
 * into a work record that the shared grids read later, when the frame's commands run. The picture
 * pass then samples the node's slot of those grids to displace the image. A node at rest, with no
 * cover or effect on, skips the shader and goes out as an ordinary quad. Geometry and texture
 * coordinates change only when the picture does, while the uniforms are refreshed by each draw
 * that uses the shader.
 */
#include "render/JellyShaderNode.h"

#include <algorithm>
#include <cstring>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/Program.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "render/JellyGrids.h"
#include "render/Shader.h"

using namespace engine;

namespace {

const char* const kWeightMap = "role_weight.jpg";
const char* const kNetMap = "net.png";
const char* const kShieldMap = "shield.png";
// Unlike the three maps above, which are images for the texture cache, this is a frame name looked
// up in the sprite frame cache.
const char* const kPlaceholderFrame = "jelly_placeholder.png";

// The grid, the weight map and the cover map are stretched over the whole
// quad, their top row at the node's top edge.
const float kQuadTexCoords[12] = {0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0};

// The byte 128 in every channel: no displacement, no velocity.

void setQuad(float* out, float w, float h) {
  // Two triangles in the order bottom left, bottom right, top right, then bottom left, top left,
  // top right. Every texture coordinate array here must keep this order, since the arrays are
  // paired by index.
  const float q[12] = {0, 0, w, 0, w, h, 0, 0, 0, h, w, h};
  std::memcpy(out, q, sizeof(q));
}

// The sources are shared by every node, so they are compiled once; each node
// keeps its own program states, since uniform values are per node.
// The grid passes' programs belong to JellyGrids, which runs them for every
// node at once.
Program* jellyProgram() {
  static RefPtr<Program> p =
      Program::createWithSource(Shader::getJellyVertShader(), Shader::getJellyFragShader(), "jelly");
  return p.get();
}

// Pixels per point. The fallback to 1 keeps a missing or zero scale from collapsing the texture
// regions computed from it.
float contentScale() {
  float s = Director::getInstance()->getContentScaleFactor();
  return s > 0 ? s : 1;
}

}  // namespace

// --- creation ------------------------------------------------------------------

RefPtr<JellyShaderNode> JellyShaderNode::create(const std::string& path) {
  // The reference held here drops the node again when initialisation fails, so callers get null
  // and never a half-made node.
  RefPtr<JellyShaderNode> node(new JellyShaderNode());
  return node->initWithFile(path) ? node : nullptr;
}

RefPtr<JellyShaderNode> JellyShaderNode::createWithSpriteFrame(SpriteFrame* frame) {
  RefPtr<JellyShaderNode> node(new JellyShaderNode());
  return node->initWithSpriteFrame(frame) ? node : nullptr;
}

RefPtr<JellyShaderNode> JellyShaderNode::createWithSpriteFrameName(const std::string& name) {
  RefPtr<JellyShaderNode> node(new JellyShaderNode());
  return node->initWithSpriteFrameName(name) ? node : nullptr;
}

JellyShaderNode::JellyShaderNode() {
  // A unit quad over the whole texture stands in until a picture sets the real size and region.
  setQuad(_positions, 1, 1);
  std::memcpy(_texCoords, kQuadTexCoords, sizeof(_texCoords));
  std::memcpy(_bumpTexCoords, kQuadTexCoords, sizeof(_bumpTexCoords));
}

JellyShaderNode::~JellyShaderNode() {
  // No queued pass may run once the node is gone, and its grid goes back.
  JellyGrids::get().release(_work.slot);
  // Asks for the director only if it exists, so a node destroyed late in teardown does not bring a
  // new one to life.
  if (Director* d = Director::getInstanceIfExists()) {
    if (Renderer* r = d->getRenderer()) {
      r->withdraw(&_jellyCommand);
    }
    JellyGrids::get().forget(this);
    if (EventDispatcher* events = d->getEventDispatcher()) {
      // The listeners' callbacks capture this node, so they must be gone from the dispatcher
      // before its memory is.
      if (_touchListener) events->removeEventListener(_touchListener.get());
      if (_accelerometerRegistered) events->removeEventListener(_accelerometerListener.get());
    }
  }
}

bool JellyShaderNode::init() {
  // The guard makes a repeated call harmless: without it the touch listener would be registered
  // twice.
  if (_initialised) return true;
  _initialised = true;
  // Must come before the uniforms are set below, because that step dereferences the program state
  // created here.
  _loadShaderFiles();
  setAnchorPoint(Vec2(0.5f, 0.5f));

  TextureCache* cache = TextureCache::getInstance();
  _weightTexture = cache->addImage(kWeightMap);
  _netTexture = cache->addImage(kNetMap);
  _shieldTexture = cache->addImage(kShieldMap);
  _setPictureUniforms(Color3B(255, 255, 255), 255);

  clearBump();

  // Runs when the renderer reaches the command, not inside draw(), so it works from what draw()
  // left in the members. The resting quad's corners are already transformed, whereas the shader
  // pass is given the transform and applies it to the untransformed positions.
  _jellyCommand.func = [this] {
    if (_drawResting) {
      if (gl::GLRenderBackend* backend = gl::GLRenderBackend::current())
        backend->addQuads(_texture.get(), &_restQuad, 1, BlendFunc(), &_restMesh);
      return;
    }
    runPass(_jellyProgram.get(), _positions, _texCoords, _bumpTexCoords, _jellyCommand.transform, true);
  };

  _touchListener = EventListenerTouchOneByOne::create();
  // Touches are claimed but not swallowed, so several overlapping nodes and whatever lies beneath
  // them can react to the same finger.
  _touchListener->setSwallowTouches(false);
  _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return _onTouchBegan(t, e); };
  _touchListener->onTouchMoved = [this](Touch* t, Event* e) { _onTouchMoved(t, e); };
  _touchListener->onTouchEnded = [this](Touch* t, Event* e) { _onTouchEnded(t, e); };
  _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { _onTouchCancelled(t, e); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener.get(), this);

  // Only created here; onEnter() registers it, and only if the accelerometer is enabled for this
  // node.
  _accelerometerListener = EventListenerAcceleration::create([this](const Acceleration& a) { onAcceleration(a); });
  return true;
}

bool JellyShaderNode::initWithFile(const std::string& path) {
  if (path.empty()) return false;
  Texture2D* texture = TextureCache::getInstance()->addImage(path);
  // The image is loaded first, so a bad path fails before any listener has been registered.
  if (!texture || !init()) return false;
  resetTexture(texture);
  return true;
}

bool JellyShaderNode::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame || !init()) return false;
  setSpriteFrame(frame);
  return true;
}

bool JellyShaderNode::initWithSpriteFrameName(const std::string& name) {
  // An empty name selects the placeholder picture. A null frame from the lookup is turned into a
  // failure by initWithSpriteFrame().
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name.empty() ? kPlaceholderFrame : name);
  return initWithSpriteFrame(frame);
}

void JellyShaderNode::_loadShaderFiles() {
  _jellyProgram = ProgramState::create(jellyProgram());
  setProgramState(_jellyProgram.get());
}

// --- picture -----------------------------------------------------------------

void JellyShaderNode::setSpriteFrame(SpriteFrame* frame) {
  if (!frame || frame == _spriteFrame.get()) return;
  _spriteFrame = frame;
  // The texture has to be in place before the rectangle, which is divided by the texture's size to
  // get coordinates.
  setTexture(frame->getTexture());
  _setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void JellyShaderNode::setSpriteFrame(const std::string& name) {
  setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

// Swaps the texture alone. Size, coordinates and frame bounds still describe the former picture
// until _setTextureRect() runs, which is why both callers here follow up with it.
void JellyShaderNode::setTexture(Texture2D* texture) {
  if (!texture || texture == _texture.get()) return;
  _texture = texture;
}

void JellyShaderNode::resetTexture(Texture2D* texture) {
  if (!texture || texture == _texture.get()) return;
  // The whole texture is the picture now. Forgetting the frame stops its mesh from being used at
  // rest, and lets the same frame be set again later without being skipped as unchanged.
  _spriteFrame.reset();
  setTexture(texture);
  const Size size = texture->getContentSize();
  _setTextureRect(Rect(Vec2(0, 0), size), false, size);
}

// The content size comes from the frame's original size, while the quad takes the size of the
// stored rectangle; the two may differ. The scales give the picture's share of its texture: 100 x
// 50 points in a texture of 400 x 200 gives 0.25 for both.
void JellyShaderNode::_setTextureRect(const Rect& rect, bool rotated, const Size& size) {
  setContentSize(size);
  const Size tex = _texture ? _texture->getContentSize() : Size(0, 0);
  _texWidthScale = tex.width > 0 ? size.width / tex.width : 1;
  _texHeightScale = tex.height > 0 ? size.height / tex.height : 1;
  setQuad(_positions, rect.size.width, rect.size.height);
  if (!_texture) return;

  // The rectangle is in points and the texture is measured in pixels, so it is scaled first. At
  // scale 2, a rectangle at (10, 20) of 30 x 40 in a 200 x 200 pixel texture becomes (20, 40) of
  // 60 x 80: left 0.1, top 0.2, right 0.4, bottom 0.6 when not rotated.
  const float s = contentScale();
  const float wide = static_cast<float>(_texture->getPixelsWide());
  const float high = static_cast<float>(_texture->getPixelsHigh());
  const float x = rect.origin.x * s, y = rect.origin.y * s;
  const float w = rect.size.width * s, h = rect.size.height * s;
  const float left = x / wide, top = y / high;
  float right, bottom;
  if (!rotated) {
    right = (x + w) / wide;
    bottom = (y + h) / high;
    const float t[12] = {left, bottom, right, bottom, right, top, left, bottom, left, top, right, top};
    std::memcpy(_texCoords, t, sizeof(t));
  } else {
    // Stored a quarter turn clockwise: the picture's top edge runs down the
    // right side of the region.
    right = (x + h) / wide;
    // Width and height trade places, because the region on the texture lies on its side. The same
    // example gives right (20 + 80) / 200 = 0.5 and bottom (40 + 60) / 200 = 0.5.
    bottom = (y + w) / high;
    const float t[12] = {left, top, left, bottom, right, bottom, left, top, right, top, right, bottom};
    std::memcpy(_texCoords, t, sizeof(t));
  }
  // The bounds sit half a texel inside the region, on the centres of its outer texels, where
  // linear filtering takes nothing from a neighbouring picture. From 0.1 to 0.4 in 200 pixels they
  // are 0.1025 and 0.3975. The midpoint limits keep low from passing high when a region is
  // narrower than one texel.
  const float halfU = 0.5f / wide, halfV = 0.5f / high;
  _frameBounds[0] = std::min(left + halfU, (left + right) / 2);
  _frameBounds[1] = std::min(top + halfV, (top + bottom) / 2);
  _frameBounds[2] = std::max(right - halfU, (left + right) / 2);
  _frameBounds[3] = std::max(bottom - halfV, (top + bottom) / 2);
}

// --- simulation ----------------------------------------------------------------

void JellyShaderNode::play(float x, float y, FORCE_TYPE type, float duration) {
  _simulation.play(x, y, type, duration);
}

void JellyShaderNode::stop() { _simulation.stop(); }

// Only raises a flag. The next draw() passes it on and the grid command does the clearing, so this
// may be called at any time, even with no back end current.
void JellyShaderNode::clearBump() { _gridsNeedClear = true; }

std::vector<JellyShaderNode*> JellyShaderNode::getPlayingNodes() {
  std::vector<JellyShaderNode*> nodes;
  // The list holds simulations, whose owners need not be nodes of this class; the cast leaves the
  // others out. The pointers returned carry no ownership.
  for (JellySimulation* sim : JellySimulation::getPlayingList()) {
    if (auto* node = dynamic_cast<JellyShaderNode*>(sim->getOwner())) nodes.push_back(node);
  }
  return nodes;
}

void JellyShaderNode::update(float dt) { _simulation.update(dt); }

// --- drawing -------------------------------------------------------------------

void JellyShaderNode::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
  // A node that returns here queues no grid work either, so its grid stands still while it is not
  // drawn.
  if (!_drawEnabled || !_texture) return;
  // A slot of the shared grids while simulating; the neutral one otherwise.
  JellyGrids& grids = JellyGrids::get();
  // The slot is taken at the first draw while playing. If none is free the slot stays 0, the
  // picture is drawn undeformed, and the next draw tries again.
  if (_simulation.isPlaying() && _work.slot == 0) {
    _work.slot = grids.acquire();
    _gridsNeedClear = true;
  }
  _work.advance = _simulation.needsPasses() && _work.slot > 0;
  if (_work.advance) {
    _work.force =
        Vec3(_simulation.getForceX(), _simulation.getForceY(), static_cast<float>(_simulation.getForceType()));
    _work.step = _simulation.getStepTime();
  }
  // The request is only raised here; JellyGrids::run() lowers it after noting the slot, so another
  // draw before then cannot lose it.
  if (_gridsNeedClear) {
    _work.clear = true;
    _gridsNeedClear = false;
  }
  // A playing node that needs neither step nor clear queues nothing, and its slot keeps the
  // deformation it last had.
  if (_work.advance || _work.clear) grids.queue(this, renderer);

  const Color3B c = getDisplayedColor();
  const uint8_t opacity = getDisplayedOpacity();
  _jellyCommand.transform = transform;
  // The cover, stencil and monochrome effects exist only in the shader, so any of them rules out
  // the plain quad even when nothing moves.
  _drawResting = !_simulation.isPlaying() && !_net && !_shield && !_stencil && !_monochrome;
  _jellyCommand.batchesQuads = _drawResting;
  if (_drawResting) {
    // At rest the grid is neutral, so pass 2 would draw the picture as it is:
    // an ordinary quad does the same and batches with its neighbours. It is
    // still the node's own command, withdrawn if the node goes first.
    Quad& q = _restQuad;
    // The transform is applied here because a batch can hold quads of many nodes, each with its
    // own.
    auto corner = [&](Vertex& v, int i) {
      const Vec2 p = transform.transformPoint(Vec2(_positions[i * 2], _positions[i * 2 + 1]));
      v.position = Vec3(p.x, p.y, 0);
      v.color = Color4B(c, opacity);
      v.u = _texCoords[i * 2];
      v.v = _texCoords[i * 2 + 1];
    };
    corner(q.bl, 0);
    corner(q.br, 1);
    corner(q.tr, 2);
    // Index 4 is the top left corner; 3 and 5 merely repeat corners 0 and 2 for the second
    // triangle.
    corner(q.tl, 4);
    _restMesh.reset(_spriteFrame ? _spriteFrame->getMesh() : nullptr);
    renderer.addCommand(&_jellyCommand);
    return;
  }

  _setPictureUniforms(c, opacity);
  renderer.addCommand(&_jellyCommand);
}

// Every value of pass 2 by name. Set once when the node is made, so that
// later frames only change values (no new names, nothing to allocate).
void JellyShaderNode::_setPictureUniforms(const Color3B& c, uint8_t opacity) {
  ProgramState& p2 = *_jellyProgram;
  JellyGrids& grids = JellyGrids::get();
  // Tells the shader which part of the shared texture is this node's. Slot 10 is column 2, row 1,
  // so its origin is (0.25, 0.25) and its size 0.125 x 0.25; slot 0 is the neutral one.
  const Rect slot = grids.slotRect(_work.slot);
  p2.setUniformTexture("rawMap", _texture.get(), 0);
  // Fetched anew each time, since the shared targets are recreated when the content scale changes.
  p2.setUniformTexture("bumpMap", grids.getBumpTarget()->getTexture(), 1);
  p2.setUniformVec4("bumpSlot", slot.origin.x, slot.origin.y, slot.size.width, slot.size.height);
  p2.setUniformTexture("weightMap", _weightTexture.get(), 2);
  // The net wins if both covers are on. With neither, the weight map merely fills the sampler and
  // the cover value of 0 marks it as unused.
  Texture2D* cover = _net ? _netTexture.get() : _shield ? _shieldTexture.get() : nullptr;
  p2.setUniformTexture("coverMap", cover ? cover : _weightTexture.get(), 3);
  p2.setUniformFloat("cover", (_net || _shield) ? 1.f : 0.f);
  p2.setUniformFloat("texWidthScale", _texWidthScale);
  p2.setUniformFloat("texHeightScale", _texHeightScale);
  p2.setUniformVec4("frameBounds", _frameBounds[0], _frameBounds[1], _frameBounds[2], _frameBounds[3]);
  p2.setUniformFloat("monochrome", _monochrome ? 1.f : 0.f);
  p2.setUniformFloat("stencil", _stencil ? 1.f : 0.f);
  p2.setUniformVec4("u_color", c.r / 255.f, c.g / 255.f, c.b / 255.f, opacity / 255.f);
}

void JellyShaderNode::onGridsReset() {
  // Starting or stopping: the grid returns to neutral; a node that stopped
  // gives its slot back.
  if (!_simulation.isPlaying() && _work.slot > 0) {
    JellyGrids::get().release(_work.slot);
    _work.slot = 0;
  }
  // This clears the slot of a node that keeps it. For one given back, release() has already noted
  // the clear, and the grid command ignores slot 0.
  clearBump();
}

RenderTexture* JellyShaderNode::getBumpTarget() const { return JellyGrids::get().getBumpTarget(); }
RenderTexture* JellyShaderNode::getTmpTarget() const { return JellyGrids::get().getTmpTarget(); }

void JellyShaderNode::runPass(ProgramState* state, const float* positions, const float* texCoords,
                              const float* bumpTexCoords, const Mat4& transform, bool blend) {
  gl::GLRenderBackend* backend = gl::GLRenderBackend::current();
  // With no back end current there is nothing to draw into, so the pass is dropped.
  if (!backend || !state) return;
  const gl::GLRenderBackend::Attribute attributes[3] = {
      {"a_position", positions, 2}, {"a_texCoord", texCoords, 2}, {"a_bumpTexCoord", bumpTexCoords, 2}};
  // The grid passes write encoded numbers, alpha included: no blending.
  backend->drawTriangles(*state, attributes, bumpTexCoords ? 3 : 2, 6, transform,
                         blend ? BlendFunc() : BlendFunc::DISABLE);
}

// --- scene and input -----------------------------------------------------------

void JellyShaderNode::onEnter() {
  Node::onEnter();
  // Scheduled once and kept: leaving the scene pauses it (Node::onExit),
  // entering resumes it, so pieces coming and going cost the scheduler nothing.
  if (!Director::getInstance()->getScheduler()->isUpdateScheduled(this)) scheduleUpdate();
  reset();
  // The flag prevents a second registration when the node enters again. The touch listener needs
  // none, as it stays registered from init() to the destructor.
  if (_accelerometerEnabled && !_accelerometerRegistered && _accelerometerListener) {
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_accelerometerListener.get(),
                                                                                          this);
    _accelerometerRegistered = true;
  }
}

void JellyShaderNode::onExit() {
  stop();
  reset();
  if (_accelerometerRegistered) {
    Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
    // Cleared so that the next onEnter() registers again and the destructor does not remove the
    // listener twice.
    _accelerometerRegistered = false;
  }
  Node::onExit();
}

bool JellyShaderNode::hits(Touch* touch) const {
  // Testing in node space makes the check follow the node's rotation and scale. The edges count as
  // inside.
  const Vec2 p = convertToNodeSpace(touch->getLocation());
  const Size& s = getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool JellyShaderNode::_onTouchBegan(Touch* touch, Event* event) {
  if (hits(touch)) _onTouchMoved(touch, event);
  // Claimed even when missed, so that the moves and the end arrive here.
  return true;
}

void JellyShaderNode::_onTouchMoved(Touch* touch, Event*) {
  const Size& s = getContentSize();
  // A node of zero size can still be hit at its origin, so the sizes are checked before dividing
  // by them.
  if (hits(touch) && s.width > 0 && s.height > 0) {
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    // The position is given as fractions of the node, with y flipped because the grid's top row is
    // 0. On a 200 x 100 node, a touch at (50, 75) gives (0.25, 0.25).
    play(p.x / s.width, 1 - p.y / s.height, FORCE_TOUCH, 0);
  } else {
    // A finger that slides off ends the push just as lifting it does; sliding back on starts it
    // again.
    play(0, 0, FORCE_NONE, 0);
  }
}

void JellyShaderNode::_onTouchEnded(Touch*, Event*) { play(0, 0, FORCE_NONE, 0); }

void JellyShaderNode::_onTouchCancelled(Touch*, Event*) { play(0, 0, FORCE_NONE, 0); }

void JellyShaderNode::onAcceleration(const Acceleration& a) {
  // Checked here as well as in onEnter(), because the listener stays registered if the setting is
  // turned off while the node is in the scene.
  if (!_accelerometerEnabled) return;
  float jx = 0, jy = 0;
  // A false result means this reading causes no push, and whatever is playing goes on. The y part
  // is negated for the same downward grid direction as with touches.
  if (JellySimulation::foldAcceleration(static_cast<float>(a.x), static_cast<float>(a.y), &jx, &jy)) {
    play(jx, -jy, FORCE_DIRECTION, 0.1f);
  }
}
