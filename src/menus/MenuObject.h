// A full-screen menu page: its sprite is the root, attached to the game
// manager's menu layer while shown.
#pragma once
#include "ui/SpriteObject.h"

class MenuObject : public SpriteObject {
 public:
  MenuObject() : SpriteObject(nullptr) {}
  virtual void onShow();
  virtual void onHide();
  bool isShown() const { return _shown; }

 protected:
  bool _shown = false;
};
