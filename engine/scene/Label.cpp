/*
 * Takes text from style to quads in stages. Setters that affect measuring go through relayout(),
 * which fixes the font path, line layout and content size; those that affect only the look just
 * mark the picture stale. draw() then composes the picture of glyph pieces if needed and turns
 * each piece into a transformed quad. The text colour marks nothing, because it enters only when
 * the quads are built.
 */
#include "engine/scene/Label.h"

#include <cmath>

#include "engine/render/FontManager.h"
#include "engine/render/Renderer.h"

namespace engine {
RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  auto l = makeRef<Label>();
  l->_def.text = text;
  l->_def.fontName = fontName;
  // Zero or less falls back to 12 here, while setSystemFontSize ignores such a value and keeps the
  // current size.
  l->_def.fontSize = fontSize > 0 ? fontSize : 12;
  l->_def.dimensions = dimensions;
  l->_def.hAlignment = h;
  l->_def.vAlignment = v;
  l->relayout();
  return l;
}

Label::Label() {
  _anchorPoint = Vec2(0.5f, 0.5f);
  _def.fontName = "Helvetica";
  relayout();
}

void Label::relayout() {
  FontManager* fm = FontManager::getInstance();
  _def.fontPath = fm->resolveFontPath(_def.fontName, _def.text);
  fm->layout(_def, _layout);
  // The qualified call is needed: Label overrides setContentSize to do nothing, so a plain call
  // would leave the old size.
  Node::setContentSize(_layout.contentSize);
  _pictureStale = true;
}

void Label::setString(const std::string& text) {
  if (text == _def.text) return;
  _def.text = text;
  relayout();
}

void Label::setTextColor(const Color4B& c) { _def.color = c; }

void Label::setDimensions(float w, float h) {
  _def.dimensions = Size(w, h);
  relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _def.vAlignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == _def.hAlignment && v == _def.vAlignment) return;
  _def.hAlignment = h;
  _def.vAlignment = v;
  // Alignment moves lines inside the box but not its size, so no new layout is made.
  _pictureStale = true;
}

void Label::setSystemFontSize(float size) {
  if (size <= 0 || size == _def.fontSize) return;
  _def.fontSize = size;
  relayout();
}

void Label::setSystemFontName(const std::string& name) {
  if (name == _def.fontName) return;
  _def.fontName = name;
  relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
  _def.outline = size > 0;
  _def.outlineColor = color;
  _def.outlineSize = size;
  _pictureStale = true;
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
  _def.shadow = true;
  _def.shadowColor = color;
  _def.shadowOffset = offset;
  _pictureStale = true;
}

void Label::disableEffects() {
  _def.outline = false;
  _def.shadow = false;
  _pictureStale = true;
}

