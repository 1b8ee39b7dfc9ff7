// The green buy button of the shop and the purchase dialogs, and the texts
// written on it and on the light panels.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class ButtonObject;

namespace PriceButton {
// A diamond at (0.3, 0.5) of the button (scaled by `iconScale`, none when 0)
// and the price label at (0.6, 0.5), or at the centre without the diamond.
engine::RefPtr<engine::Label> decorate(ButtonObject* button, float fontSize, float iconScale);
// A label in the panel's brown.
engine::RefPtr<engine::Label> panelText(const std::string& text, const char* font, float size, const engine::Size& area,
                                        engine::TextHAlignment hAlign = engine::TextHAlignment::LEFT);
// White letters with a dark green rim, for the green button.
void styleOnButton(engine::Label* label);
}  // namespace PriceButton
