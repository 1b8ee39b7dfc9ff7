// A flat picture drawn as if painted on a glass ball seen from the front: the
// lookup goes through a sphere's refraction, so the picture bulges in the
// middle and squeezes toward the rim. Offsets slide the picture over the ball
// (U sideways, V up and down) so that it seems to turn; U also follows the
// device's tilt, eased over a few frames. Sky mode turns the other way and
// draws no rim light.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerAcceleration;
class ProgramState;
class Texture2D;
}  // namespace engine

class SphereShaderNode : public engine::Node {
 public:
  static constexpr const char* SCHEDULE_KEY = "sphere_shader_node_schedule_callback";
  // The node is as large as the design resolution, whatever the picture's size.
  static constexpr float WIDTH = 1228;
  static constexpr float HEIGHT = 2048;

  static engine::RefPtr<SphereShaderNode> create(const std::string& path);
  SphereShaderNode();
  ~SphereShaderNode() override;
  bool initWithFile(const std::string& path);

  void setTexture(engine::Texture2D* texture);
  engine::Texture2D* getTexture() const { return _texture.get(); }
  float getAspectRatio() const { return _aspectRatio; }

  void setOffsetU(float u);
  void setOffsetV(float v) { _offsetV = v; }
  float getOffsetU() const { return _offsetU; }
  float getOffsetV() const { return _offsetV; }
  float getTargetU() const { return _targetU; }
  bool isEasing() const { return _easing; }
  void setSky(bool sky) { _isSky = sky; }
  bool isSky() const { return _isSky; }
  // Told every new sideways offset.
  void setOnOffsetUChanged(std::function<void(float)> callback) { _onOffsetUChanged = std::move(callback); }

  // --- engine-driven ---
  void draw(engine::Renderer& renderer, const engine::Mat4& transform, uint32_t flags) override;
  void onEnter() override;
  void onExit() override;
  void onAcceleration(const engine::Acceleration& acceleration);
  void _update(float dt);

  // Resets the tilt low-pass state shared by all sphere nodes (tests).
  static void resetTiltFilter();

 private:
  void drawNow();

  engine::RefPtr<engine::EventListenerAcceleration> _accelerometerListener;
  bool _listenerRegistered = false;
  engine::RefPtr<engine::Texture2D> _texture;
  float _aspectRatio = 1;
  engine::CustomCommand _command;
  float _positions[12];
  float _texCoords[12];
  engine::RefPtr<engine::ProgramState> _program;
  bool _easing = false;
  float _targetU = 0;
  float _offsetU = 0;
  float _offsetV = 0;
  bool _isSky = false;
  std::function<void(float)> _onOffsetUChanged;
};