void Label::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  if (_def.text.empty()) return;
  const uint8_t opacity = getDisplayedOpacity();
  if (opacity == 0) return;
  FontManager* fonts = FontManager::getInstance();
  GlyphAtlas& atlas = fonts->getGlyphAtlas();
  const float scale = renderer.getFrameInfo().pointsToPixels > 0 ? renderer.getFrameInfo().pointsToPixels : 1;
  // The picture holds for one pixel scale and one atlas generation; a change of either means
  // composing it again even if the text is the same.
  if (_pictureStale || _picture.scale != scale || _picture.generation != atlas.getGeneration()) {
    fonts->compose(_def, _layout, scale, _picture);
    _pictureStale = false;
  }
  if (_picture.pieces.empty()) return;

  // The picture at its own pixel size, aligned on the box as its lines are
  // (it may be a little larger than the box, see FontManager::compose).
  const float boxW = _contentSize.width, boxH = _contentSize.height;
  // Pixels back to points: a picture 100 pixels wide at scale 2 is 50 points, and centred in a
  // 60-point box it starts at x0 = 5.
  const float w = float(_picture.width) / scale, h = float(_picture.height) / scale;
  float x0 = 0, y0 = boxH - h;  // left, bottom
  if (_def.hAlignment == TextHAlignment::CENTER) x0 = (boxW - w) / 2;
  if (_def.hAlignment == TextHAlignment::RIGHT) x0 = boxW - w;
  if (_def.vAlignment == TextVAlignment::CENTER) y0 = (boxH - h) / 2;
  if (_def.vAlignment == TextVAlignment::BOTTOM) y0 = 0;
  // Unrotated at one texel per pixel: texel centres on pixel centres, so
  // linear sampling does not blur the glyphs.
  Vec2 shift(0, 0);
  const Renderer::Viewport& view = renderer.getViewport();
  const float* m = transform.m;
  const Mat4& p = view.projection;
  if (m[1] == 0 && m[4] == 0 && p.m[1] == 0 && p.m[4] == 0) {
    // Clip space is 2 units wide, hence the half: with p.m[0] = 2/480 and a 960-pixel viewport,
    // one point covers 2 pixels. At scale 2 and node scale 1 the ratio tested next is then exactly
    // 1.
    const float pxPerX = p.m[0] * 0.5f * float(view.width), pxPerY = p.m[5] * 0.5f * float(view.height);
    if (pxPerX != 0 && pxPerY != 0 && std::fabs(m[0] * pxPerX / scale - 1) < 1e-3f &&
        std::fabs(std::fabs(m[5] * pxPerY) / scale - 1) < 1e-3f) {
      const Vec2 o = transform.transformPoint(Vec2(x0, y0 + h));
      // The top-left corner is projected to pixels, rounded, and the difference turned back into
      // points: px = 100.3 at 2 pixels per point gives a shift of -0.15. All pieces share this one
      // shift, so their spacing is kept.
      const float cx = p.m[0] * o.x + p.m[12], cy = p.m[5] * o.y + p.m[13];
      const float px = (cx * 0.5f + 0.5f) * float(view.width), py = (cy * 0.5f + 0.5f) * float(view.height);
      shift = Vec2((std::round(px) - px) / pxPerX, (std::round(py) - py) / pxPerY);
    }
  }

  const Color3B tint = getDisplayedColor();
  auto shade = [&](const Color4B& c) {
    return Color4B(uint8_t(c.r * tint.r / 255), uint8_t(c.g * tint.g / 255), uint8_t(c.b * tint.b / 255),
                   uint8_t(c.a * opacity / 255));
  };
  // Indexed by piece.layer, so the order must stay shadow, outline, text.
  const Color4B colours[3] = {shade(_def.shadowColor), shade(_def.outlineColor), shade(_def.color)};
  const float texel = 1.0f / float(atlas.getSize());
  _quads.clear();
  for (const FontManager::TextPicture::Piece& piece : _picture.pieces) {
    const GlyphAtlas::Glyph& g = piece.glyph;
    // Piece rows count down from the picture's top while node y grows upwards. With y0 + h = 40,
    // piece.y = 8 and scale 2, the top edge is at 36.
    const float left = x0 + float(piece.x) / scale, top = y0 + h - float(piece.y) / scale;
    const float right = left + float(g.w) / scale, bottom = top - float(g.h) / scale;
    const float u0 = float(g.x) * texel, u1 = float(g.x + g.w) * texel;
    const float v0 = float(g.y) * texel, v1 = float(g.y + g.h) * texel;
    const Color4B c = colours[piece.layer];
    auto corner = [&](Vertex& v, float x, float y, float u, float tv) {
      const Vec2 q = transform.transformPoint(Vec2(x, y));
      v.position = Vec3(q.x + shift.x, q.y + shift.y, 0);
      v.color = c;
      v.u = u;
      v.v = tv;
    };
    Quad q;
    corner(q.bl, left, bottom, u0, v1);
    corner(q.br, right, bottom, u1, v1);
    corner(q.tl, left, top, u0, v0);
    corner(q.tr, right, top, u1, v0);
    _quads.push_back(q);
  }
  renderer.addQuads(atlas.getTexture(), _programState.get(), _blend, _quads.data(), _quads.size());
}
}  // namespace engine
