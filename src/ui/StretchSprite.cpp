/*
 * Cuts one sprite frame into three bands and stacks them as child sprites from the bottom up. The
 * cut is made once, in whole texture pixels, and gives each band its natural height in points;
 * setHeight then repositions the bands and rescales the middle one. A frame that cannot be cut
 * leaves a node without bands, on which setHeight does nothing.
 */
#include "ui/StretchSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
// A sprite of one horizontal band of the frame, `top` and `height` in texture
// pixels from the frame's upper edge.
RefPtr<Sprite> band(SpriteFrame* frame, float top, float height) {
  const Rect& r = frame->getRectInPixels();
  RefPtr<SpriteFrame> part =
      SpriteFrame::createWithTexture(frame->getTexture(), Rect(r.origin.x, r.origin.y + top, r.size.width, height));
  RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(part.get());
  sprite->setAnchorPoint(Vec2(0, 0));
  return sprite;
}
}  // namespace

RefPtr<StretchSprite> StretchSprite::create(const std::string& frameName, float bottomCap, float topCap) {
  RefPtr<StretchSprite> node = makeRef<StretchSprite>();
  if (!node->_init(frameName, bottomCap, topCap)) GR_LOGE("StretchSprite: no frame '%s'", frameName.c_str());
  return node;
}

bool StretchSprite::_init(const std::string& frameName, float bottomCap, float topCap) {
  setCascadeOpacityEnabled(true);
  SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
  // A rotated frame is refused because the bands are cut along the texture's vertical axis, which
  // would slice such a picture sideways.
  if (!frame || !frame->getTexture() || frame->isRotated()) return false;
  const Rect& pixels = frame->getRectInPixels();
  const Size points = frame->getRect().size;
  if (pixels.size.height <= 0 || points.height <= 0) return false;
  const float pointsPerPixel = points.height / pixels.size.height;
  // Whole texture rows in each band, so that no band samples its neighbour's edge.
  const float h = pixels.size.height;
  const float bottom = std::round(std::clamp(bottomCap, 0.0f, 1.0f) * h);
  const float top = std::round(std::clamp(topCap, 0.0f, 1.0f - bottomCap) * h);
  // The middle keeps at least one row even when the caps cover the whole picture. A frame 100
  // pixels and 50 points high with caps 0.3 and 0.2 gives 30 bottom, 20 top and 50 middle rows, so
  // 15, 10 and 25 points.
  const float middle = std::max(1.0f, h - bottom - top);
  _top = band(frame, 0, top);
  _middle = band(frame, top, middle);
  _bottom = band(frame, h - bottom, bottom);
  _topHeight = top * pointsPerPixel;
  _middleHeight = middle * pointsPerPixel;
  _bottomHeight = bottom * pointsPerPixel;
  for (Sprite* s : {_bottom.get(), _middle.get(), _top.get()}) {
    s->setCascadeOpacityEnabled(true);
    addChild(s);
  }
  setContentSize(points);
  setHeight(points.height);
  return true;
}

void StretchSprite::setHeight(float height) {
  if (!_middle) return;
  // Without this floor the stretched part could turn negative and flip the middle band. With bands
  // of 15, 25 and 10 points, a height of 75 leaves 50 for the middle: scale 2, and the top band at
  // 65.
  height = std::max(height, getMinHeight());
  const float width = getContentSize().width;
  setContentSize(Size(width, height));
  const float stretched = height - _bottomHeight - _topHeight;
  _bottom->setPosition(0, 0);
  _middle->setPosition(0, _bottomHeight);
  _middle->setScaleY(_middleHeight > 0 ? stretched / _middleHeight : 1.0f);
  _top->setPosition(0, _bottomHeight + stretched);
}
