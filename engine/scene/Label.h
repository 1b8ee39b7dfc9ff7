// Text in a font by name and size, optionally inside a box (wrapping at its
// width, aligned in it). The content size comes from SDL2_ttf metrics: the box
// when given, else the text's lines. It is drawn as quads of the shared glyph
// atlas (FontManager), which batch with the sprites around it.
#pragma once
#include <string>
#include <vector>

#include "engine/render/FontManager.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/TextDefinition.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {
class Label : public Node {
 public:
  static RefPtr<Label> create(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                            const Size& dimensions = Size(0, 0),
                                            TextHAlignment h = TextHAlignment::LEFT,
                                            TextVAlignment v = TextVAlignment::TOP) {
    return create(text, fontName, fontSize, dimensions, h, v);
  }
  Label();

  void setString(const std::string& text);
  const std::string& getString() const { return _def.text; }
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _def.color; }
  void setDimensions(float width, float height);
  void setDimensions(const Size& s) { setDimensions(s.width, s.height); }
  const Size& getDimensions() const { return _def.dimensions; }
  void setWidth(float w) { setDimensions(w, _def.dimensions.height); }
  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, _def.vAlignment); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(_def.hAlignment, v); }
  TextHAlignment getHorizontalAlignment() const { return _def.hAlignment; }
  TextVAlignment getVerticalAlignment() const { return _def.vAlignment; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return _def.fontSize; }
  void setSystemFontName(const std::string& name);
  const std::string& getSystemFontName() const { return _def.fontName; }
  void enableOutline(const Color4B& color, int size);
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Vec2& offset = Vec2(2, -2));
  void disableEffects();
  void setBlendFunc(const BlendFunc& b) { _blend = b; }

  const TextDefinition& getTextDefinition() const { return _def; }
  const TextLayout& getLayout() const { return _layout; }
  size_t getStringNumLines() const { return _layout.lines.size(); }
  // The content size is fixed by the text; setting it is ignored.
  void setContentSize(const Size&) override {}

  void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

 private:
  void relayout();

  TextDefinition _def;
  TextLayout _layout;
  // The text composed of atlas glyphs, made again on any change of its shape
  // (colours apply when it is drawn).
  FontManager::TextPicture _picture;
  bool _pictureStale = true;
  std::vector<Quad> _quads;
  BlendFunc _blend;
};
}  // namespace engine
