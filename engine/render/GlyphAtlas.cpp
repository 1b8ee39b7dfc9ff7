/*
 * Packs glyph coverage into one square texture, in horizontal shelves filled from left to right.
 * add asks place for room; when there is none it doubles the texture up to MAX_SIZE, and after
 * that clears it and starts again. Growing keeps each glyph's texel position, whereas clear
 * forgets them all and raises the generation, which tells holders of copied glyphs to look them up
 * again.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {

GlyphAtlas::GlyphAtlas() { clear(); }

void GlyphAtlas::clear() {
  _size = START_SIZE;
  _texture = Texture2D::create();
  _texture->setKeepPixels(true);  // glyphs are added in parts
  _texture->initWithRGBA(_size, _size, nullptr);
  // White everywhere, so that linear sampling at a glyph's edge blends
  // coverage only, never colour.
  _texture->fillRGBA(255, 255, 255, 0);
  _shelves.clear();
  _nextShelfY = 0;
  _glyphs.clear();
  ++_generation;
}

const GlyphAtlas::Glyph* GlyphAtlas::find(uint64_t key) const {
  auto it = _glyphs.find(key);
  return it == _glyphs.end() ? nullptr : &it->second;
}

bool GlyphAtlas::place(int w, int h, int& x, int& y) {
  const int pw = w + 2 * PADDING, ph = h + 2 * PADDING;
  for (Shelf& s : _shelves) {
    // A shelf must be tall enough without wasting much: a padded height of 20 accepts shelves from
    // 20 to 32.
    if (ph <= s.height && s.height <= ph + ph / 2 + 2 && s.x + pw <= _size) {
      x = s.x + PADDING;
      y = s.y + PADDING;
      s.x += pw;
      return true;
    }
  }
  if (_nextShelfY + ph > _size || pw > _size) return false;
  _shelves.push_back(Shelf{_nextShelfY, ph, pw});
  x = PADDING;
  y = _nextShelfY + PADDING;
  _nextShelfY += ph;
  return true;
}

void GlyphAtlas::grow() {
  const int old = _size;
  _size *= 2;
  auto bigger = Texture2D::create();
  bigger->setKeepPixels(true);
  bigger->initWithRGBA(_size, _size, nullptr);
  bigger->fillRGBA(255, 255, 255, 0);
  bigger->updateRegion(0, 0, old, old, _texture->getPixels().data(), old * 4);
  _texture = bigger;
}

const GlyphAtlas::Glyph* GlyphAtlas::add(uint64_t key, int w, int h, const uint8_t* coverage, int pitch, int left,
                                         int top) {
  Glyph g;
  g.left = left;
  g.top = top;
  if (w > 0 && h > 0 && coverage) {
    int x = 0, y = 0;
    // Ends because each failed round grows or empties the atlas, until an empty one of full size
    // gives up.
    while (!place(w, h, x, y)) {
      if (_size < MAX_SIZE) {
        grow();
      } else if (!_glyphs.empty()) {
        clear();  // the labels look their glyphs up again
      } else {
        GR_LOGE("GlyphAtlas: a glyph of %dx%d pixels does not fit", w, h);
        return nullptr;
      }
    }
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    _scratch.resize(size_t(w) * size_t(h) * 4);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        uint8_t* p = &_scratch[(size_t(r) * size_t(w) + size_t(c)) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = coverage[size_t(r) * size_t(pitch) + size_t(c)];
      }
    _texture->updateRegion(x, y, w, h, _scratch.data(), w * 4);
  }
  // Glyphs without pixels are stored as well, so the next find succeeds.
  return &(_glyphs[key] = g);
}
}  // namespace engine
