/*
 * Fills its content rectangle with one untextured quad. The constructor splits the given colour
 * into the node's own colour and opacity, so later setColor and setOpacity calls, and whatever
 * cascades from parents, change the fill when draw() reads the displayed values.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {
RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
  const ScreenMetrics& screen = ScreenMetrics::get();
  Size v = screen.getVisibleSize();
  auto layer = makeRef<LayerColor>(color, v.width, v.height);
  layer->setPosition(screen.getVisibleOrigin());
  return layer;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float w, float h) {
  return makeRef<LayerColor>(color, w, h);
}

LayerColor::LayerColor(const Color4B& color, float w, float h) {
  // Replaces the design size that the Layer constructor has already set.
  setContentSize(Size(w, h));
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  uint8_t a = getDisplayedOpacity();
  // An empty or negative extent emits nothing, so changeWidth(0) hides the fill but not the
  // children.
  if (a == 0 || _contentSize.width <= 0 || _contentSize.height <= 0) return;
  Color4B c(getDisplayedColor(), a);
  Quad q;
  auto set = [&](Vertex& v, float x, float y) {
    Vec2 p = transform.transformPoint(Vec2(x, y));
    v.position = Vec3(p.x, p.y, 0);
    v.color = c;
  };
  set(q.bl, 0, 0);
  set(q.br, _contentSize.width, 0);
  set(q.tl, 0, _contentSize.height);
  set(q.tr, _contentSize.width, _contentSize.height);
  renderer.addQuad(nullptr, _programState.get(), _blend, q);
}
}  // namespace engine
