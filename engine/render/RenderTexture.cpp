/*
 * Wraps a RenderTarget so that callers draw in points whatever its pixel size. Both create
 * functions end in the one with explicit pixels, and begin and end only queue group commands in
 * the renderer.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(float widthPoints, float heightPoints) {
  float s = ScreenMetrics::get().getContentScaleFactor();
  // A scale that is not positive would give no usable pixel size, so points then count as pixels.
  if (s <= 0) s = 1;
  // Rounds to the nearest pixel: 10.3 points at scale 2 are 20.6, so 21. A tiny size still gets
  // one pixel.
  int w = std::max(1, static_cast<int>(std::lround(widthPoints * s)));
  int h = std::max(1, static_cast<int>(std::lround(heightPoints * s)));
  return create(widthPoints, heightPoints, w, h);
}

RefPtr<RenderTexture> RenderTexture::create(float widthPoints, float heightPoints, int widthPixels, int heightPixels) {
  if (widthPoints <= 0 || heightPoints <= 0) return nullptr;
  RefPtr<RenderTarget> target = RenderTarget::create(widthPixels, heightPixels);
  if (!target) return nullptr;
  // Replaces the projection the target derived from the content scale, so 100 points can span 32
  // pixels.
  target->setProjection(Mat4::orthographic(0, widthPoints, 0, heightPoints));
  RefPtr<RenderTexture> rt(new RenderTexture());
  rt->_size = Size(widthPoints, heightPoints);
  rt->_target = target;
  return rt;
}

int RenderTexture::getPixelsWide() const { return _target->getWidth(); }
int RenderTexture::getPixelsHigh() const { return _target->getHeight(); }
Texture2D* RenderTexture::getTexture() const { return _target->getTexture(); }

void RenderTexture::begin(Renderer& renderer, const Color4F& clearColor) {
  renderer.beginRenderTarget(_target.get(), clearColor, true);
}

void RenderTexture::beginWithoutClear(Renderer& renderer) {
  renderer.beginRenderTarget(_target.get(), Color4F(0, 0, 0, 0), false);
}

void RenderTexture::end(Renderer& renderer) { renderer.endRenderTarget(); }

bool RenderTexture::readPixels(Renderer& renderer, std::vector<uint8_t>& rgba) const {
  RenderBackend* backend = renderer.getBackend();
  if (!backend || backend->isNull()) return false;
  // Asks the back end directly, so drawing still waiting in the renderer's list is not in the
  // result.
  return backend->readRenderTargetPixels(*_target, rgba);
}

}  // namespace engine
