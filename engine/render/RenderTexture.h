// A drawing surface measured in points: an RGBA8 render target (nearest
// sampling) whose projection maps its own points onto all of its pixels.
// begin() starts drawing into it with a clear colour, end() returns to the
// surface drawn before; commands queued in between land in it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/RenderTarget.h"

namespace engine {
class Renderer;
class Texture2D;

class RenderTexture : public Ref {
 public:
  // Pixels = points x the content scale factor, at least one.
  static RefPtr<RenderTexture> create(float widthPoints, float heightPoints);
  // An explicit pixel size for the given point size (a 32 x 32-pixel grid
  // spread over whatever number of points the content scale gives).
  static RefPtr<RenderTexture> create(float widthPoints, float heightPoints, int widthPixels, int heightPixels);

  const Size& getSize() const { return _size; }
  int getPixelsWide() const;
  int getPixelsHigh() const;
  RenderTarget* getRenderTarget() const { return _target.get(); }
  Texture2D* getTexture() const;

  void begin(Renderer& renderer, const Color4F& clearColor);
  // Continues drawing into the target without clearing it.
  void beginWithoutClear(Renderer& renderer);
  void end(Renderer& renderer);

  // Reads the current pixels (top row first) through the renderer's back end;
  // false without a GPU back end.
  bool readPixels(Renderer& renderer, std::vector<uint8_t>& rgba) const;

 private:
  RenderTexture() = default;
  Size _size;
  RefPtr<RenderTarget> _target;
};
}  // namespace engine
