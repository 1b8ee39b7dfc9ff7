/*
 * Renders, wraps and measures text with real fonts through the one shared rasterizer. Results are
 * judged by font file endings, measured widths and the area covered by ink, not by exact pixels,
 * so small differences in glyph shapes do not matter.
 */
#include "engine/render/gl/TextRasterizer.h"

#include <gtest/gtest.h>

using engine::gl::TextImage;
using engine::gl::TextRasterizer;
using engine::gl::TextStyle;

namespace {

// A box size of 0 means no box on that axis. Alignment 0, 1 and 2 stand for left, centre and
// right, or for top, middle and bottom.
TextStyle style(const char* font, float px, float boxW = 0, float boxH = 0, int h = 0, int v = 0) {
  TextStyle s;
  s.fontName = font;
  s.pixelSize = px;
  s.boxWidth = boxW;
  s.boxHeight = boxH;
  s.hAlign = h;
  s.vAlign = v;
  return s;
}

// Columns and rows that hold any ink.
struct Ink {
  // Starts out inverted, so the first inked pixel sets all four bounds; with no ink the maximum
  // stays below the minimum and the spread is negative.
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};
// Looks at the fourth byte of each pixel, the alpha, and skips values up to 64 so that faint
// smoothed edges do not widen the bounds.
Ink inkOf(const TextImage& img) {
  Ink ink;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3] > 64) {
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
  return ink;
}

TEST(TextRasterizerTest, FontNamesMapToShippedOrSystemFonts) {
  TextRasterizer& r = TextRasterizer::instance();
  struct Case {
    const char* name;
    const char* fileEnd;
  };
  const Case cases[] = {{"Verdana-Bold", "DejaVuSans-Bold.ttf"},
                        {"Helvetica", "DejaVuSans.ttf"},
                        {"Arial", "LiberationSans-Regular.ttf"},
                        {"NoSuchFont", "DejaVuSans.ttf"}};
  for (const Case& c : cases) {
    std::string file = r.fontFileFor(c.name);
    // Must stop the case here: with a shorter path the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(file.size(), std::string(c.fileEnd).size()) << c.name;
    EXPECT_EQ(file.substr(file.size() - std::string(c.fileEnd).size()), c.fileEnd) << c.name;
  }
  EXPECT_FALSE(r.cjkFontFile().empty());
}

TEST(TextRasterizerTest, WrapsInsideTheBoxAndKeepsExplicitBreaks) {
  TextRasterizer& r = TextRasterizer::instance();
  TextStyle s = style("Arial", 20, 120);
  auto lines = r.wrap("the quick brown fox jumps over the lazy dog", s);
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (const auto& l : lines) {
    int w = 0, h = 0;
    // Measured without a box, so the width is that of the line itself.
    r.measure(l, style("Arial", 20), &w, &h);
    EXPECT_LE(w, 120) << l;
    // The space at a break is dropped, which is why joining the lines with single spaces restores
    // the text.
    EXPECT_NE(l.back(), ' ');
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, "the quick brown fox jumps over the lazy dog");

  // Without a box width only the written line break splits the text.
  EXPECT_EQ(r.wrap("a\nb", style("Arial", 20)).size(), 2u);
  // A word wider than the box is cut between letters rather than overflowing.
  for (const auto& l : r.wrap("Supercalifragilistic", style("Arial", 20, 60))) {
    int w = 0;
    r.measure(l, style("Arial", 20), &w, nullptr);
    EXPECT_LE(w, 60) << l;
  }
}

TEST(TextRasterizerTest, ChineseTextBreaksBetweenCharactersWithTheCjkFont) {
  TextRasterizer& r = TextRasterizer::instance();
  const std::string text = "\xE6\x81\xAD\xE5\x96\x9C\xE8\xBF\x87\xE5\x85\xB3\xE4\xBD\xA0\xE5\xA5\xBD";  // 6 characters
  TextImage one = r.render(text, style("Verdana-Bold", 24));
  ASSERT_GT(one.width, 0);
  Ink ink = inkOf(one);
  // Six characters of 24 pixels would take about 144, and half of that, 72, is enough to show they
  // were drawn.
  EXPECT_GT(ink.maxX - ink.minX, 6 * 24 / 2) << "glyphs drawn, not boxes of a missing font";
  // The text has no spaces and needs about 144 pixels, so a box of 80 forces a break between
  // characters.
  auto lines = r.wrap(text, style("Verdana-Bold", 24, 80));
  EXPECT_GE(lines.size(), 2u);
}

TEST(TextRasterizerTest, AlignsInsideTheBox) {
  TextRasterizer& r = TextRasterizer::instance();
  struct Case {
    int h, v;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}};
  for (const Case& c : cases) {
    TextImage img = r.render("Go", style("Helvetica", 20, 200, 100, c.h, c.v));
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    Ink ink = inkOf(img);
    int centreX = (ink.minX + ink.maxX) / 2, centreY = (ink.minY + ink.maxY) / 2;
    // The outer values mirror each other: 200 - 15 = 185 across and 100 - 12 = 88 down. The
    // tolerances of 16 and 14 allow for the glyphs' size, yet the ranges do not overlap, so a
    // wrong alignment cannot pass.
    const int expectX[] = {15, 100, 185};
    const int expectY[] = {12, 50, 88};
    EXPECT_NEAR(centreX, expectX[c.h], 16) << c.h;
    EXPECT_NEAR(centreY, expectY[c.v], 14) << c.v;
  }
}

TEST(TextRasterizerTest, ColourIsKeptUnderTransparentPixels) {
  TextStyle s = style("Arial", 16);
  s.r = 200;
  s.g = 10;
  s.b = 30;
  TextImage img = TextRasterizer::instance().render("A", s);
  ASSERT_GT(img.width, 0);
  // Covers pixels without ink as well: smooth scaling mixes neighbouring pixels, and another
  // colour under the transparent ones would show as a fringe around the letters.
  for (size_t p = 0; p < img.pixels.size(); p += 4) {
    ASSERT_EQ(img.pixels[p], 200);
    ASSERT_EQ(img.pixels[p + 1], 10);
    ASSERT_EQ(img.pixels[p + 2], 30);
  }
  // Empty text is no error; it gives an image of width 0.
  EXPECT_EQ(TextRasterizer::instance().render("", style("Arial", 16)).width, 0);
}

}  // namespace
