/*
 * Turns a label's text into placed glyph quads in two stages. layout picks a font file, measures
 * with SDL2_ttf and wraps in points; compose takes those lines, opens the file at the drawn pixel
 * size, shapes each line with HarfBuzz and fetches its glyphs from the atlas. rasterize runs both
 * stages and blends the pieces on the CPU. Opened fonts, faces and resolved paths stay cached for
 * the manager's life, failures included. _boldStrength, _buffer and _lineWidths are scratch state
 * that compose sets before composeLine and glyph run, so compositions must not overlap.
 */
#include "engine/render/FontManager.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {
FontManager* g_fonts = nullptr;

const char* kSystemFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kChineseFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct KnownFont {
  const char* name;
  const char* systemFile;
};
const KnownFont kKnownFonts[] = {
    {"Verdana-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"Helvetica", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
};

bool fileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The suffix must be lower case, since only the characters of s are lowered: "A.TTF" matches
// ".ttf".
bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n &&
         std::equal(s.end() - long(n), s.end(), suffix, [](char a, char b) { return std::tolower(a) == b; });
}

// Decodes one UTF-8 code point at s[i], advancing i; invalid bytes count as one character.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i];
  // The lead byte gives the length: 0xE4 >> 4 is 14, so three bytes. A stray continuation byte
  // such as 0x80 matches no pattern and counts as 1.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the string is taken byte by byte, so i never passes s.size().
  if (i + len > s.size()) len = 1;
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  // Each further byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += len;
  return cp;
}

// The ranges also take in kana, Hangul syllables and full-width forms, so such text selects the
// CJK font path and may break between characters.
bool isCJK(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// There is always at least one paragraph, even for empty text, and a trailing newline adds an
// empty one: "a\n" gives "a" and "". The '\r' of a CRLF pair is dropped so that it is not measured
// or drawn.
std::vector<std::string> splitParagraphs(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (auto& p : out)
    if (!p.empty() && p.back() == '\r') p.pop_back();
  return out;
}
}  // namespace

FontManager* FontManager::getInstance() {
  if (!g_fonts) g_fonts = new FontManager();
  return g_fonts;
}

void FontManager::destroyInstance() {
  delete g_fonts;
  g_fonts = nullptr;
}

FontManager::FontManager() = default;

FontManager::~FontManager() {
  // Fonts can be closed only while SDL2_ttf still runs; it may have been shut down before this
  // singleton is destroyed.
  if (TTF_WasInit())
    for (auto* fonts : {&_fonts, &_boldFonts})
      for (auto& byPath : *fonts)
        for (auto& kv : byPath.second)
          if (kv.second) TTF_CloseFont(kv.second);
  for (auto& byPath : _faces)
    for (auto& kv : byPath.second) {
      if (kv.second.hb)
        hb_font_destroy(kv.second.hb);  // holds the FreeType face
      else if (kv.second.face)
        FT_Done_Face(kv.second.face);
    }
  if (_buffer) hb_buffer_destroy(_buffer);
  if (_stroker) FT_Stroker_Done(_stroker);
  // The library goes last, since the faces and the stroker were made from it.
  if (_ft) FT_Done_FreeType(_ft);
}

bool FontManager::ensureInit() {
  // Initialisation is tried once; after a failure later calls return false without another log
  // line.
  if (_initTried) return _initOk;
  _initTried = true;
  _initOk = TTF_WasInit() || TTF_Init() == 0;
  if (!_initOk) GR_LOGE("FontManager: TTF_Init failed: %s", TTF_GetError());
  return _initOk;
}

bool FontManager::containsCJK(const std::string& s) {
  for (size_t i = 0; i < s.size();)
    if (isCJK(nextCodePoint(s, i))) return true;
  return false;
}

// The text matters only through whether it contains CJK, which selects one of two maps. The
// returned reference stays valid as more names are added, because map nodes do not move; layout
// and compose rely on this when they hold it.
const std::string& FontManager::resolveFontPath(const std::string& name, const std::string& text) const {
  const bool cjk = containsCJK(text);
  auto& known = _paths[cjk ? 1 : 0];
  auto it = known.find(name);
  if (it == known.end()) it = known.emplace(name, findFontPath(name, cjk)).first;
  return it->second;
}

