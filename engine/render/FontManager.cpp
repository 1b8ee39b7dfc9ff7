#include "engine/render/FontManager.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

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

bool endsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  return s.size() >= n && std::equal(s.end() - long(n), s.end(), suffix,
                                     [](char a, char b) { return std::tolower(a) == b; });
}

// Decodes one UTF-8 code point at s[i], advancing i; invalid bytes count as one character.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = s[i];
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += len;
  return cp;
}

bool isCJK(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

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
  if (TTF_WasInit())
    for (auto& kv : _fonts)
      if (kv.second) TTF_CloseFont(kv.second);
}

bool FontManager::ensureInit() {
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

std::string FontManager::resolveFontPath(const std::string& name, const std::string& text) const {
  if (containsCJK(text) && fileExists(kChineseFont)) return kChineseFont;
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
  return path == kChineseFont && def.fontName.find("Bold") != std::string::npos;
}

TTF_Font* FontManager::getFont(const std::string& path, int pixelSize, bool bold) {
  if (path.empty() || !ensureInit()) return nullptr;
  pixelSize = std::max(1, std::min(pixelSize, 1024));
  // The style belongs to the opened font, so each style is a font of its own.
  auto key = std::make_pair(bold ? "bold:" + path : path, pixelSize);
  auto it = _fonts.find(key);
  if (it != _fonts.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
  if (!f) GR_LOGE("FontManager: cannot open font '%s': %s", path.c_str(), TTF_GetError());
  if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  _fonts[key] = f;  // a failure is remembered too, so it is logged once
  return f;
}

float FontManager::measure(TTF_Font* font, const std::string& s, float scale) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w / scale;
}

TextLayout FontManager::layout(const TextDefinition& def) {
  TextLayout out;
  const float size = std::max(1.f, def.fontSize);
  const std::string path = def.fontPath.empty() ? resolveFontPath(def.fontName, def.text) : def.fontPath;
  TTF_Font* font = getFont(path, int(std::lround(size)), needsSyntheticBold(def, path));
  const float scale = font ? std::lround(size) / size : 1.f;
  auto width = [&](const std::string& s) -> float {
    if (font) return measure(font, s, scale);
    size_t n = 0;  // no font: an estimate, so layout still works
    for (size_t i = 0; i < s.size(); ++n) nextCodePoint(s, i);
    return n * size * 0.6f;
  };
  out.lineHeight = font ? TTF_FontLineSkip(font) / scale : size * 1.2f;
  const float box = def.dimensions.width;

  for (const std::string& para : splitParagraphs(def.text)) {
    if (box <= 0 || width(para) <= box) {
      out.lines.push_back(para);
      continue;
    }
    // Greedy wrap. Tokens: runs of non-space characters, single CJK characters,
    // and the spaces between them.
    std::vector<std::string> tokens;
    for (size_t i = 0; i < para.size();) {
      size_t start = i;
      uint32_t cp = nextCodePoint(para, i);
      if (cp == ' ' || isCJK(cp)) {
        tokens.push_back(para.substr(start, i - start));
        continue;
      }
      size_t j = i;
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
      if (line.empty() || width(line + tok) <= box) {
        line += tok;
      } else {
        flush();
        if (tok == " ") continue;
        line = tok;
      }
      // A word wider than the box breaks between characters.
      while (width(line) > box) {
        std::string piece;
        size_t i = 0;
        while (i < line.size()) {
          size_t k = i;
          nextCodePoint(line, k);
          if (!piece.empty() && width(line.substr(0, k)) > box) break;
          piece = line.substr(0, k);
          i = k;
        }
        if (i >= line.size()) break;
        out.lines.push_back(piece);
        line = line.substr(i);
      }
    }
    flush();
  }

  float widest = 0;
  for (auto& l : out.lines) {
    out.lineWidths.push_back(width(l));
    widest = std::max(widest, out.lineWidths.back());
  }
  out.contentSize.width = box > 0 ? box : std::ceil(widest);
  out.contentSize.height = def.dimensions.height > 0 ? def.dimensions.height
                                                     : std::ceil(out.lineHeight * float(out.lines.size()));
  return out;
}

RefPtr<Texture2D> FontManager::rasterize(const TextDefinition& def, float scale) {
  if (def.text.empty() || scale <= 0) return {};
  TextLayout lay = layout(def);
  std::string path = def.fontPath.empty() ? resolveFontPath(def.fontName, def.text) : def.fontPath;
  const int px = int(std::lround(std::max(1.f, def.fontSize) * scale));
  TTF_Font* font = getFont(path, px, needsSyntheticBold(def, path));
  if (!font) return {};
  const float lineH = float(TTF_FontLineSkip(font));
  const float textH = lineH * float(lay.lines.size());
  // Hinting makes text at the drawn pixel size a little wider (or taller)
  // than its measure in points; the texture takes the larger size so that no
  // glyph is cut, and the back end aligns it on the label's box.
  int widest = 0;
  for (const std::string& line : lay.lines) {
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  int W = std::max(1, int(std::ceil(lay.contentSize.width * scale)));
  int H = std::max(1, int(std::ceil(lay.contentSize.height * scale)));
  W = std::max(W, widest);
  if (def.dimensions.height <= 0) H = std::max(H, int(std::ceil(textH)));
  if (W > 8192 || H > 8192) {
    GR_LOGE("FontManager: label of %dx%d pixels is too large", W, H);
    return {};
  }
  std::vector<uint8_t> rgba(size_t(W) * H * 4, 0);
  float top = 0;
  if (def.vAlignment == TextVAlignment::CENTER) top = (H - textH) / 2;
  if (def.vAlignment == TextVAlignment::BOTTOM) top = H - textH;

  // Straight-alpha "over" of one rendered line at (x, y).
  auto blit = [&](SDL_Surface* s, int x0, int y0, const Color4B& c) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) return;
    SDL_LockSurface(conv);
    for (int y = 0; y < conv->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= H) continue;
      const uint8_t* row = static_cast<uint8_t*>(conv->pixels) + size_t(y) * conv->pitch;
      for (int x = 0; x < conv->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= W) continue;
        float a = row[x * 4 + 3] / 255.f * (c.a / 255.f);
        if (a <= 0) continue;
        uint8_t* d = &rgba[(size_t(ty) * W + tx) * 4];
        float da = d[3] / 255.f;
        float oa = a + da * (1 - a);
        const uint8_t src[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) d[k] = uint8_t((src[k] * a + d[k] * da * (1 - a)) / oa + 0.5f);
        d[3] = uint8_t(oa * 255 + 0.5f);
      }
    }
    SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
  };
  auto drawLines = [&](const Color4B& color, float dx, float dy, int outline) {
    TTF_SetFontOutline(font, outline);
    for (size_t i = 0; i < lay.lines.size(); ++i) {
      if (lay.lines[i].empty()) continue;
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, lay.lines[i].c_str(), SDL_Color{255, 255, 255, 255});
      if (!s) continue;
      float lw = float(s->w) - 2 * outline;
      float x = 0;
      if (def.hAlignment == TextHAlignment::CENTER) x = (W - lw) / 2;
      if (def.hAlignment == TextHAlignment::RIGHT) x = W - lw;
      blit(s, int(std::lround(x + dx)) - outline, int(std::lround(top + i * lineH + dy)) - outline, color);
      SDL_FreeSurface(s);
    }
    TTF_SetFontOutline(font, 0);
  };
  if (def.shadow)
    drawLines(def.shadowColor, def.shadowOffset.x * scale, -def.shadowOffset.y * scale, 0);
  if (def.outline && def.outlineSize > 0)
    drawLines(def.outlineColor, 0, 0, std::max(1, int(std::lround(def.outlineSize * scale))));
  drawLines(def.color, 0, 0, 0);

  Texture2D::bleedTransparentEdges(rgba, W, H);
  auto tex = Texture2D::create();
  tex->initWithRGBA(W, H, rgba.data());
  return tex;
}
}  // namespace engine
