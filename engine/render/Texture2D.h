// A picture in RGBA8 (straight alpha, rows top to bottom). It keeps its pixels
// on the CPU until a render back end uploads them; getName() is the back end's
// handle (0 = not uploaded). Sprites, frames and labels share textures by RefPtr.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/ImageDecoder.h"

namespace engine {
class RenderBackend;

class Texture2D : public Ref {
 public:
  static RefPtr<Texture2D> create() { return RefPtr<Texture2D>(new Texture2D()); }
  Texture2D();
  ~Texture2D() override;

  // Decoding goes through SDL2_image (PNG, JPEG) and converts to RGBA32.
  // False and a log line when the file is missing or not a picture.
  bool initWithImageFile(const std::string& path);
  // Bytes from outside: only a PNG or JPEG whose declared size is within the
  // limits is decoded (see ImageDecoder.h).
  bool initWithImageData(const unsigned char* bytes, size_t len, const ImageLimits& limits = ImageLimits());
  // Takes the pixels of a picture decoded elsewhere (on a worker thread).
  bool initWithDecodedImage(DecodedImage&& image);
  // pixels may be null for a transparent texture.
  bool initWithRGBA(int width, int height, const unsigned char* pixels);
  // Replaces the pixels with a picture of the same size; the back end uploads again.
  bool updateRGBA(const unsigned char* pixels);

  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }
  Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }
  // In points: pixels divided by the director's content scale factor.
  Size getContentSize() const;

  const std::vector<uint8_t>& getPixels() const { return _pixels; }
  // Gives every fully transparent pixel next to a visible one the colour of
  // its visible neighbours (alpha stays 0). Linear sampling blends a visible
  // texel with its invisible neighbours' colour too; without this, edges of
  // straight-alpha pictures and text darken toward black.
  static void bleedTransparentEdges(std::vector<uint8_t>& rgba, int width, int height);
  bool hasPixels() const { return !_pixels.empty(); }
  // Set when the pixels changed since the last upload.
  bool isDirty() const { return _dirty; }
  const std::string& getPath() const { return _path; }
  void setPath(const std::string& p) { _path = p; }

  // Sampling: linear by default; render targets use nearest ("alias").
  void setAntiAliasTexParameters() { _antiAlias = true; }
  void setAliasTexParameters() { _antiAlias = false; }
  bool isAntiAlias() const { return _antiAlias; }

  // --- for render back ends ---
  unsigned getName() const { return _name; }
  // Records the upload: the back end's handle, the back end that owns it (told
  // when the texture dies), and whether the CPU copy may be dropped.
  void setName(unsigned name, RenderBackend* owner);
  void markUploaded(bool dropPixels);
  RenderBackend* getOwner() const { return _owner; }

 private:
  bool adoptSurface(void* sdlSurface);

  int _width = 0, _height = 0;
  std::vector<uint8_t> _pixels;
  std::string _path;
  bool _dirty = false;
  bool _antiAlias = true;
  unsigned _name = 0;
  RenderBackend* _owner = nullptr;
};
}  // namespace engine
