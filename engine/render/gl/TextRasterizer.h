// Turns a label's text into RGBA pixels with SDL2_ttf: font names mapped to
// shipped or system font files, Chinese through a CJK font, word wrap inside
// a box, horizontal and vertical alignment. No GL here; the back end uploads
// the result as a texture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace gl {

struct TextStyle {
  std::string fontName;    // "Verdana-Bold", "Helvetica", "Arial", or a font file path
  float pixelSize = 12;    // font size in pixels
  float boxWidth = 0;      // pixels; 0 = no wrapping, width of the longest line
  float boxHeight = 0;     // pixels; 0 = as tall as the lines
  int hAlign = 0;          // 0 left, 1 centre, 2 right
  int vAlign = 0;          // 0 top, 1 centre, 2 bottom
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct TextImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // straight (not premultiplied) RGBA, top row first
};

class TextRasterizer {
 public:
  static TextRasterizer& instance();

  // Font files are looked for in these directories first ("<dir>/<name>.ttf").
  void addFontDirectory(const std::string& dir);
  // The file a font name resolves to ("" when nothing usable exists).
  std::string fontFileFor(const std::string& fontName) const;
  // The file used when the text needs glyphs the named font lacks (Chinese).
  std::string cjkFontFile() const;

  // Lines after wrapping to boxWidth (explicit '\n' always breaks).
  std::vector<std::string> wrap(const std::string& text, const TextStyle& style);
  // Size of the laid-out text, box included.
  void measure(const std::string& text, const TextStyle& style, int* width, int* height);
  // Empty image (0 x 0) when the text is empty and there is no box, or no font loads.
  TextImage render(const std::string& text, const TextStyle& style);

  // Closes every cached font (tests, shutdown).
  void clearCache();

  struct Impl;  // opaque: fonts cache and search folders

 private:
  TextRasterizer();
  ~TextRasterizer();
  Impl* _impl;
};

}  // namespace gl
}  // namespace engine
