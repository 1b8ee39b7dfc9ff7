// A shrink button whose picture is a wobbling jelly body; the button's own
// sprite is transparent and only gives the touch area and the press animation.
#pragma once
#include "ui/ShrinkButton.h"

class JellyShaderNode;

class JellyButton : public ShrinkButton {
 public:
  static constexpr float WOBBLE_PERIOD = 1.0f;

  explicit JellyButton(const std::string& frameName = "", engine::Node* parent = nullptr);
  ~JellyButton() override;

  void setJellyEnabled(bool enabled);
  void play(float x, float y, int forceType, float duration);
  void stop();
  void setSpriteFrame(const std::string& name) override;
  JellyShaderNode* getJellyNode() const { return _jellyNode.get(); }

 protected:
  void _wobble();

  engine::RefPtr<JellyShaderNode> _jellyNode;
  float _wobbleChance = 0.15f;
};
