/*
 * Creates off-screen targets with a texture of the same size, and returns the GPU handle to its
 * back end on destruction if that still exists.
 */
#include "engine/render/RenderTarget.h"

#include "engine/base/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {
RefPtr<RenderTarget> RenderTarget::create(int w, int h) {
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    GR_LOGE("RenderTarget: bad size %dx%d", w, h);
    return {};
  }
  RefPtr<RenderTarget> t(new RenderTarget());
  t->_width = w;
  t->_height = h;
  t->_texture = Texture2D::create();
  t->_texture->initWithSize(w, h);  // drawn on the GPU: no CPU copy
  t->_texture->setAliasTexParameters();
  float s = ScreenMetrics::get().getContentScaleFactor();
  // The projection spans points, not pixels: 200 pixels at a content scale of 2 cover 0 to 100.
  t->_projection = Mat4::orthographic(0, w / s, 0, h / s);
  return t;
}

RenderTarget::~RenderTarget() {
  if (_handle && RenderBackend::isAlive(_owner)) _owner->destroyRenderTarget(_handle);
}

void RenderTarget::setHandle(unsigned handle, RenderBackend* owner) {
  _handle = handle;
  _owner = owner;
}
}  // namespace engine
