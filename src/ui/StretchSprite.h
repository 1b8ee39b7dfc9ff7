// A picture that can be made taller without stretching its ends: the bottom
// and top bands are drawn at their own height and only the band between them
// is stretched (a bubble's tail and rounded corners keep their shape). The
// node's content size is the picture's width by the height set.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

class StretchSprite : public engine::Node {
 public:
  // bottomCap and topCap: the fractions of the picture's height kept as they are.
  static engine::RefPtr<StretchSprite> create(const std::string& frameName, float bottomCap, float topCap);

  // Never less than the two ends together.
  void setHeight(float height);
  float getHeight() const { return getContentSize().height; }
  float getMinHeight() const { return _bottomHeight + _topHeight; }

 private:
  bool _init(const std::string& frameName, float bottomCap, float topCap);

  engine::RefPtr<engine::Sprite> _bottom;
  engine::RefPtr<engine::Sprite> _middle;
  engine::RefPtr<engine::Sprite> _top;
  float _bottomHeight = 0;
  float _middleHeight = 0;
  float _topHeight = 0;
};
