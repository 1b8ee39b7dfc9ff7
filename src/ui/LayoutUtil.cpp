/*
 * Turns fractions into positions and scales, and keeps no state. The other makePos() overloads
 * choose an origin and a size and hand them to the first one, where the mode decides which axes
 * are multiplied. The limit functions all end in the first limitSize(), which sets the node's
 * scale.
 */
#include "ui/LayoutUtil.h"

#include "engine/app/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

// With POS_RELATIVE_X, x 0.5, y 100, origin (10, 20) and size 400 by 800, the result is (210,
// 120). An unknown mode gives (0, 0) and drops the origin too.
Vec2 LayoutUtil::makePos(float x, float y, int mode, const Vec2& origin, const Size& size) {
  switch (mode) {
    case POS_ABSOLUTE:
      return Vec2(origin.x + x, origin.y + y);
    case POS_RELATIVE:
      return Vec2(origin.x + x * size.width, origin.y + y * size.height);
    case POS_RELATIVE_Y:
      return Vec2(origin.x + x, origin.y + y * size.height);
    case POS_RELATIVE_X:
      return Vec2(origin.x + x * size.width, origin.y + y);
    default:
      return Vec2(0, 0);
  }
}

Vec2 LayoutUtil::makePos(float x, float y, int mode, int relativeTo, bool withOrigin) {
  Vec2 origin(0, 0);
  Size size(0, 0);
  if (relativeTo == RELATIVE_TO_DESIGN) {
    size = Size(DESIGN_WIDTH, DESIGN_HEIGHT);
  } else if (relativeTo == RELATIVE_TO_VISIBLE) {
    size = Director::getInstance()->getVisibleSize();
    // Only the visible area has an origin of its own; for the design resolution withOrigin changes
    // nothing.
    if (withOrigin) origin = Director::getInstance()->getVisibleOrigin();
  }
  return makePos(x, y, mode, origin, size);
}

Vec2 LayoutUtil::makePos(float x, float y, Node* node, bool withOrigin) {
  if (!node) return Vec2(0, 0);
  Vec2 origin = withOrigin ? node->getPosition() : Vec2(0, 0);
  return makePos(x, y, POS_RELATIVE, origin, node->getContentSize());
}

Vec2 LayoutUtil::makePos(float x, float y, const Size& size) { return makePos(x, y, POS_RELATIVE, Vec2(0, 0), size); }

float LayoutUtil::limitSize(Node* node, float limit, int side, int mode) {
  if (!node) return 1.0f;
  Size content = node->getContentSize();
  float c = side == LIMIT_HEIGHT ? content.height : content.width;
  float scale = 1.0f;
  // Shrinking only, a side of 800 with limit 400 gives 0.5, and with limit 1000 stays at 1. The
  // test for c > 0 keeps an empty node from dividing by zero. The result replaces whatever scale
  // the node had.
  if (c > 0 && ((mode == LIMIT_SHRINK_ONLY && limit < c) || (mode == LIMIT_GROW_ONLY && limit > c))) scale = limit / c;
  node->setScale(scale);
  return scale;
}

float LayoutUtil::limitSize(Node* node, float fraction, int side, int mode, int relativeTo) {
  float reference = 0;
  if (relativeTo == RELATIVE_TO_DESIGN)
    reference = DESIGN_WIDTH;
  else if (relativeTo == RELATIVE_TO_VISIBLE)
    reference = Director::getInstance()->getVisibleSize().width;
  return limitSize(node, fraction * reference, side, mode);
}

float LayoutUtil::limitWidth(Node* node, float fraction, int mode, int relativeTo) {
  return limitSize(node, fraction, LIMIT_WIDTH, mode, relativeTo);
}

float LayoutUtil::limitHeight(Node* node, float fraction, int mode, int relativeTo) {
  return limitSize(node, fraction, LIMIT_HEIGHT, mode, relativeTo);
}

bool LayoutUtil::isPointInside(Node* node, const Vec2& worldPoint) {
  if (!node) return false;
  Vec2 local = node->convertToNodeSpace(worldPoint);
  Size size = node->getContentSize();
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

Vec2 LayoutUtil::worldPosition(Node* node) {
  if (!node) return Vec2(0, 0);
  Node* parent = node->getParent();
  // A node's position is given in its parent's space, so the parent does the conversion.
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
