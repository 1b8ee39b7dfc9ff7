// Everything that decides how a label's text looks. A Label fills one in; the
// back end turns it into a texture (FontManager::rasterize does it on the CPU).
#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
struct TextDefinition {
  std::string text;
  std::string fontName;  // as given: "Helvetica", "Arial", a .ttf path...
  std::string fontPath;  // the font file chosen for fontName and text
  float fontSize = 12;   // points
  Size dimensions;       // the box; 0 width = no wrapping, 0 height = fit the lines
  TextHAlignment hAlignment = TextHAlignment::LEFT;
  TextVAlignment vAlignment = TextVAlignment::TOP;
  Color4B color = Color4B::WHITE;
  bool outline = false;
  Color4B outlineColor = Color4B::BLACK;
  int outlineSize = 0;  // points
  bool shadow = false;
  Color4B shadowColor = Color4B(0, 0, 0, 128);
  Vec2 shadowOffset = Vec2(2, -2);

  bool operator==(const TextDefinition& o) const;
  bool operator!=(const TextDefinition& o) const { return !(*this == o); }
};

// Where each line of a laid-out text goes, in points with y down from the top
// of the label.
struct TextLayout {
  std::vector<std::string> lines;
  std::vector<float> lineWidths;
  float lineHeight = 0;
  Size contentSize;
};
}  // namespace engine
