// An off-screen RGBA8 colour buffer that commands between
// Renderer::beginRenderTarget and endRenderTarget draw into. Its texture is
// sampled without filtering. The back end creates the GPU side on first use.
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace engine {
class RenderBackend;

class RenderTarget : public Ref {
 public:
  // Size in pixels; null for a non-positive size.
  static RefPtr<RenderTarget> create(int widthPixels, int heightPixels);
  ~RenderTarget() override;

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  Texture2D* getTexture() const { return _texture.get(); }
  // Maps the target's own points (0..w, 0..h in pixels / content scale) to clip space.
  const Mat4& getProjection() const { return _projection; }
  void setProjection(const Mat4& p) { _projection = p; }

  // --- for render back ends ---
  unsigned getHandle() const { return _handle; }
  void setHandle(unsigned handle, RenderBackend* owner);

 private:
  RenderTarget() = default;
  int _width = 0, _height = 0;
  RefPtr<Texture2D> _texture;
  Mat4 _projection;
  unsigned _handle = 0;
  RenderBackend* _owner = nullptr;
};
}  // namespace engine
