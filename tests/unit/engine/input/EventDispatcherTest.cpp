/*
 * Feeds touches and accelerations by hand into the dispatcher of a running scene and compares the
 * callbacks that result. The fixture starts each test with a reset Director and a new scene, and
 * its helpers build listeners that append "name.event" to one shared log, so the log shows both
 * who was called and in what order. The tests cover delivery order, claiming and swallowing, and
 * listeners or nodes that change while a touch is being delivered. A gesture is tied together by
 * its touch id, which must be the same in began, moved and ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
// A scene with named nodes whose listeners record what they hear in one log.
class TouchTest : public ::testing::Test {
 protected:
  // The dispatcher is a plain pointer obtained from the Director, so it is fetched after the reset
  // and must not be used once TearDown has reset the Director again.
  void SetUp() override {
    Director::reset();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    dispatcher = Director::getInstance()->getEventDispatcher();
  }
  void TearDown() override { Director::reset(); }

  // The value of claims is what onTouchBegan returns, and so decides whether the listener hears
  // the rest of the gesture. With a node the listener takes its place from the scene graph and
  // fixedPriority is ignored; with a null node fixedPriority places it.
  RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claims, bool swallows,
                                            int fixedPriority = 0) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallows);
    // The capture copies name and claims, but log is reached through the fixture's this pointer,
    // so these callbacks must not run after the fixture is gone.
    l->onTouchBegan = [=](Touch*, Event*) {
      log.push_back(name + ".began");
      return claims;
    };
    l->onTouchMoved = [=](Touch*, Event*) { log.push_back(name + ".moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { log.push_back(name + ".ended"); };
    if (node)
      dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    else
      dispatcher->addEventListenerWithFixedPriority(l, fixedPriority);
    return l;
  }
  RefPtr<Node> child(Node* parent) {
    auto n = Node::create();
    parent->addChild(n);
    return n;
  }
  void tap() {
    dispatcher->injectTouchBegan(0, Vec2(1, 1));
    dispatcher->injectTouchMoved(0, Vec2(2, 2));
    dispatcher->injectTouchEnded(0, Vec2(2, 2));
  }

  RefPtr<Scene> scene;
  EventDispatcher* dispatcher = nullptr;
  std::vector<std::string> log;
};

// Siblings added later are in front of earlier ones. Nobody swallows here, so all three hear
// began, while front, which returned false, is missing from moved and ended.
TEST_F(TouchTest, FrontMostNodeHearsFirstAndOnlyClaimersHearTheRest) {
  auto back = child(scene.get());
  auto front = child(scene.get());
  auto frontChild = child(front.get());  // drawn after its parent: in front of it
  listen(back.get(), "back", true, false);
  listen(front.get(), "front", false, false);
  listen(frontChild.get(), "frontChild", true, false);
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"frontChild.began", "front.began", "back.began", "frontChild.moved",
                                           "back.moved", "frontChild.ended", "back.ended"}));
}

TEST_F(TouchTest, ASwallowingClaimerHidesTheTouchFromEveryoneBehind) {
  auto back = child(scene.get());
  auto front = child(scene.get());
  listen(back.get(), "back", true, false);
  listen(front.get(), "front", true, true);
  auto all = EventListenerTouchAllAtOnce::create();
  all->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { log.push_back("all.began"); };
  // This listener would come after the scene graph, and its silence in the expected log shows that
  // swallowing also works across listener kinds.
  dispatcher->addEventListenerWithFixedPriority(all, 1);
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.moved", "front.ended"}));
}

// Swallowing takes effect together with a claim: front asks to swallow but returns false, so back
// still hears the same touch.
TEST_F(TouchTest, ASwallowingListenerThatDoesNotClaimLetsTheTouchThrough) {
  auto back = child(scene.get());
  auto front = child(scene.get());
  listen(back.get(), "back", true, false);
  listen(front.get(), "front", false, true);
  dispatcher->injectTouchBegan(0, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began"}));
}

// Negative priorities run before the scene graph and positive ones after it, lower numbers first:
// -50, -5, the node, 10. The listeners are registered in another order so that registration order
// cannot give the expected result.
TEST_F(TouchTest, FixedPrioritiesSurroundTheSceneGraph) {
  auto n = child(scene.get());
  listen(nullptr, "late", false, false, 10);
  listen(n.get(), "node", false, false);
  listen(nullptr, "early", false, false, -5);
  listen(nullptr, "earlier", false, false, -50);
  dispatcher->injectTouchBegan(0, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"earlier.began", "early.began", "node.began", "late.began"}));
}

TEST_F(TouchTest, HiddenOrDetachedNodesDoNotHear) {
  auto parent = child(scene.get());
  auto hiddenChild = child(parent.get());
  auto detached = Node::create();
  listen(hiddenChild.get(), "hidden", true, false);
  listen(detached.get(), "detached", true, false);
  // Hiding the parent is enough to silence the child, whose own visible flag is not touched.
  parent->setVisible(false);
  dispatcher->injectTouchBegan(0, Vec2());
  EXPECT_TRUE(log.empty());
  parent->setVisible(true);
  // Touch 0 was never ended, so the second attempt uses a new id.
  dispatcher->injectTouchBegan(1, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"hidden.began"}));
}

TEST_F(TouchTest, ListenerRemovedDuringDispatchIsNotCalledAgain) {
  auto a = child(scene.get());
  auto b = child(scene.get());
  auto victim = listen(a.get(), "victim", true, false);
  auto remover = EventListenerTouchOneByOne::create();
  // The remover claims without swallowing, so victim would be next in line for this same touch if
  // it were not removed here.
  remover->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("remover.began");
    dispatcher->removeEventListener(victim);
    return true;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(remover, b.get());  // b is in front of a
  tap();
  EXPECT_EQ(log, (std::vector<std::string>{"remover.began"}));
  // The remover itself is still registered.
  EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}

TEST_F(TouchTest, ClaimerRemovedMidGestureHearsNoMoreAndNodeDestroyedMidDispatchIsSafe) {
  auto a = child(scene.get());
  // The test keeps its own reference in l, so the listener and the callback that is running
  // outlive the node they are attached to.
  auto l = listen(a.get(), "a", true, false);
  dispatcher->injectTouchBegan(0, Vec2());
  // The handler is replaced after the touch was claimed, and the next move uses the new one.
  l->onTouchMoved = [&](Touch*, Event*) {
    log.push_back("a.moved");
    // The scene and the variable a each hold a reference to the node, so both must be dropped
    // before it can die.
    a->removeFromParent();
    a = nullptr;  // the node dies inside its own handler
  };
  dispatcher->injectTouchMoved(0, Vec2(1, 0));
  dispatcher->injectTouchEnded(0, Vec2(1, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"a.began", "a.moved"}));
  // The node's death unregisters the listener even though l still refers to it.
  EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(TouchTest, ListenerAddedDuringDispatchHearsOnlyLaterTouches) {
  auto a = child(scene.get());
  auto b = child(scene.get());
  auto adder = EventListenerTouchOneByOne::create();
  bool added = false;
  adder->onTouchBegan = [&](Touch*, Event*) {
    log.push_back("adder.began");
    if (!added) {
      added = true;
      // Node a is behind b, so the new listener would still be in time for the current touch if
      // dispatch walked the changed list. It must first hear touch 1.
      listen(a.get(), "new", false, false);
    }
    return false;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(adder, b.get());
  dispatcher->injectTouchBegan(0, Vec2());
  dispatcher->injectTouchBegan(1, Vec2());
  EXPECT_EQ(log, (std::vector<std::string>{"adder.began", "adder.began", "new.began"}));
}

TEST_F(TouchTest, TouchKeepsItsStartPreviousAndDelta) {
  auto a = child(scene.get());
  std::vector<Vec2> seen;
  auto l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [](Touch*, Event*) { return true; };
  l->onTouchMoved = [&](Touch* t, Event*) {
    seen.push_back(t->getStartLocation());
    seen.push_back(t->getPreviousLocation());
    seen.push_back(t->getDelta());
  };
  dispatcher->addEventListenerWithSceneGraphPriority(l, a.get());
  dispatcher->injectTouchBegan(3, Vec2(10, 10));
  dispatcher->injectTouchMoved(3, Vec2(12, 15));
  dispatcher->injectTouchMoved(3, Vec2(20, 15));
  // Three values per move. The second move goes from (12,15) to (20,15): the start stays (10,10),
  // the previous location is (12,15) and the delta is (8,0).
  EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 10), Vec2(10, 10), Vec2(2, 5), Vec2(10, 10), Vec2(12, 15), Vec2(8, 0)}));
  dispatcher->injectTouchMoved(9, Vec2());  // not down: ignored
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(TouchTest, AccelerationReachesEnabledListenersOnly) {
  std::vector<double> xs;
  auto on = EventListenerAcceleration::create([&](const Acceleration& a) { xs.push_back(a.x); });
  // The disabled listener would record -1, so a wrong call shows up in the list instead of passing
  // unnoticed.
  auto off = EventListenerAcceleration::create([&](const Acceleration&) { xs.push_back(-1); });
  off->setEnabled(false);
  dispatcher->addEventListenerWithFixedPriority(on, 1);
  dispatcher->addEventListenerWithFixedPriority(off, 2);
  Acceleration a;
  a.x = 0.5;
  dispatcher->dispatchAcceleration(a);
  EXPECT_EQ(xs, (std::vector<double>{0.5}));
}
}  // namespace