// The order decides. For CJK text an installed Chinese font wins over the requested name. A name
// with a font extension is tried as given and then under fonts/, while a bare name such as "Arial"
// is tried as fonts/Arial.ttf. System files for the known names follow, then the general fallback.
std::string FontManager::findFontPath(const std::string& name, bool cjk) const {
  if (cjk && fileExists(kChineseFont)) return kChineseFont;
  FileUtils* fu = FileUtils::getInstance();
  if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) {
    std::string p = fu->fullPathForFilename(name);
    if (!p.empty()) return p;
    p = fu->fullPathForFilename("fonts/" + name);
    if (!p.empty()) return p;
  } else if (!name.empty()) {
    std::string p = fu->fullPathForFilename("fonts/" + name + ".ttf");
    if (!p.empty()) return p;
  }
  for (const auto& k : kKnownFonts)
    if (name == k.name && fileExists(k.systemFile)) return k.systemFile;
  if (fileExists(kSystemFallback)) return kSystemFallback;
  return "";
}

bool FontManager::needsSyntheticBold(const TextDefinition& def, const std::string& path) {
  // Testing the resolved path as well as the name keeps a bold file, found for a bold Latin name,
  // from being thickened again. The match on "Bold" is case-sensitive.
  return path == kChineseFont && def.fontName.find("Bold") != std::string::npos;
}

TTF_Font* FontManager::getFont(const std::string& path, int pixelSize, bool bold) {
  if (path.empty() || !ensureInit()) return nullptr;
  // Clamping comes before the lookup, so sizes beyond 1 to 1024 share the entry of the nearest
  // limit. getFace clamps alike, which keeps the measuring font and the drawn face at one size.
  pixelSize = std::max(1, std::min(pixelSize, 1024));
  // The style belongs to the opened font, so each style is a font of its own.
  auto& fonts = bold ? _boldFonts : _fonts;
  auto byPath = fonts.find(path);
  if (byPath == fonts.end()) byPath = fonts.emplace(path, std::map<int, TTF_Font*>()).first;
  auto it = byPath->second.find(pixelSize);
  if (it != byPath->second.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) GR_LOGE("FontManager: cannot open font '%s': %s", path.c_str(), TTF_GetError());
  if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  byPath->second[pixelSize] = f;  // a failure is remembered too, so it is logged once
  return f;
}

// Fonts open at whole pixel sizes, so scale undoes the rounding: size 14.6 opens at 15, scale is
// about 1.027, and a measured 100 pixels becomes about 97.3 points. Text that cannot be measured
// counts as width 0.
float FontManager::measure(TTF_Font* font, const std::string& s, float scale) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w / scale;
}

void FontManager::layout(const TextDefinition& def, TextLayout& out) {
  // A trailing '\r' rules out the short path, because only the full layout strips it.
  const bool oneLine = def.text.find('\n') == std::string::npos && (def.text.empty() || def.text.back() != '\r');
  const float size = std::max(1.f, def.fontSize);
  const std::string& path = def.fontPath.empty() ? resolveFontPath(def.fontName, def.text) : def.fontPath;
  TTF_Font* font = oneLine ? getFont(path, int(std::lround(size)), needsSyntheticBold(def, path)) : nullptr;
  const float box = def.dimensions.width;
  const float scale = font ? std::lround(size) / size : 1.f;
  const float width = font ? measure(font, def.text, scale) : 0;
  // Anything the short path cannot settle, be it several lines, a missing font or text wider than
  // the box, goes to the full layout, which starts afresh.
  if (!font || (box > 0 && width > box)) {
    out = layout(def);
    return;
  }
  out.lines.resize(1);
  out.lines[0].assign(def.text);
  out.lineWidths.assign(1, width);
  out.lineHeight = TTF_FontLineSkip(font) / scale;
  out.contentSize.width = box > 0 ? box : std::ceil(width);
  out.contentSize.height = def.dimensions.height > 0 ? def.dimensions.height : std::ceil(out.lineHeight);
}

