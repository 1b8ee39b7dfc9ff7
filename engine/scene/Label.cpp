#include "engine/scene/Label.h"

#include "engine/render/FontManager.h"
#include "engine/render/Renderer.h"

namespace engine {
RefPtr<Label> Label::create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  auto l = makeRef<Label>();
  l->_def.text = text;
  l->_def.fontName = fontName;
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
  _layout = fm->layout(_def);
  Node::setContentSize(_layout.contentSize);
  _texture = nullptr;
}

void Label::setString(const std::string& text) {
  if (text == _def.text) return;
  _def.text = text;
  relayout();
}

void Label::setTextColor(const Color4B& c) {
  if (c == _def.color) return;
  _def.color = c;
  _texture = nullptr;
}

void Label::setDimensions(float w, float h) {
  _def.dimensions = Size(w, h);
  relayout();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, _def.vAlignment); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == _def.hAlignment && v == _def.vAlignment) return;
  _def.hAlignment = h;
  _def.vAlignment = v;
  _texture = nullptr;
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
  _texture = nullptr;
}

void Label::enableShadow(const Color4B& color, const Vec2& offset) {
  _def.shadow = true;
  _def.shadowColor = color;
  _def.shadowOffset = offset;
  _texture = nullptr;
}

void Label::disableEffects() {
  _def.outline = false;
  _def.shadow = false;
  _texture = nullptr;
}

void Label::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  if (_def.text.empty()) return;
  uint8_t a = getDisplayedOpacity();
  if (a == 0) return;
  renderer.addLabel(_def, &_texture, transform, Color4B(getDisplayedColor(), a), _contentSize, _blend);
}
}  // namespace engine
