/*
 * Turns UTF-8 text into RGBA images with SDL_ttf, and reports the line breaks and size such an
 * image has. wrap, measure and render all go through layoutText, so they agree for the same text
 * and style: it finds a font file, opens it through the cache in Impl, may switch to a CJK font,
 * then breaks the text into lines. The open fonts are shared by all calls, and clearCache closes
 * them, so a Layout must not be used after it.
 */
#include "engine/render/gl/TextRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/base/Log.h"

namespace engine {
namespace gl {
namespace {

bool fileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct FontAlias {
  const char* name;
  const char* systemFile;
};
// The fonts the game names, with the system files that stand in for them
// when the game's own font folder does not ship one.
const FontAlias kAliases[] = {
    {"Verdana-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"Helvetica", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"},
};
const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Decodes one UTF-8 code point at s[i], advancing i; invalid bytes give U+FFFD.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a character, such
  // as a stray continuation byte.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3, and
  // (3 << 6) | 29 gives U+00E9.
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // Skips just the lead byte, so a good character after a broken sequence survives: C3 41
      // gives U+FFFD and then 'A'. Every path advances i by at least one, which the callers' loops
      // need to end.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Break opportunities inside a word: between CJK characters, which are written
// without spaces.
bool isCjk(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
         (cp >= 0x3000 && cp <= 0x303F);
}

}  // namespace

// Owns the open fonts and the SDL_ttf start-up state. Fonts are keyed by file and pixel size,
// because a TTF_Font is opened at one size.
struct TextRasterizer::Impl {
  std::vector<std::string> dirs{"res/fonts"};
  std::map<std::pair<std::string, int>, TTF_Font*> fonts;
  bool ttfReady = false;

  TTF_Font* font(const std::string& file, int px) {
    if (file.empty()) return nullptr;
    if (!ttfReady) {
      if (TTF_Init() != 0) {
        GR_LOGE("TTF_Init failed: %s", TTF_GetError());
        return nullptr;
      }
      ttfReady = true;
    }
    auto key = std::make_pair(file, px);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), px);
    if (!f) GR_LOGE("cannot open font %s: %s", file.c_str(), TTF_GetError());
    // A failed open is cached as null too, so a bad file is tried and logged once per size until
    // clearCache.
    fonts.emplace(key, f);
    return f;
  }
};

TextRasterizer& TextRasterizer::instance() {
  static TextRasterizer r;
  return r;
}

TextRasterizer::TextRasterizer() : _impl(new Impl) {}
TextRasterizer::~TextRasterizer() {
  clearCache();
  delete _impl;
}

// Fonts are closed before TTF_Quit, since they need the library still running. Resetting ttfReady
// lets the next font request start it again.
void TextRasterizer::clearCache() {
  for (auto& kv : _impl->fonts)
    if (kv.second) TTF_CloseFont(kv.second);
  _impl->fonts.clear();
  if (_impl->ttfReady) {
    TTF_Quit();
    _impl->ttfReady = false;
  }
}

void TextRasterizer::addFontDirectory(const std::string& dir) {
  // A new directory goes to the front and is searched before the older ones; one already listed
  // keeps its place.
  if (std::find(_impl->dirs.begin(), _impl->dirs.end(), dir) == _impl->dirs.end())
    _impl->dirs.insert(_impl->dirs.begin(), dir);
}

// Tries the name as a file path, then each directory with each extension, then the aliases, then
// the default font. An empty result means that none exists, and Impl::font answers it with null.
std::string TextRasterizer::fontFileFor(const std::string& fontName) const {
  if (fileExists(fontName)) return fontName;
  for (const std::string& dir : _impl->dirs) {
    for (const char* ext : {".ttf", ".ttc", ".otf"}) {
      std::string p = dir + "/" + fontName + ext;
      if (fileExists(p)) return p;
    }
  }
  for (const FontAlias& a : kAliases) {
    if (fontName == a.name && fileExists(a.systemFile)) return a.systemFile;
  }
  return fileExists(kDefaultFont) ? kDefaultFont : "";
}

std::string TextRasterizer::cjkFontFile() const { return fileExists(kCjkFont) ? kCjkFont : ""; }

