/*
 * Switches between menus by hiding the current one and then showing the next, so that at most one
 * is current. A switch with a transition is handed to TransitionMenu together with its callback,
 * and comes back through show() without a transition once the screen is covered. The menus are
 * owned by the map; _current only borrows from it.
 */
#include "menus/MenuManager.h"

#include "menus/LoginMenu.h"
#include "menus/MapMenu.h"
#include "menus/MenuObject.h"
#include "menus/TransitionMenu.h"

MenuManager::MenuManager() = default;

MenuManager::~MenuManager() {
  // The transition goes first: its destructor stops the running sequences, whose callbacks would
  // otherwise reach for menus already destroyed.
  _transition.reset();
  _menus.clear();
}

void MenuManager::init() {
  if (!_transition) _transition.reset(new TransitionMenu());
  if (!_menus.count(MENU_LOGIN)) addMenu(MENU_LOGIN, std::unique_ptr<MenuObject>(new LoginMenu()));
  if (!_menus.count(MENU_MAP)) addMenu(MENU_MAP, std::unique_ptr<MenuObject>(new MapMenu()));
}

void MenuManager::addMenu(MenuID id, std::unique_ptr<MenuObject> menu) {
  // A rejected menu is still consumed: the unique_ptr parameter destroys it on return.
  if (id == MENU_NONE || !menu || _menus.count(id)) return;
  _menus[id] = std::move(menu);
}

MenuObject* MenuManager::getMenu(MenuID id) const {
  auto it = _menus.find(id);
  return it == _menus.end() ? nullptr : it->second.get();
}

void MenuManager::show(MenuID id, bool withTransition, std::function<void()> onSwitched) {
  if (!_transition) _transition.reset(new TransitionMenu());
  if (id != MENU_NONE) {
    MenuObject* menu = getMenu(id);
    // An unknown id leaves the current menu on screen and starts no transition.
    if (!menu) return;
    if (withTransition) {
      _transition->play(id, std::move(onSwitched));
      return;
    }
    // Close before setting _current, because closeCurrent() clears it. Showing the menu that is
    // already current therefore hides and shows it again.
    closeCurrent();
    _current = menu;
    menu->onShow();
    return;
  }
  if (withTransition) {
    _transition->play(MENU_NONE, std::move(onSwitched));
    return;
  }
  closeCurrent();
}

void MenuManager::closeCurrent() {
  if (!_current) return;
  MenuObject* menu = _current;
  // Cleared before onHide(), so a nested closeCurrent() from there returns at once instead of
  // hiding the menu twice.
  _current = nullptr;
  menu->onHide();
}
