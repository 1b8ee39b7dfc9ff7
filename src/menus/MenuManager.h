// Owns the full-screen menus, knows which one is on screen and switches
// between them, at once or behind the transition curtain.
#pragma once
#include <functional>
#include <map>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class MenuObject;
class TransitionMenu;

class MenuManager {
 public:
  enum MenuID { MENU_NONE = 0, MENU_LOGIN = 1, MENU_MAP = 2 };

  MenuManager();
  ~MenuManager();

  // Builds the transition and the two menus (once).
  void init();
  // The layers menus go on (the game manager's menu layer) and the
  // transition curtain goes on (its top layer); without them they stay off screen.
  void setLayers(engine::Node* menuLayer, engine::Node* topLayer) {
    _menuLayer = menuLayer;
    _topLayer = topLayer;
  }
  engine::Node* getMenuLayer() const { return _menuLayer.get(); }
  engine::Node* getTopLayer() const { return _topLayer.get(); }
  void show(MenuID id, bool withTransition, std::function<void()> onSwitched);
  void closeCurrent();
  MenuObject* getMenu(MenuID id) const;
  MenuObject* getCurrent() const { return _current; }
  TransitionMenu* getTransition() const { return _transition.get(); }
  // Registers a menu under an id (init and tests); an id taken keeps its menu.
  void addMenu(MenuID id, std::unique_ptr<MenuObject> menu);

 private:
  engine::RefPtr<engine::Node> _menuLayer;
  engine::RefPtr<engine::Node> _topLayer;
  std::map<MenuID, std::unique_ptr<MenuObject>> _menus;
  MenuObject* _current = nullptr;
  std::unique_ptr<TransitionMenu> _transition;
};