namespace {

// The font is borrowed from the cache. A null font means that none could be opened, and the other
// members then stay empty or zero.
struct Layout {
  TTF_Font* font = nullptr;
  std::vector<std::string> lines;
  int lineSkip = 0;
  int width = 0;
  int height = 0;
};

int textWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  TTF_SizeUTF8(f, s.c_str(), &w, &h);
  return w;
}

// Splits one paragraph into pieces that may end a line: words with their
// trailing spaces, and single CJK characters.
std::vector<std::string> breakPieces(const std::string& para) {
  // Joined again, the pieces give back the paragraph unchanged: "to be" becomes "to " and "be".
  std::vector<std::string> pieces;
  std::string cur;
  size_t i = 0;
  while (i < para.size()) {
    size_t start = i;
    uint32_t cp = nextCodePoint(para, i);
    std::string ch = para.substr(start, i - start);
    if (isCjk(cp)) {
      if (!cur.empty()) pieces.push_back(cur);
      cur.clear();
      pieces.push_back(ch);
    } else if (cp == ' ') {
      cur += ch;
      pieces.push_back(cur);
      cur.clear();
    } else {
      if (!cur.empty() && cur.back() == ' ') {
        pieces.push_back(cur);
        cur.clear();
      }
      cur += ch;
    }
  }
  if (!cur.empty()) pieces.push_back(cur);
  return pieces;
}

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void wrapParagraph(TTF_Font* f, const std::string& para, int maxWidth, std::vector<std::string>& out) {
  // A width of zero or less means no wrapping. A paragraph that fits is kept as it is, trailing
  // spaces included.
  if (maxWidth <= 0 || textWidth(f, para) <= maxWidth) {
    out.push_back(para);
    return;
  }
  std::string line;
  for (const std::string& piece : breakPieces(para)) {
    std::string candidate = line + piece;
    // Measured without trailing spaces, so a word that just fits is not pushed down by the space
    // after it. An empty line takes its first piece whatever the width, which avoids putting out
    // an empty line before it.
    if (line.empty() || textWidth(f, rtrim(candidate)) <= maxWidth) {
      line = candidate;
      continue;
    }
    out.push_back(rtrim(line));
    line = piece;
  }
  // A single word wider than the box is split between characters.
  std::string rest = rtrim(line);
  while (textWidth(f, rest) > maxWidth) {
    size_t i = 0, fit = 0;
    while (i < rest.size()) {
      size_t next = i;
      nextCodePoint(rest, next);
      // Measures the whole prefix rather than adding up character widths, so kerning is counted.
      // fit stays on a character boundary, and the cut never splits a UTF-8 sequence.
      if (textWidth(f, rest.substr(0, next)) > maxWidth) break;
      fit = i = next;
    }
    if (fit == 0) {  // not even one character fits: keep one per line
      // Taking one character anyway shortens rest on each round, so the loop ends even in a very
      // narrow box.
      nextCodePoint(rest, fit);
    }
    out.push_back(rest.substr(0, fit));
    rest = rest.substr(fit);
  }
  out.push_back(rest);
}

bool fontCovers(TTF_Font* f, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = nextCodePoint(text, i);
    // Line ends are not drawn, so a font without glyphs for them still covers the text.
    if (cp == '\n' || cp == '\r') continue;
    if (!TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}

}  // namespace