TextLayout FontManager::layout(const TextDefinition& def) {
  TextLayout out;
  const float size = std::max(1.f, def.fontSize);
  const std::string& path = def.fontPath.empty() ? resolveFontPath(def.fontName, def.text) : def.fontPath;
  TTF_Font* font = getFont(path, int(std::lround(size)), needsSyntheticBold(def, path));
  const float scale = font ? std::lround(size) / size : 1.f;
  auto width = [&](const std::string& s) -> float {
    if (font) return measure(font, s, scale);
    // Each character counts as 0.6 of the font size, so five characters at size 20 take 60 points.
    size_t n = 0;  // no font: an estimate, so layout still works
    for (size_t i = 0; i < s.size(); ++n) nextCodePoint(s, i);
    return n * size * 0.6f;
  };
  out.lineHeight = font ? TTF_FontLineSkip(font) / scale : size * 1.2f;
  const float box = def.dimensions.width;

  for (const std::string& para : splitParagraphs(def.text)) {
    // A box width of zero or less turns wrapping off, and a paragraph that fits keeps its spaces
    // untouched.
    if (box <= 0 || width(para) <= box) {
      out.lines.push_back(para);
      continue;
    }
    // Greedy wrap. Tokens: runs of non-space characters, single CJK characters,
    // and the spaces between them.
    std::vector<std::string> tokens;
    // "ab cd" becomes "ab", " " and "cd". Each space is a token of its own, so the wrapping below
    // can drop it at a line break.
    for (size_t i = 0; i < para.size();) {
      size_t start = i;
      uint32_t cp = nextCodePoint(para, i);
      if (cp == ' ' || isCJK(cp)) {
        tokens.push_back(para.substr(start, i - start));
        continue;
      }
      size_t j = i;
      // k looks one character ahead and j follows only once that character belongs to the run, so
      // the character that ends a run is left to start the next token.
      while (j < para.size()) {
        size_t k = j;
        uint32_t c2 = nextCodePoint(para, k);
        if (c2 == ' ' || isCJK(c2)) break;
        j = k;
      }
      tokens.push_back(para.substr(start, j - start));
      i = j;
    }
    std::string line;
    auto flush = [&] {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out.lines.push_back(line);
      line.clear();
    };
    for (const std::string& tok : tokens) {
      if (tok == " " && line.empty()) continue;  // wrapped lines start without a space
      // Line and token are measured together, not summed, so spacing between them counts. With
      // equal-width characters and a box of four, "ab " plus "cd" makes five: "ab" is flushed and
      // "cd" starts the next line.
      if (line.empty() || width(line + tok) <= box) {
        line += tok;
      } else {
        flush();
        // The space that did not fit is swallowed by the line break itself.
        if (tok == " ") continue;
        line = tok;
      }
      // A word wider than the box breaks between characters.
      while (width(line) > box) {
        std::string piece;
        size_t i = 0;
        // Finds the longest prefix that fits, but accepts the first character even when it alone
        // is wider than the box, so that every cut makes progress.
        while (i < line.size()) {
          size_t k = i;
          nextCodePoint(line, k);
          if (!piece.empty() && width(line.substr(0, k)) > box) break;
          piece = line.substr(0, k);
          i = k;
        }
        // Reached when the line is a single character wider than the box. It cannot be split
        // further, and without this exit the loop would not end.
        if (i >= line.size()) break;
        out.lines.push_back(piece);
        line = line.substr(i);
      }
    }
    // The last line is still pending here. A paragraph of nothing but spaces that is too wide ends
    // up as one empty line, so it keeps its height.
    flush();
  }

  float widest = 0;
  for (auto& l : out.lines) {
    out.lineWidths.push_back(width(l));
    widest = std::max(widest, out.lineWidths.back());
  }
  // With a box the content is as wide as the box, however short its lines, so alignment has the
  // full width to work in.
  out.contentSize.width = box > 0 ? box : std::ceil(widest);
  out.contentSize.height =
      def.dimensions.height > 0 ? def.dimensions.height : std::ceil(out.lineHeight * float(out.lines.size()));
  return out;
}

