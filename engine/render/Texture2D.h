// A picture in RGBA8 (straight alpha, rows top to bottom). It keeps its pixels
// on the CPU until a render back end uploads them, and then lets them go
// (unless told to keep them); getName() is the back end's handle (0 = not
// uploaded). Sprites, frames and labels share textures by RefPtr.
//
// A picture file may be decoded on a worker thread (initWithImageFileAsync):
// its size is known at once from the file's header, and the first reader of
// its pixels (the back end's upload, or anyone asking for them) waits for the
// rest of the decoding. Where nothing is drawn (no GPU back end) nothing is
// decoded ahead: the pixels are decoded only if someone asks for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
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
  // The same with the decoding on a worker thread. False at once (and a log
  // line) when the file is missing or its header is not a PNG or JPEG one; a
  // picture that fails to decode later stays transparent, with a log line.
  bool initWithImageFileAsync(const std::string& path);
  // Runs `done` on the main thread once the pixels are in (at once when they
  // are), before anything else reads them.
  void whenDecoded(std::function<void(Texture2D&)> done);
  bool isDecoding() const { return _decoding != nullptr; }
  // Whether pictures decode ahead on worker threads (the renderer says so
  // when it gets a drawing back end) or only when their pixels are asked for.
  static void setDecodeAhead(bool ahead);
  // Bytes from outside: only a PNG or JPEG whose declared size is within the
  // limits is decoded (see ImageDecoder.h).
  bool initWithImageData(const unsigned char* bytes, size_t len, const ImageLimits& limits = ImageLimits());
  // Takes the pixels of a picture decoded elsewhere (on a worker thread).
  bool initWithDecodedImage(DecodedImage&& image);
  // pixels may be null for a transparent texture.
  bool initWithRGBA(int width, int height, const unsigned char* pixels);
  // A texture of this size without CPU pixels: what it shows is drawn on the
  // GPU (a render target's colour buffer).
  bool initWithSize(int width, int height);
  // Replaces the pixels with a picture of the same size; the back end uploads again.
  bool updateRGBA(const unsigned char* pixels);
  // Replaces a w x h block at (x, y) (rows `stride` bytes apart); the back
  // end uploads the rows that changed.
  bool updateRegion(int x, int y, int w, int h, const unsigned char* pixels, int stride);
  // Sets every texel to one colour.
  void fillRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

  int getPixelsWide() const { return _width; }
  int getPixelsHigh() const { return _height; }
  Size getContentSizeInPixels() const { return Size(float(_width), float(_height)); }
  // In points: pixels divided by the director's content scale factor.
  Size getContentSize() const;

  const std::vector<uint8_t>& getPixels() const {
    settle();
    return _pixels;
  }
  // Gives every fully transparent pixel next to a visible one the colour of
  // its visible neighbours (alpha stays 0). Linear sampling blends a visible
  // texel with its invisible neighbours' colour too; without this, edges of
  // straight-alpha pictures and text darken toward black.
  static void bleedTransparentEdges(std::vector<uint8_t>& rgba, int width, int height);
  bool hasPixels() const {
    settle();
    return !_pixels.empty();
  }
  // Every texel fully opaque (known from the pixels it was made from, kept
  // when they are dropped).
  bool isOpaque() const {
    settle();
    return _opaque;
  }
  // Set when the pixels changed since the last upload.
  bool isDirty() const {
    settle();
    return _dirty;
  }
  // The pixels stay on the CPU after the upload (they are updated in parts,
  // as the glyph atlas is); by default they go once uploaded.
  void setKeepPixels(bool keep) { _keepPixels = keep; }
  bool keepsPixels() const { return _keepPixels; }
  // The rows changed since the last upload, [begin, end); all of them after
  // a whole replacement.
  int getDirtyRowBegin() const { return _dirtyBegin; }
  int getDirtyRowEnd() const { return _dirtyEnd; }
  const std::string& getPath() const { return _path; }
  void setPath(const std::string& p) { _path = p; }

  // Sampling: linear by default; render targets use nearest ("alias").
  void setAntiAliasTexParameters() { _antiAlias = true; }
  void setAliasTexParameters() { _antiAlias = false; }
  bool isAntiAlias() const { return _antiAlias; }

  // --- for render back ends ---
  unsigned getName() const { return _name; }
  // Records the upload: the back end's handle, the back end that owns it (told
  // when the texture dies), and whether the CPU copy may be dropped. It is
  // dropped only when it can come back for another back end (a GL context
  // made again): a picture with a file; pixels made in memory stay, as do
  // those of a texture that keeps its pixels.
  void setName(unsigned name, RenderBackend* owner);
  void markUploaded(bool dropPixels);
  // Decodes the file again for an upload to a new back end after the pixels
  // were dropped; false when the texture has no file to come from. A file
  // that no longer decodes to the same size gives a transparent picture.
  bool reloadPixels();
  RenderBackend* getOwner() const { return _owner; }

 private:
  bool adoptSurface(void* sdlSurface);
  // Waits for a picture being decoded and takes its pixels.
  void settle() const {
    if (_decoding) const_cast<Texture2D*>(this)->finishDecoding();
  }
  void finishDecoding();
  struct Decoding;
  static bool decode(const std::vector<unsigned char>& bytes, Decoding& into);
  void noteOpacity();
  void markAllDirty();

  int _width = 0, _height = 0;
  std::vector<uint8_t> _pixels;
  std::string _path;
  bool _dirty = false;
  int _dirtyBegin = 0, _dirtyEnd = 0;
  bool _antiAlias = true;
  bool _opaque = false;
  bool _keepPixels = false;
  unsigned _name = 0;
  RenderBackend* _owner = nullptr;
  struct Decoding {
    std::shared_ptr<std::vector<unsigned char>> bytes;  // the file, while no worker has it
    std::future<bool> ready;                            // the worker's result: decoded, or failed with `error`
    DecodedImage image;
    std::string error;
    std::vector<std::function<void(Texture2D&)>> done;
    // The worker writes into image and error: it is waited for before they go.
    ~Decoding() {
      if (ready.valid()) ready.wait();
    }
  };
  std::unique_ptr<Decoding> _decoding;
};
}  // namespace engine
