// One picture drawn as a soft body whose surface wobbles. A 32 x 32 grid of
// springs (displacement and velocity per cell, in a slot of the grids every
// simulating node shares, see JellyGrids) is advanced on the GPU while the
// node simulates, with the other nodes' grids in the same two draws; the
// node's own pass draws the picture with each pixel's lookup shifted by its
// cell's displacement. Forces come from a finger on the node, from game code
// and from accelerometer jolts. The node keeps its own texture, frame, quad
// and draw commands; it is not a sprite.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"
#include "render/JellyGrids.h"
#include "render/JellySimulation.h"

namespace engine {
class EventListenerAcceleration;
class EventListenerTouchOneByOne;
class ProgramState;
class RenderTexture;
class SpriteFrame;
class SpriteMesh;
class Texture2D;
class Touch;
}  // namespace engine

class JellyShaderNode : public engine::Node, public JellySimulation::Owner {
 public:
  using FORCE_TYPE = JellySimulation::FORCE_TYPE;
  static constexpr FORCE_TYPE FORCE_NONE = JellySimulation::FORCE_NONE;
  static constexpr FORCE_TYPE FORCE_TOUCH = JellySimulation::FORCE_TOUCH;
  static constexpr FORCE_TYPE FORCE_DIRECTION = JellySimulation::FORCE_DIRECTION;

  // Cells per side of the simulation grid.
  static constexpr int GRID_SIZE = 32;

  static engine::RefPtr<JellyShaderNode> create(const std::string& path);
  static engine::RefPtr<JellyShaderNode> createWithSpriteFrame(engine::SpriteFrame* frame);
  // An empty name means "jelly_placeholder.png".
  static engine::RefPtr<JellyShaderNode> createWithSpriteFrameName(const std::string& name);

  JellyShaderNode();
  ~JellyShaderNode() override;

  virtual bool init();
  bool initWithFile(const std::string& path);
  bool initWithSpriteFrame(engine::SpriteFrame* frame);
  bool initWithSpriteFrameName(const std::string& name);

  // --- picture ---
  void setSpriteFrame(engine::SpriteFrame* frame);
  void setSpriteFrame(const std::string& name);
  engine::SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
  void setTexture(engine::Texture2D* texture);
  // Shows a whole texture instead of a frame (a downloaded profile picture).
  void resetTexture(engine::Texture2D* texture);
  engine::Texture2D* getTexture() const { return _texture.get(); }

  // --- simulation ---
  void play(float x, float y, FORCE_TYPE type, float duration);
  void stop();
  void reset() { stop(); }
  // Fills both grids with the neutral state (done on the GPU before the
  // node's next passes).
  void clearBump();
  // Takes effect the next time the node enters the scene.
  void setAccelerometerEnabled(bool enabled) { _accelerometerEnabled = enabled; }
  bool isAccelerometerEnabled() const { return _accelerometerEnabled; }

  bool isPlaying() const { return _simulation.isPlaying(); }
  void setJellyEnabled(bool enabled) { _simulation.setJellyEnabled(enabled); }
  bool isJellyEnabled() const { return _simulation.isJellyEnabled(); }
  const JellySimulation& getSimulation() const { return _simulation; }

  // --- look ---
  void setDrawEnabled(bool enabled) { _drawEnabled = enabled; }
  bool isDrawEnabled() const { return _drawEnabled; }
  void setMonochrome(bool on) { _monochrome = on; }
  bool isMonochrome() const { return _monochrome; }
  void setNet(bool on) { _net = on; }
  bool isNet() const { return _net; }
  // Ignored while the net is shown.
  void setShield(bool on) { _shield = on; }
  bool isShield() const { return _shield; }
  // Cuts the picture to the weight map's body mask.
  void setStencil(bool on) { _stencil = on; }
  bool isStencil() const { return _stencil; }

  float getTexWidthScale() const { return _texWidthScale; }
  float getTexHeightScale() const { return _texHeightScale; }
  const float* getPositions() const { return _positions; }
  const float* getTexCoords() const { return _texCoords; }
  const float* getBumpTexCoords() const { return _bumpTexCoords; }
  // The shared grid targets the node's grid lies in while it simulates (see
  // JellyGrids).
  engine::RenderTexture* getBumpTarget() const;
  engine::RenderTexture* getTmpTarget() const;
  int getGridSlot() const { return _work.slot; }

  // The nodes that simulate now, in the order they started.
  static std::vector<JellyShaderNode*> getPlayingNodes();
  static int _getMaxPlayingJelly() { return JellySimulation::getMaxPlayingJelly(); }

  // --- engine-driven ---
  void update(float dt) override;
  void draw(engine::Renderer& renderer, const engine::Mat4& transform, uint32_t flags) override;
  void onEnter() override;
  void onExit() override;
  virtual bool _onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void _onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void _onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void _onTouchCancelled(engine::Touch* touch, engine::Event* event);
  void onAcceleration(const engine::Acceleration& acceleration);
  // What the frame's grid command does for this node (see JellyGrids).
  JellyGrids::Work& _gridWork() { return _work; }
  engine::Texture2D* _weightMap() const { return _weightTexture.get(); }

 protected:
  void _setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& size);
  void _loadShaderFiles();
  void onGridsReset() override;

 private:
  bool hits(engine::Touch* touch) const;
  void _setPictureUniforms(const engine::Color3B& color, uint8_t opacity);
  void runPass(engine::ProgramState* state, const float* positions, const float* texCoords, const float* bumpTexCoords,
               const engine::Mat4& transform, bool blend);

  bool _drawEnabled = true;
  float _positions[12];
  float _texCoords[12];
  // The frame's region in the texture (min u, min v, max u, max v), half a
  // texel inside its edges: displaced lookups stay on the node's own picture
  // instead of reaching the neighbouring pictures of an atlas.
  float _frameBounds[4] = {0, 0, 1, 1};
  float _bumpTexCoords[12];
  engine::RefPtr<engine::ProgramState> _jellyProgram;
  // Passes 0 and 1 run for every node at once in the frame's grid command
  // (JellyGrids); pass 2 is the node's own.
  engine::CustomCommand _jellyCommand;
  // This frame's pass 2 is the plain picture (at rest, no cover, stencil or
  // grey), drawn as this batched quad.
  bool _drawResting = false;
  engine::Quad _restQuad;
  engine::RefPtr<engine::SpriteMesh> _restMesh;  // the frame's, while it is drawn at rest
  engine::RefPtr<engine::Texture2D> _weightTexture;
  engine::RefPtr<engine::Texture2D> _netTexture;
  engine::RefPtr<engine::Texture2D> _shieldTexture;
  JellySimulation _simulation{this};
  bool _gridsNeedClear = true;
  JellyGrids::Work _work;  // the node's slot and this frame's grid work
  bool _accelerometerEnabled = false;
  engine::RefPtr<engine::EventListenerAcceleration> _accelerometerListener;
  bool _accelerometerRegistered = false;
  float _texWidthScale = 1;
  float _texHeightScale = 1;
  bool _monochrome = false;
  bool _net = false;
  bool _shield = false;
  bool _stencil = false;
  engine::RefPtr<engine::SpriteFrame> _spriteFrame;
  engine::RefPtr<engine::Texture2D> _texture;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
  bool _initialised = false;
};
