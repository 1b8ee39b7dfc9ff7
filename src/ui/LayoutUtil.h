// Positions and scales as fractions of the design resolution, the visible area
// or a node.
#pragma once
#include "engine/base/Types.h"

namespace engine {
class Node;
}

class LayoutUtil {
 public:
  static constexpr float DESIGN_WIDTH = 1228.0f;
  static constexpr float DESIGN_HEIGHT = 2048.0f;

  enum PosMode { POS_ABSOLUTE = 0, POS_RELATIVE = 1, POS_RELATIVE_Y = 2, POS_RELATIVE_X = 3 };
  enum RelativeTo { RELATIVE_TO_DESIGN = 0, RELATIVE_TO_VISIBLE = 1 };
  enum LimitSide { LIMIT_WIDTH = 0, LIMIT_HEIGHT = 1 };
  enum LimitMode { LIMIT_SHRINK_ONLY = 0, LIMIT_GROW_ONLY = 1 };

  static engine::Vec2 makePos(float x, float y, int mode, const engine::Vec2& origin, const engine::Size& size);
  static engine::Vec2 makePos(float x, float y, int mode = POS_RELATIVE, int relativeTo = RELATIVE_TO_VISIBLE,
                              bool withOrigin = true);
  static engine::Vec2 makePos(float x, float y, engine::Node* node, bool withOrigin);
  static engine::Vec2 makePos(float x, float y, const engine::Size& size);

  static float limitSize(engine::Node* node, float limit, int side, int mode);
  static float limitSize(engine::Node* node, float fraction, int side, int mode, int relativeTo);
  static float limitWidth(engine::Node* node, float fraction, int mode, int relativeTo);
  static float limitHeight(engine::Node* node, float fraction, int mode, int relativeTo);

  // Whether a point in world (screen) coordinates lies on the node's content rectangle.
  static bool isPointInside(engine::Node* node, const engine::Vec2& worldPoint);
  // The node's position in world (screen) coordinates.
  static engine::Vec2 worldPosition(engine::Node* node);
};
