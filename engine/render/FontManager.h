// Fonts for labels through SDL2_ttf: maps font names to files, keeps opened
// fonts, measures and wraps text, and rasterizes it to RGBA on the CPU.
// Known names: "Verdana-Bold", "Helvetica", "Arial" (files under fonts/ in the
// search paths when present, else the system's DejaVu/Liberation fonts). Text
// with CJK characters uses WenQuanYi Micro Hei, emboldened for a bold name.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "engine/render/TextDefinition.h"
#include "engine/render/Texture2D.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class FontManager {
 public:
  static FontManager* getInstance();
  static void destroyInstance();
  ~FontManager();

  // The font file for a name and a text; "" when none can be found.
  std::string resolveFontPath(const std::string& fontName, const std::string& text) const;
  // pixelSize is rounded; null when the file cannot be opened. `bold` makes
  // the font's strokes heavier (for a face that has no bold of its own).
  TTF_Font* getFont(const std::string& path, int pixelSize, bool bold = false);
  // Whether text in `def` drawn from `path` is emboldened: a bold font name
  // (such as "Verdana-Bold") whose text went to the CJK face, which has one
  // weight, so that Chinese reads as heavy as the Latin it stands for.
  static bool needsSyntheticBold(const TextDefinition& def, const std::string& path);

  // Lines, their widths and the content size in points. Lines break at '\n' and,
  // with a box width, at spaces (or between CJK characters, or inside a word
  // wider than the box).
  TextLayout layout(const TextDefinition& def);
  // RGBA texture of the text at `scale` pixels per point; null for empty text
  // or when no font opens.
  RefPtr<Texture2D> rasterize(const TextDefinition& def, float scale);

  static bool containsCJK(const std::string& utf8);

 private:
  FontManager();
  bool ensureInit();
  float measure(TTF_Font* font, const std::string& s, float scale);

  bool _initTried = false, _initOk = false;
  std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
};
}  // namespace engine
