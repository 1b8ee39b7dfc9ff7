// Owns one engine sprite and attaches it to a parent node. Buttons, menu pages
// and board pieces are built on it instead of on engine widgets.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class SpriteObject {
 public:
  explicit SpriteObject(engine::Node* parent = nullptr);
  virtual ~SpriteObject();
  SpriteObject(const SpriteObject&) = delete;
  SpriteObject& operator=(const SpriteObject&) = delete;

  void attachToParent();
  void detachFromParent();
  void setParent(engine::Node* parent) { _parent = parent; }
  engine::Node* getParent() const { return _parent; }
  engine::Sprite* getSprite() const { return _sprite.get(); }

  void setPosition(float x, float y);
  void setPosition(const engine::Vec2& point);
  void setPositionX(float x);
  void setPositionY(float y);
  void setScale(float scale);
  void setVisible(bool visible);
  void addChild(engine::Node* node);
  bool isRunning() const;
  // An empty name keeps the current frame.
  virtual void setSpriteFrame(const std::string& name);

 protected:
  engine::Node* _parent = nullptr;
  engine::RefPtr<engine::Sprite> _sprite;
};
