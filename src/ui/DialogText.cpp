/*
 * Shrinks a label's font in steps of 2 until its text fits, measuring the layout again after each
 * change. At MIN_FONT_SIZE it stops even if the text is still too large.
 */
#include "ui/DialogText.h"

#include <algorithm>

#include "engine/scene/Label.h"

namespace {
float widest(const engine::Label* label) {
  float w = 0;
  for (float line : label->getLayout().lineWidths) w = std::max(w, line);
  return w;
}
}  // namespace

namespace DialogText {
void fitArea(engine::Label* label, float size) {
  const engine::Size area = label->getDimensions();
  // With a minimum of 10, a size of 13 tries 13, 11, then 9 raised to 10, and ends.
  for (float s = size;; s -= 2.0f) {
    label->setSystemFontSize(std::max(s, MIN_FONT_SIZE));
    const engine::TextLayout& layout = label->getLayout();
    // A height or width of 0 or less sets no limit in that direction.
    const bool fitsHigh =
        area.height <= 0 || layout.lineHeight * static_cast<float>(layout.lines.size()) <= area.height;
    const bool fitsWide = area.width <= 0 || widest(label) <= area.width;
    if ((fitsHigh && fitsWide) || s <= MIN_FONT_SIZE) return;
  }
}

void fitWidth(engine::Label* label, float size, float width) {
  for (float s = size;; s -= 2.0f) {
    label->setSystemFontSize(std::max(s, MIN_FONT_SIZE));
    if (widest(label) <= width || s <= MIN_FONT_SIZE) return;
  }
}
}  // namespace DialogText
