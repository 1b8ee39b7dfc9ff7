// The glyphs of every label in one texture, so that text batches with the
// sprites around it. Each glyph is drawn once at the pixel size it is shown
// at (white, its coverage as alpha) and kept; the texture starts small and
// doubles when full, and when it cannot grow any more it starts empty again
// (labels notice the new generation and look their glyphs up afresh).
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {
class GlyphAtlas {
 public:
  static constexpr int START_SIZE = 512;
  static constexpr int MAX_SIZE = 2048;
  // Transparent texels around every glyph, so that linear sampling of a
  // scaled label never reaches its neighbours.
  static constexpr int PADDING = 2;

  // Where a glyph's pixels are (x, y, w, h in texels; w = 0 for a glyph
  // without pixels, such as a space) and where they go from the pen position
  // on the baseline: left to the right, top up.
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0, top = 0;
  };

  GlyphAtlas();

  const Glyph* find(uint64_t key) const;
  // Stores a glyph of w x h coverage bytes (rows `pitch` apart); null when it
  // does not fit even after the atlas started again (a glyph larger than the
  // atlas).
  const Glyph* add(uint64_t key, int w, int h, const uint8_t* coverage, int pitch, int left, int top);

  Texture2D* getTexture() const { return _texture.get(); }
  int getSize() const { return _size; }
  // Changes whenever stored glyphs were dropped.
  unsigned getGeneration() const { return _generation; }
  size_t getGlyphCount() const { return _glyphs.size(); }
  // Drops every glyph (a new generation).
  void clear();

 private:
  struct Shelf {
    int y, height, x;
  };
  bool place(int w, int h, int& x, int& y);
  void grow();

  RefPtr<Texture2D> _texture;
  int _size = 0;
  unsigned _generation = 1;
  std::vector<Shelf> _shelves;
  int _nextShelfY = 0;
  std::unordered_map<uint64_t, Glyph> _glyphs;
  std::vector<uint8_t> _scratch;
};
}  // namespace engine
