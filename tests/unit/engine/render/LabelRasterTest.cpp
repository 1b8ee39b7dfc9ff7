// A label drawn at a screen scale other than one point per pixel keeps all of
// its text: hinting at the pixel size can make a line wider than its width in
// points times the scale, and the texture must hold it instead of cutting the
// last letters off.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/render/FontManager.h"

using engine::FontManager;
using engine::TextDefinition;

TEST(LabelRaster, TheTextureHoldsTheWholeLineAtEveryScale) {
  FontManager* fonts = FontManager::getInstance();
  struct Case {
    const char* font;
    float size;
    const char* text;
  } cases[] = {{"Arial", 60, "Please check your network connection"},
               {"Verdana-Bold", 50, "Guest Login"},
               {"Helvetica", 50, "Full 09:59"}};
  for (const Case& c : cases) {
    for (float scale : {0.25f, 0.5f, 0.6186523f, 1.0f}) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(scale));
      TextDefinition def;
      def.text = c.text;
      def.fontName = c.font;
      def.fontSize = c.size;
      auto texture = fonts->rasterize(def, scale);
      ASSERT_TRUE(texture);
      TTF_Font* font = fonts->getFont(fonts->resolveFontPath(c.font, c.text), int(c.size * scale + 0.5f));
      ASSERT_NE(font, nullptr);
      SDL_Surface* line = TTF_RenderUTF8_Blended(font, c.text, SDL_Color{255, 255, 255, 255});
      ASSERT_NE(line, nullptr);
      EXPECT_GE(texture->getPixelsWide(), line->w) << "the line is cut off at the right";
      EXPECT_GE(texture->getPixelsHigh(), line->h) << "the line is cut off at the bottom";
      SDL_FreeSurface(line);
    }
  }
}

// Laying a text out into a label's own storage gives what laying it out
// afresh gives, whichever path it takes (one line kept as it is, or wrapped).
TEST(LabelRaster, LayoutIntoExistingStorageMatchesAFreshLayout) {
  FontManager* fonts = FontManager::getInstance();
  struct Case {
    const char* text;
    float boxWidth;
  } cases[] = {{"SCORE: 1700", 0},
               {"MOVES: 17", 400},
               {"Please check your network connection", 120},
               {"two\nlines", 0},
               {"ends in a return\r", 0},
               {"", 0},
               {"\xE5\x8E\x89\xE5\xAE\xB3", 0}};
  engine::TextLayout reused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextDefinition def;
    def.text = c.text;
    def.fontName = "Verdana-Bold";
    def.fontSize = 40;
    def.dimensions = engine::Size(c.boxWidth, 0);
    def.fontPath = fonts->resolveFontPath(def.fontName, def.text);
    const engine::TextLayout fresh = fonts->layout(def);
    fonts->layout(def, reused);
    EXPECT_EQ(reused.lines, fresh.lines);
    EXPECT_EQ(reused.lineWidths, fresh.lineWidths);
    EXPECT_FLOAT_EQ(reused.lineHeight, fresh.lineHeight);
    EXPECT_FLOAT_EQ(reused.contentSize.width, fresh.contentSize.width);
    EXPECT_FLOAT_EQ(reused.contentSize.height, fresh.contentSize.height);
  }
}

// The CJK face has one weight: under a bold name it is emboldened, so that a
// Chinese label carries as much ink as the Latin one it stands for; under a
// regular name it is left as it is.
TEST(LabelRaster, ChineseUnderABoldNameIsDrawnBold) {
  FontManager* fonts = FontManager::getInstance();
  auto ink = [&](const char* font, const char* text) {
    TextDefinition def;
    def.text = text;
    def.fontName = font;
    def.fontSize = 60;
    def.fontPath = fonts->resolveFontPath(font, text);
    auto texture = fonts->rasterize(def, 1.0f);
    double sum = 0;
    if (texture)
      for (size_t i = 3; i < texture->getPixels().size(); i += 4) sum += texture->getPixels()[i];
    return sum;
  };
  const char* chinese = "步数: 19";
  TextDefinition bold, regular, latin;
  bold.fontName = "Verdana-Bold";
  bold.text = chinese;
  regular.fontName = "Helvetica";
  regular.text = chinese;
  latin.fontName = "Verdana-Bold";
  latin.text = "MOVES: 19";
  const std::string cjkPath = fonts->resolveFontPath("Verdana-Bold", chinese);
  if (cjkPath == fonts->resolveFontPath("Verdana-Bold", "MOVES")) GTEST_SKIP() << "no CJK face installed";
  EXPECT_TRUE(FontManager::needsSyntheticBold(bold, cjkPath));
  EXPECT_FALSE(FontManager::needsSyntheticBold(regular, cjkPath));
  EXPECT_FALSE(FontManager::needsSyntheticBold(latin, fonts->resolveFontPath("Verdana-Bold", "MOVES: 19")));
  EXPECT_GT(ink("Verdana-Bold", chinese), ink("Helvetica", chinese) * 1.15) << "heavier strokes";
}
