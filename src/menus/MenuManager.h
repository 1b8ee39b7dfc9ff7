// Owns the full-screen menus, knows which one is on screen and switches
// between them, at once or behind the transition curtain.
#pragma once
#include <functional>
#include <map>
#include <memory>

class MenuObject;
class TransitionMenu;

class MenuManager {
 public:
  enum MenuID { MENU_NONE = 0, MENU_LOGIN = 1, MENU_MAP = 2 };

  MenuManager();
  ~MenuManager();

  // Builds the transition and the two menus (once).
  void init();
  void show(MenuID id, bool withTransition, std::function<void()> onSwitched);
  void closeCurrent();
  MenuObject* getMenu(MenuID id) const;
  MenuObject* getCurrent() const { return _current; }
  TransitionMenu* getTransition() const { return _transition.get(); }
  // Registers a menu under an id (init and tests); an id taken keeps its menu.
  void addMenu(MenuID id, std::unique_ptr<MenuObject> menu);

 private:
  std::map<MenuID, std::unique_ptr<MenuObject>> _menus;
  MenuObject* _current = nullptr;
  std::unique_ptr<TransitionMenu> _transition;
};
