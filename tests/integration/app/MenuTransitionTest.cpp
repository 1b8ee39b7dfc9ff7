// Switching menus at once or behind the transition curtain: the covered-screen
// action runs exactly once, while the screen is covered.
#include <gtest/gtest.h>

#include <memory>

#include "core/Singleton.h"
#include "integration/app/AppFixture.h"
#include "menus/MenuManager.h"
#include "menus/MenuObject.h"
#include "menus/TransitionMenu.h"

namespace {
// Switches menus through the shared MenuManager and watches, from one advance to the next, which
// menu is current and how often the caller's action has run. The fixture registers two menus that
// count their shows and hides, and each test then asks for a switch with or without the curtain.
// Since time moves only when a test calls advance, the checks between two advances fix the moment
// at which the action runs.
class CountingMenu : public MenuObject {
 public:
  void onShow() override {
    MenuObject::onShow();
    ++shows;
  }
  void onHide() override {
    MenuObject::onHide();
    ++hides;
  }
  int shows = 0;
  int hides = 0;
};

class MenuTransitionTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The unique_ptr handed to addMenu takes ownership; these raw pointers only observe, so the
    // fixture must not delete them.
    login = new CountingMenu();
    map = new CountingMenu();
    menus()->addMenu(MenuManager::MENU_LOGIN, std::unique_ptr<MenuObject>(login));
    menus()->addMenu(MenuManager::MENU_MAP, std::unique_ptr<MenuObject>(map));
  }
  MenuManager* menus() { return Singleton<MenuManager>::getInstance(); }
  CountingMenu* login = nullptr;
  CountingMenu* map = nullptr;
};
}  // namespace

TEST_F(MenuTransitionTest, WithoutTransitionTheSwitchIsImmediateAndTheActionNeverRuns) {
  int calls = 0;
  menus()->show(MenuManager::MENU_LOGIN, false, nullptr);
  menus()->show(MenuManager::MENU_MAP, false, [&]() { ++calls; });
  EXPECT_EQ(menus()->getCurrent(), map);
  EXPECT_EQ(login->hides, 1);
  // A full second, so that an action merely put off to a later frame would be counted too.
  advance(1.0f);
  EXPECT_EQ(calls, 0);
}

TEST_F(MenuTransitionTest, TheCoveredScreenActionRunsOnceAfterTheSwitch) {
  struct Case {
    MenuManager::MenuID target;
    MenuObject* expectedCurrent;
  };
  menus()->show(MenuManager::MENU_LOGIN, false, nullptr);
  // The second case starts from the map the first one left, and MENU_NONE must end with no current
  // menu.
  for (Case c : {Case{MenuManager::MENU_MAP, map}, Case{MenuManager::MENU_NONE, nullptr}}) {
    SCOPED_TRACE(c.target);
    int calls = 0;
    // Login is the expected menu in neither case, so the later comparison fails unless the action
    // really wrote the value.
    MenuObject* currentWhenCalled = login;
    menus()->show(c.target, true, [&]() {
      ++calls;
      currentWhenCalled = menus()->getCurrent();
    });
    // Nothing at 0.15 s, one call by 0.25 s: the action has to fall between these two advances.
    advance(0.15f);
    EXPECT_EQ(calls, 0) << "the screen is not covered yet";
    advance(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(currentWhenCalled, c.expectedCurrent);
    advance(1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(menus()->getTransition()->isPlaying());
    EXPECT_EQ(menus()->getCurrent(), c.expectedCurrent);
  }
}

TEST_F(MenuTransitionTest, ARequestDuringATransitionIsDroppedWithItsAction) {
  int first = 0, second = 0;
  menus()->show(MenuManager::MENU_MAP, true, [&]() { ++first; });
  // Still short of the 0.15 s at which the screen is known to be uncovered, so the next request
  // meets a running transition.
  advance(0.1f);
  menus()->show(MenuManager::MENU_LOGIN, true, [&]() { ++second; });
  advance(1.0f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(menus()->getCurrent(), map);
}
