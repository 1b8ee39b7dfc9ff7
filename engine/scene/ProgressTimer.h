// Shows part of a sprite as a bar. Along each axis the shown fraction is
// (1 - rate) + rate * percentage / 100 of the sprite, placed so it grows away
// from the midpoint: midpoint (0, y) fills from the left, (1, y) from the
// right, 0.5 from the centre outwards; a rate of (1, 0) makes a horizontal bar.
#pragma once
#include "engine/render/RenderCommand.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ProgressTimer : public Node {
 public:
  enum class Type { BAR };
  static RefPtr<ProgressTimer> create(Sprite* sprite);
  static RefPtr<ProgressTimer> create(const RefPtr<Sprite>& sprite) { return create(sprite.get()); }
  ProgressTimer();

  void setType(Type t) { _type = t; }
  Type getType() const { return _type; }
  void setMidpoint(const Vec2& m);
  const Vec2& getMidpoint() const { return _midpoint; }
  void setBarChangeRate(const Vec2& r);
  const Vec2& getBarChangeRate() const { return _rate; }
  // Clamped to 0..100.
  void setPercentage(float percent);
  float getPercentage() const { return _percentage; }
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite.get(); }

  // The shown part in node space (zero size when nothing shows).
  Rect getShownRect() const;
  // The shown part's quad in node space; false when nothing shows.
  bool computeLocalQuad(Quad& out) const;
  void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

 private:
  RefPtr<Sprite> _sprite;
  Type _type = Type::BAR;
  Vec2 _midpoint = Vec2(0.5f, 0.5f);
  Vec2 _rate = Vec2(1, 1);
  float _percentage = 0;
};
}  // namespace engine
