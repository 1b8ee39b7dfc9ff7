// Keeps dialog texts readable whatever their length or language: a text is
// drawn at its intended size when it fits, and smaller only when it must.
#pragma once
#include "engine/base/Types.h"

namespace engine {
class Label;
}

namespace DialogText {
constexpr float MIN_FONT_SIZE = 26.0f;

// For a label with a text area: the largest size up to `size` at which every
// line fits the area's width and all lines its height.
void fitArea(engine::Label* label, float size);
// For a one-line label without a text area: the largest size up to `size` at
// which the line is at most `width` points wide.
void fitWidth(engine::Label* label, float size, float width);
}  // namespace DialogText
