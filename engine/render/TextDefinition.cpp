/*
 * Compares every field of two text definitions, so they differ even by an outline size while the
 * outline is off; a new field must be added here too.
 */
#include "engine/render/TextDefinition.h"

namespace engine {
bool TextDefinition::operator==(const TextDefinition& o) const {
  return text == o.text && fontName == o.fontName && fontPath == o.fontPath && fontSize == o.fontSize &&
         dimensions == o.dimensions && hAlignment == o.hAlignment && vAlignment == o.vAlignment && color == o.color &&
         outline == o.outline && outlineColor == o.outlineColor && outlineSize == o.outlineSize && shadow == o.shadow &&
         shadowColor == o.shadowColor && shadowOffset == o.shadowOffset;
}
}  // namespace engine
