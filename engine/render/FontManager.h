// Fonts for labels: maps font names to files, keeps opened fonts, measures and
// wraps text (SDL2_ttf), and composes it from glyphs kept in the shared glyph
// atlas, placed as SDL2_ttf places them (HarfBuzz shaping, FreeType glyphs),
// so that a label is quads of one texture that batch with the sprites.
// Known names: "Verdana-Bold", "Helvetica", "Arial" (files under fonts/ in the
// search paths when present, else the system's DejaVu/Liberation fonts). Text
// with CJK characters uses WenQuanYi Micro Hei, emboldened for a bold name.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/TextDefinition.h"
#include "engine/render/Texture2D.h"

typedef struct _TTF_Font TTF_Font;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_StrokerRec_* FT_Stroker;
typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace engine {
class FontManager {
 public:
  static FontManager* getInstance();
  static void destroyInstance();
  ~FontManager();

  // The font file for a name and a text; "" when none can be found. Found
  // once per name (and for CJK text) and remembered.
  const std::string& resolveFontPath(const std::string& fontName, const std::string& text) const;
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
  // The same into `out`, reusing its storage: a single line that needs no
  // wrapping (a score, a count) is laid out without allocating.
  void layout(const TextDefinition& def, TextLayout& out);
  // The text of `def` (laid out as `layout`) at `scale` pixels per point: a
  // picture of width x height pixels (top row first) made of glyphs of the
  // atlas, each placed at (x, y), its top-left texel. Shadow glyphs come
  // first, then outline glyphs, then the text's own. False (and an empty
  // picture) for empty text or when no font opens. Reuses the picture's
  // storage.
  struct TextPicture {
    enum Layer : uint8_t { SHADOW, OUTLINE, TEXT };
    struct Piece {
      int x, y;
      GlyphAtlas::Glyph glyph;
      Layer layer;
    };
    int width = 0, height = 0;
    float scale = 0;
    unsigned generation = 0;  // of the atlas the glyphs are in
    std::vector<Piece> pieces;
  };
  bool compose(const TextDefinition& def, const TextLayout& layout, float scale, TextPicture& out);
  GlyphAtlas& getGlyphAtlas() { return _atlas; }

  // The composed text as an RGBA texture (straight alpha), for checks of
  // what a label shows; null for empty text or when no font opens.
  RefPtr<Texture2D> rasterize(const TextDefinition& def, float scale);

  static bool containsCJK(const std::string& utf8);

 private:
  struct Face {
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    int ascent = 0;  // pixels, as SDL2_ttf rounds it
    uint16_t id = 0;
  };
  FontManager();
  bool ensureInit();
  float measure(TTF_Font* font, const std::string& s, float scale);
  Face* getFace(const std::string& path, int pixelSize);
  // The glyph `index` of a face, drawn into the atlas on first use (with an
  // outline of `outline` pixels when above 0).
  // Emboldened by _boldStrength (26.6 pixels) when it is above 0.
  bool glyph(Face& face, unsigned index, int outline, GlyphAtlas::Glyph& out);
  void composeLine(Face& face, const std::string& line, int outline, int x, int y, TextPicture::Layer layer,
                   TextPicture& out);

  std::string findFontPath(const std::string& fontName, bool cjk) const;

  bool _initTried = false, _initOk = false;
  // By path, then pixel size: found without copying the path.
  std::map<std::string, std::map<int, TTF_Font*>, std::less<>> _fonts;
  std::map<std::string, std::map<int, TTF_Font*>, std::less<>> _boldFonts;  // styled bold (a font of their own)
  mutable std::map<std::string, std::string, std::less<>> _paths[2];        // by name; [1] for CJK text
  FT_Library _ft = nullptr;
  FT_Stroker _stroker = nullptr;
  hb_buffer_t* _buffer = nullptr;
  std::map<std::string, std::map<int, Face>, std::less<>> _faces;
  // How much the text being composed is emboldened (26.6 pixels; 0 for none),
  // as SDL2_ttf's bold style widens strokes and advances.
  long _boldStrength = 0;
  uint16_t _faceCount = 0;
  GlyphAtlas _atlas;
  std::vector<int> _lineWidths;
};
}  // namespace engine