static Layout layoutText(TextRasterizer& r, TextRasterizer::Impl& impl, const std::string& text,
                         const TextStyle& style) {
  Layout lay;
  // Rounded to whole pixels and at least 1: a size of 0.3 rounds to 0 and becomes 1.
  int px = std::max(1, static_cast<int>(std::lround(style.pixelSize)));
  lay.font = impl.font(r.fontFileFor(style.fontName), px);
  if (lay.font && !fontCovers(lay.font, text)) {
    // One missing glyph moves the whole text to the CJK font, not just that character. If that
    // font cannot be opened, the first one stays.
    if (TTF_Font* cjk = impl.font(r.cjkFontFile(), px)) lay.font = cjk;
  }
  if (!lay.font) return lay;
  lay.lineSkip = TTF_FontLineSkip(lay.font);
  int maxWidth = static_cast<int>(std::floor(style.boxWidth));
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Drops the carriage return of a CR LF line end, which would otherwise be measured and drawn.
    if (!para.empty() && para.back() == '\r') para.pop_back();
    wrapParagraph(lay.font, para, maxWidth, lay.lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  int widest = 0;
  for (const std::string& l : lay.lines) widest = std::max(widest, textWidth(lay.font, l));
  // Wrapping rounds the box down and the image rounds it up: a box 100.5 wide wraps at 100 and
  // gives an image 101 wide.
  lay.width = style.boxWidth > 0 ? static_cast<int>(std::ceil(style.boxWidth)) : widest;
  int textHeight = lay.lineSkip * static_cast<int>(lay.lines.size());
  lay.height = style.boxHeight > 0 ? static_cast<int>(std::ceil(style.boxHeight)) : textHeight;
  // Empty text still yields one empty line, and so one line of height; without a box its size is
  // set to zero here.
  if (text.empty() && style.boxWidth <= 0 && style.boxHeight <= 0) {
    lay.width = lay.height = 0;
  }
  return lay;
}

std::vector<std::string> TextRasterizer::wrap(const std::string& text, const TextStyle& style) {
  return layoutText(*this, *_impl, text, style).lines;
}

void TextRasterizer::measure(const std::string& text, const TextStyle& style, int* width, int* height) {
  Layout lay = layoutText(*this, *_impl, text, style);
  if (width) *width = lay.width;
  if (height) *height = lay.height;
}

TextImage TextRasterizer::render(const std::string& text, const TextStyle& style) {
  TextImage img;
  Layout lay = layoutText(*this, *_impl, text, style);
  if (!lay.font || lay.width <= 0 || lay.height <= 0) return img;
  img.width = lay.width;
  img.height = lay.height;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  // Transparent pixels keep the text colour so that filtering at glyph edges
  // does not darken them.
  for (size_t p = 0; p < img.pixels.size(); p += 4) {
    img.pixels[p] = style.r;
    img.pixels[p + 1] = style.g;
    img.pixels[p + 2] = style.b;
  }
  const int textHeight = lay.lineSkip * static_cast<int>(lay.lines.size());
  int y0 = 0;
  // 1 centres and 2 aligns to the bottom. Text taller than the image gets a negative start: 50
  // pixels of text in 20 start at -15.
  if (style.vAlign == 1) y0 = (img.height - textHeight) / 2;
  if (style.vAlign == 2) y0 = img.height - textHeight;
  SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < lay.lines.size(); ++li) {
    const std::string& line = lay.lines[li];
    if (line.empty()) continue;
    // Drawn in white because only the alpha is used below, as glyph coverage; the colour is
    // already in the image.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(lay.font, line.c_str(), white);
    if (!glyphs) continue;
    // RGBA32 fixes the byte order in memory, so alpha is byte 3 of each pixel on any platform.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba) continue;
    int x0 = 0;
    if (style.hAlign == 1) x0 = (img.width - rgba->w) / 2;
    if (style.hAlign == 2) x0 = img.width - rgba->w;
    int top = y0 + static_cast<int>(li) * lay.lineSkip;
    for (int y = 0; y < rgba->h; ++y) {
      int dy = top + y;
      // Text may overhang the image on any side when the box is smaller, so rows and columns
      // outside it are skipped.
      if (dy < 0 || dy >= img.height) continue;
      const uint8_t* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        int dx = x0 + x;
        if (dx < 0 || dx >= img.width) continue;
        uint8_t cover = src[x * 4 + 3];
        uint8_t* d = &img.pixels[(static_cast<size_t>(dy) * img.width + dx) * 4];
        // Scales coverage by the style's alpha, rounding to nearest: 5 * 200 / 255 is 3.92 and
        // gives 4. Taking the maximum keeps a line's transparent pixels from erasing the line
        // above where the two overlap.
        d[3] = std::max<uint8_t>(d[3], static_cast<uint8_t>((cover * style.a + 127) / 255));
      }
    }
    SDL_FreeSurface(rgba);
  }
  return img;
}

}  // namespace gl
}  // namespace engine