FontManager::Face* FontManager::getFace(const std::string& path, int pixelSize) {
  if (path.empty()) return nullptr;
  pixelSize = std::max(1, std::min(pixelSize, 1024));
  auto byPath = _faces.find(path);
  if (byPath == _faces.end()) byPath = _faces.emplace(path, std::map<int, Face>()).first;
  auto it = byPath->second.find(pixelSize);
  // The pointer handed out stays valid while other faces are added, since map nodes do not move.
  if (it != byPath->second.end()) return it->second.face ? &it->second : nullptr;
  Face& f = byPath->second[pixelSize];  // a failure is remembered too
  if (!_ft && FT_Init_FreeType(&_ft) != 0) {
    _ft = nullptr;
    GR_LOGE("FontManager: FreeType does not start");
    return nullptr;
  }
  if (FT_New_Face(_ft, path.c_str(), 0, &f.face) != 0) {
    f.face = nullptr;
    GR_LOGE("FontManager: cannot open font '%s'", path.c_str());
    return nullptr;
  }
  // As SDL2_ttf opens a font of that point size (72 dots per inch), so that
  // glyphs and their places are the ones it measures and wraps with.
  FT_Set_Char_Size(f.face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0);
  f.hb = hb_ft_font_create_referenced(f.face);
  hb_ft_font_set_load_flags(f.hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
  // Adding 63 before the shift rounds 26.6 units up to whole pixels: 1000 is 15.6 pixels and gives
  // 16. Scalable fonts scale the design ascender themselves, while bitmap fonts have only the
  // metrics of the selected size.
  if (FT_IS_SCALABLE(f.face))
    f.ascent = int((FT_MulFix(f.face->ascender, f.face->size->metrics.y_scale) + 63) >> 6);
  else
    f.ascent = int((f.face->size->metrics.ascender + 63) >> 6);
  // An id stands for a path and a pixel size together and starts at 1, so an atlas key needs
  // neither of them.
  f.id = ++_faceCount;
  return &f;
}

bool FontManager::glyph(Face& face, unsigned index, int outline, GlyphAtlas::Glyph& out) {
  const uint16_t style = uint16_t(uint16_t(outline) | (_boldStrength > 0 ? 0x8000 : 0));
  // The face id fills the top 16 bits, the style the next 16 and the glyph index the low 32: face
  // 3, outline 2, index 36 gives 0x0003000200000024. Emboldening sets the style's top bit, so
  // plain, outlined and bold drawings of one glyph are separate entries.
  const uint64_t key = (uint64_t(face.id) << 48) | (uint64_t(style) << 32) | index;
  if (const GlyphAtlas::Glyph* g = _atlas.find(key)) {
    out = *g;
    return true;
  }
  if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return false;
  // Thickening comes before the glyph is copied or rendered, so that an outline is stroked around
  // the heavier shape.
  if (_boldStrength > 0 && face.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&face.face->glyph->outline, FT_Pos(_boldStrength));
  const GlyphAtlas::Glyph* g = nullptr;
  if (outline > 0) {
    if (!_stroker && FT_Stroker_New(_ft, &_stroker) != 0) {
      _stroker = nullptr;
      return false;
    }
    // The radius is in 26.6 units like the glyph outline, so 2 pixels become 128.
    FT_Stroker_Set(_stroker, FT_Fixed(outline) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph stroked = nullptr;
    if (FT_Get_Glyph(face.face->glyph, &stroked) != 0) return false;
    // With the destroy argument set to 1 each call frees the glyph it replaces, which leaves
    // stroked as the one object to release on success and on failure.
    if (FT_Glyph_Stroke(&stroked, _stroker, 1) != 0 ||
        FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
      FT_Done_Glyph(stroked);
      return false;
    }
    auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(stroked);
    g = _atlas.add(key, int(bitmap->bitmap.width), int(bitmap->bitmap.rows), bitmap->bitmap.buffer,
                   bitmap->bitmap.pitch, bitmap->left, bitmap->top);
    FT_Done_Glyph(stroked);
  } else {
    FT_GlyphSlot slot = face.face->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    g = _atlas.add(key, int(slot->bitmap.width), int(slot->bitmap.rows), slot->bitmap.buffer, slot->bitmap.pitch,
                   slot->bitmap_left, slot->bitmap_top);
  }
  if (!g) return false;
  // A copy is handed out because a later add may clear the atlas and the stored entry with it.
  out = *g;
  return true;
}

// One line at (x, y), the top-left of the line as SDL2_ttf draws it: the pen
// starts far enough right that no glyph reaches left of x, and the baseline
// lies the font's ascent below y.
void FontManager::composeLine(Face& face, const std::string& line, int outline, int x, int y, TextPicture::Layer layer,
                              TextPicture& out) {
  // Clearing also resets direction and script, so both are set again for each line; the guess
  // after the text is added then has only the language to fill in.
  hb_buffer_clear_contents(_buffer);
  hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(_buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(_buffer, line.data(), int(line.size()), 0, int(line.size()));
  hb_buffer_guess_segment_properties(_buffer);
  hb_shape(face.hb, _buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(_buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(_buffer, &count);
  // Rounds 26.6 units down to whole pixels, below zero too: 100 gives 1 and -10 gives -1. Plain
  // division would turn -10 into 0.
  auto floor26 = [](long v) { return int((v & -64) / 64); };
  int minX = 0;
  long pen = 0;
  GlyphAtlas::Glyph g;
  // This pass measures the plain glyphs even when an outline is wanted, so a line and its outline
  // get the same start and stay aligned. A first glyph with left -2 makes minX -2 and moves the
  // start 2 pixels right.
  for (unsigned i = 0; i < count; ++i) {
    if (glyph(face, info[i].codepoint, 0, g)) minX = std::min(minX, floor26(pen + pos[i].x_offset) + g.left);
    pen += pos[i].x_advance + _boldStrength;
  }
  const int start = x - minX;
  pen = 0;
  for (unsigned i = 0; i < count; ++i) {
    // A glyph that fails or has no pixels, such as a space, leaves no piece, yet the pen still
    // advances. With no vertical offset, an ascent of 15 and a top of 11 put the first row at y +
    // 4.
    if (glyph(face, info[i].codepoint, outline, g) && g.w > 0) {
      out.pieces.push_back(TextPicture::Piece{start + floor26(pen + pos[i].x_offset) + g.left,
                                              y + floor26(long(face.ascent) * 64 - pos[i].y_offset) - g.top, g, layer});
    }
    pen += pos[i].x_advance + _boldStrength;
  }
}

bool FontManager::compose(const TextDefinition& def, const TextLayout& lay, float scale, TextPicture& out) {
  out.pieces.clear();
  out.width = out.height = 0;
  out.scale = scale;
  out.generation = _atlas.getGeneration();
  if (def.text.empty() || scale <= 0) return false;
  const std::string& path = def.fontPath.empty() ? resolveFontPath(def.fontName, def.text) : def.fontPath;
  const int px = int(std::lround(std::max(1.f, def.fontSize) * scale));
  const bool bold = needsSyntheticBold(def, path);
  // The SDL2_ttf font supplies widths and line height, the face supplies glyphs. Both use one path
  // and size; otherwise alignment would not match what is drawn.
  TTF_Font* font = getFont(path, px, bold);
  Face* face = font ? getFace(path, px) : nullptr;
  if (!face) return false;
  if (!_buffer) _buffer = hb_buffer_create();
  // SDL2_ttf's bold: strokes a tenth of the pixel size heavier, advances as much wider.
  _boldStrength = bold ? long(std::max(1, px / 10)) * 64 : 0;
  const float lineH = float(TTF_FontLineSkip(font));
  const float textH = lineH * float(lay.lines.size());
  // Hinting makes text at the drawn pixel size a little wider (or taller)
  // than its measure in points; the picture takes the larger size so that no
  // glyph is cut, and is aligned on the label's box as its lines are.
  _lineWidths.assign(lay.lines.size(), 0);
  int widest = 0;
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    int w = 0, h = 0;
    if (!lay.lines[i].empty() && TTF_SizeUTF8(font, lay.lines[i].c_str(), &w, &h) == 0) _lineWidths[i] = w;
    widest = std::max(widest, _lineWidths[i]);
  }
  int W = std::max(1, int(std::ceil(lay.contentSize.width * scale)));
  int H = std::max(1, int(std::ceil(lay.contentSize.height * scale)));
  W = std::max(W, widest);
  // Only a height that was not fixed by the definition grows to fit the text.
  if (def.dimensions.height <= 0) H = std::max(H, int(std::ceil(textH)));
  if (W > 8192 || H > 8192) {
    GR_LOGE("FontManager: label of %dx%d pixels is too large", W, H);
    return false;
  }
  // Text taller than a fixed height gives a negative top: in a height of 100, centred text of 140
  // starts at -20 and overflows both ends equally.
  float top = 0;
  if (def.vAlignment == TextVAlignment::CENTER) top = (float(H) - textH) / 2;
  if (def.vAlignment == TextVAlignment::BOTTOM) top = float(H) - textH;

  // Each layer repeats the same alignment and differs only in offset and outline. Rounding happens
  // once per line: a width of 151 centred in 200 gives 24.5, which becomes 25 when dx is 0.
  auto pass = [&](float dx, float dy, int outline, TextPicture::Layer layer) {
    for (size_t i = 0; i < lay.lines.size(); ++i) {
      if (lay.lines[i].empty()) continue;
      const float lw = float(_lineWidths[i]);
      float x = 0;
      if (def.hAlignment == TextHAlignment::CENTER) x = (float(W) - lw) / 2;
      if (def.hAlignment == TextHAlignment::RIGHT) x = float(W) - lw;
      composeLine(*face, lay.lines[i], outline, int(std::lround(x + dx)), int(std::lround(top + float(i) * lineH + dy)),
                  layer, out);
    }
  };
  // Should the atlas start again on the way, the glyphs placed so far are gone:
  // the text is composed once more from the start.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const unsigned generation = _atlas.getGeneration();
    out.pieces.clear();
    // A positive y offset moves the shadow up, while picture rows run down, hence the minus sign.
    if (def.shadow) pass(def.shadowOffset.x * scale, -def.shadowOffset.y * scale, 0, TextPicture::SHADOW);
    if (def.outline && def.outlineSize > 0)
      pass(0, 0, std::max(1, int(std::lround(float(def.outlineSize) * scale))), TextPicture::OUTLINE);
    pass(0, 0, 0, TextPicture::TEXT);
    // An unchanged generation shows that the atlas was not cleared during the passes, so every
    // piece still points at its glyph.
    if (_atlas.getGeneration() == generation) break;
  }
  out.width = W;
  out.height = H;
  out.generation = _atlas.getGeneration();
  return true;
}

RefPtr<Texture2D> FontManager::rasterize(const TextDefinition& def, float scale) {
  TextPicture picture;
  if (!compose(def, layout(def), scale, picture)) return {};
  const int W = picture.width, H = picture.height;
  std::vector<uint8_t> rgba(size_t(W) * size_t(H) * 4, 0);
  // The texture is fetched after compose, because adding glyphs may grow or clear the atlas and
  // put a new texture in its place.
  const Texture2D* atlas = _atlas.getTexture();
  const int aw = atlas->getPixelsWide();
  const std::vector<uint8_t>& glyphs = atlas->getPixels();
  // Straight-alpha "over", piece after piece, as the back end blends them.
  for (const TextPicture::Piece& p : picture.pieces) {
    const Color4B c = p.layer == TextPicture::SHADOW    ? def.shadowColor
                      : p.layer == TextPicture::OUTLINE ? def.outlineColor
                                                        : def.color;
    for (int r = 0; r < p.glyph.h; ++r) {
      const int ty = p.y + r;
      // Shadows, outlines and overflowing lines may reach outside the picture, so each texel is
      // clipped before it is written.
      if (ty < 0 || ty >= H) continue;
      for (int k = 0; k < p.glyph.w; ++k) {
        const int tx = p.x + k;
        if (tx < 0 || tx >= W) continue;
        // The atlas holds coverage in its alpha channel, the fourth byte of a texel; the colour
        // comes from the definition.
        const float a =
            glyphs[(size_t(p.glyph.y + r) * size_t(aw) + size_t(p.glyph.x + k)) * 4 + 3] / 255.f * (c.a / 255.f);
        // Skipping empty texels also keeps oa above zero for the division below.
        if (a <= 0) continue;
        uint8_t* d = &rgba[(size_t(ty) * size_t(W) + size_t(tx)) * 4];
        const float da = d[3] / 255.f;
        const float oa = a + da * (1 - a);
        const uint8_t src[3] = {c.r, c.g, c.b};
        // Colours are weighted by their alpha and divided by the combined alpha, as straight alpha
        // needs: white at a = 0.5 over opaque black gives oa = 1 and a channel of 128.
        for (int ch = 0; ch < 3; ++ch) d[ch] = uint8_t((src[ch] * a + d[ch] * da * (1 - a)) / oa + 0.5f);
        d[3] = uint8_t(oa * 255 + 0.5f);
      }
    }
  }
  Texture2D::bleedTransparentEdges(rgba, W, H);
  auto tex = Texture2D::create();
  tex->initWithRGBA(W, H, rgba.data());
  return tex;
}
}  // namespace engine
