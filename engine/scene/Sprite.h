// A picture on screen: a sprite frame (a texture region, possibly trimmed or
// stored turned in its sheet) drawn as one quad. The content size is the
// frame's untrimmed size; flipping mirrors it inside that size.
#pragma once
#include <string>

#include "engine/render/RenderCommand.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite : public Node {
 public:
  // Empty sprite (no texture; draws nothing).
  static RefPtr<Sprite> create();
  // A missing picture or frame logs and gives an empty sprite, never null.
  static RefPtr<Sprite> create(const std::string& file);
  static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);
  static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  static RefPtr<Sprite> createWithTexture(Texture2D* texture);
  // rect in points.
  static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  Sprite();

  void setSpriteFrame(SpriteFrame* frame);
  void setSpriteFrame(const std::string& frameName);
  // The frame shown; a sprite made from a texture has a frame covering it.
  SpriteFrame* getSpriteFrame() const { return _frame.get(); }
  bool isFrameDisplayed(SpriteFrame* frame) const { return _frame.get() == frame; }
  void setTexture(Texture2D* texture);
  void setTexture(const std::string& file);
  Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
  // Shows part of the current texture; rect in points, content size follows.
  void setTextureRect(const Rect& rect, bool rotated = false);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  Rect getTextureRect() const;

  void setFlippedX(bool f) { _flippedX = f; }
  void setFlippedY(bool f) { _flippedY = f; }
  bool isFlippedX() const { return _flippedX; }
  bool isFlippedY() const { return _flippedY; }
  void setBlendFunc(const BlendFunc& b) { _blend = b; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  // The quad in node space (x, y in points, before the node's transform), with
  // colour and texture coordinates; false when there is nothing to draw.
  bool computeLocalQuad(Quad& out) const;
  void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  RefPtr<SpriteFrame> _frame;
  bool _flippedX = false, _flippedY = false;
  BlendFunc _blend;
};
}  // namespace engine
