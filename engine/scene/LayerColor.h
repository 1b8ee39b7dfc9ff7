// A layer filled with one colour (times its displayed colour and opacity).
#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class LayerColor : public Layer {
 public:
  // Fills the visible size, placed at the visible origin.
  static RefPtr<LayerColor> create(const Color4B& color);
  static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
  LayerColor(const Color4B& color, float width, float height);

  void setBlendFunc(const BlendFunc& b) { _blend = b; }
  const BlendFunc& getBlendFunc() const { return _blend; }
  void changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
  void changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
  void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

  void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

 private:
  BlendFunc _blend;
};
}  // namespace engine
