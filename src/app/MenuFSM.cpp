/*
 * Switches the game between the login menu, the level map and a running match. Each state's
 * onStart picks what to show from the name of the state before it. A level is unloaded by a
 * callback handed to the menu manager when "gaming" gives way to either menu, and loaded by
 * another when "gaming" is entered from "map". GamingState's two hooks are a pair: onOver switches
 * off the HUD touches and the in-match flag that onStart switched on.
 */
#include "app/MenuFSM.h"

#include "core/Singleton.h"
#include "match/HUD.h"
#include "match/LevelManager.h"
#include "menus/MenuManager.h"
#include "player/Player.h"

namespace {
void unloadLevel() { Singleton<LevelManager>::getInstance()->unloadCurrentLevel(); }
}  // namespace

MenuFSM::MenuFSM() {
  addState("login", new LoginState());
  addState("map", new MapState());
  addState("gaming", new GamingState());
  init("login");
}

void MenuFSM::LoginState::onStart(const std::string& previous) {
  auto* menus = Singleton<MenuManager>::getInstance();
  // An empty name means that no state came before.
  if (previous.empty())
    menus->show(MenuManager::MENU_LOGIN, false, nullptr);
  else if (previous == "gaming")
    menus->show(MenuManager::MENU_LOGIN, true, unloadLevel);
  else
    menus->show(MenuManager::MENU_LOGIN, true, nullptr);
}

void MenuFSM::MapState::onStart(const std::string& previous) {
  Singleton<MenuManager>::getInstance()->show(MenuManager::MENU_MAP, true,
                                              previous == "gaming" ? unloadLevel : nullptr);
}

void MenuFSM::GamingState::onStart(const std::string& previous) {
  HUD::getInstance()->setTouchEnabled(true);
  Singleton<Player>::getInstance()->setInMatch(true);
  if (previous == "map") {
    Singleton<MenuManager>::getInstance()->show(MenuManager::MENU_NONE, true, []() {
      Singleton<LevelManager>::getInstance()->loadLevel(static_cast<unsigned>(-1));
    });
  }
}

void MenuFSM::GamingState::onOver() {
  HUD::getInstance()->setTouchEnabled(false);
  auto* player = Singleton<Player>::getInstance();
  player->setInMatch(false);
  player->syncGross();
}
