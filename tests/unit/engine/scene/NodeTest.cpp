/*
 * Checks how nodes place, tint, enter, time, draw and drop their children. The geometry, colour
 * and parenting tests build loose nodes and read the results straight back. The lifecycle and
 * timer tests first hand a scene to the Director and, where time matters, step its main loop by
 * hand, so time moves only when the test says so. The Director is shared state, which the fixture
 * resets before and after each test. Tests about order give their nodes a pointer to a local
 * vector, declared before the nodes so that it outlives them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {
// The Director outlives a single test, so it is reset on both sides: before, so that no earlier
// scene or timer counts here, and after, so that callbacks holding references to this test's
// locals are not left behind.
class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::reset(); }
  void TearDown() override { Director::reset(); }
};

struct TransformCase {
  const char* name;
  // The anchor is a fraction of the content size and the position says where that anchor point
  // lands in the parent. With size (20, 10) and anchor (0.5, 0.5), local point (10, 5) lands
  // exactly at the position.
  Vec2 position, anchor;
  Size size;
  float scaleX, scaleY, rotation, skewX;
  Vec2 local, world;  // local point and where it lands in the parent
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const TransformCase& c, std::ostream* os) { *os << c.name; }

class NodeTransforms : public NodeTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransforms, MapsLocalPointsToTheParentAndBack) {
  const TransformCase& c = GetParam();
  auto parent = Node::create();
  parent->setPosition(100, 200);  // a translated parent: world = parent point + (100, 200)
  auto n = Node::create();
  parent->addChild(n);
  n->setContentSize(c.size);
  n->setAnchorPoint(c.anchor);
  n->setPosition(c.position);
  n->setScale(c.scaleX, c.scaleY);
  n->setRotation(c.rotation);
  n->setSkewX(c.skewX);
  Vec2 w = n->convertToWorldSpace(c.local);
  EXPECT_NEAR(w.x, c.world.x + 100, 1e-3);
  EXPECT_NEAR(w.y, c.world.y + 200, 1e-3);
  // Feeding the computed world point back, rather than the expected one, checks that the two
  // conversions are inverses of each other, negative scale and skew included.
  Vec2 back = n->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, c.local.x, 1e-3);
  EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// Scale and rotation act on the offset from the anchor, and the position is added last. For
// scale_around_anchor, (20, 10) - (10, 5) = (10, 5), scaled by (2, 3) to (20, 15), plus (50, 50)
// gives (70, 65). For rotation_around_anchor, the offset (5, 0) turns clockwise to (0, -5), and
// adding (5, 5) gives (5, 0). The skew case moves x by height times tan 45, so (0, 10) leans to
// (10, 10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransforms,
    ::testing::Values(
        TransformCase{"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, {3, 4}, {3, 4}},
        TransformCase{"anchor_sits_at_position", {50, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, 0, {10, 5}, {50, 50}},
        TransformCase{"scale_around_anchor", {50, 50}, {0.5f, 0.5f}, {20, 10}, 2, 3, 0, 0, {20, 10}, {70, 65}},
        TransformCase{"clockwise_rotation", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, 0, {1, 0}, {0, -1}},
        TransformCase{"rotation_around_anchor", {5, 5}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, 0, {10, 5}, {5, 0}},
        TransformCase{"negative_scale_flips", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, 0, {4, 2}, {-4, 2}},
        TransformCase{"skew_x_leans_with_height", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 45, {0, 10}, {10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInParentSpace) {
  auto n = Node::create();
  n->setContentSize(Size(20, 10));
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setPosition(100, 100);
  n->setRotation(90);
  // A quarter turn swaps the sides of the 20 by 10 box, so around (100, 100) it reaches 5 to the
  // left and right and 10 up and down. An untransformed box would give 90..110 in x instead.
  Rect b = n->getBoundingBox();
  EXPECT_NEAR(b.getMinX(), 95, 1e-4);
  EXPECT_NEAR(b.getMaxX(), 105, 1e-4);
  EXPECT_NEAR(b.getMinY(), 90, 1e-4);
  EXPECT_NEAR(b.getMaxY(), 110, 1e-4);
}

TEST_F(NodeTest, OpacityCascadesUnlessTurnedOffColourOnlyWhenTurnedOn) {
  auto a = Node::create(), b = Node::create(), c = Node::create();
  a->addChild(b);
  b->addChild(c);
  a->setOpacity(128);
  b->setOpacity(128);
  // Displayed opacity multiplies down the chain: a shows 128, b shows 128 * 128 / 255 = 64, and c,
  // itself at 255, takes over b's 64.
  EXPECT_EQ(c->getDisplayedOpacity(), 64);
  b->setCascadeOpacityEnabled(false);
  // The switch on b governs what b hands to its children, not what b receives from a. So c returns
  // to its own 255 while b stays at 64.
  EXPECT_EQ(c->getDisplayedOpacity(), 255);
  EXPECT_EQ(b->getDisplayedOpacity(), 64);
  a->setColor(Color3B(255, 0, 128));
  EXPECT_EQ(b->getDisplayedColor(), Color3B(255, 255, 255)) << "white text on a grey backdrop stays white";
  a->setCascadeColorEnabled(true);
  // Both links are needed for the colour to reach c: a must pass it to b, and b must pass it on.
  // White multiplied by a colour leaves that colour unchanged.
  b->setCascadeColorEnabled(true);
  EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningSceneAndChildOrderIsDrawOrder) {
  // Writes its log entry before calling the base method. The base call is what reaches the
  // children, so a parent's line comes before its child's, on entering as well as on leaving.
  struct Probe : Node {
    std::vector<std::string>* log;
    std::string name;
    void onEnter() override {
      log->push_back("enter " + name);
      Node::onEnter();
    }
    void onExit() override {
      log->push_back("exit " + name);
      Node::onExit();
    }
  };
  std::vector<std::string> log;
  auto make = [&](const std::string& name) {
    auto p = makeRef<Probe>();
    p->log = &log;
    p->name = name;
    return p;
  };
  auto scene = Scene::create();
  auto a = make("a"), b = make("b");
  a->addChild(b);
  scene->addChild(a);
  // Attaching nodes to a scene that is not running must not trigger onEnter; that waits for
  // runWithScene.
  EXPECT_TRUE(log.empty());
  Director::getInstance()->runWithScene(scene);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b"}));
  EXPECT_TRUE(b->isRunning());
  // The local references keep a and b alive after the removal, so their state can still be read.
  // The exit reaches the grandchild b last, which is why its line ends the log.
  a->removeFromParent();
  EXPECT_EQ(log.back(), "exit b");
  EXPECT_FALSE(b->isRunning());
  auto c = make("c"), d = make("d");
  scene->addChild(c);
  scene->addChild(d);
  EXPECT_EQ(scene->getChildren().back().get(), d.get());
  Director::reset();  // the probes log on exit: before `log` goes
}

TEST_F(NodeTest, TimersPauseOffSceneAndCleanupEndsThem) {
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  auto n = Node::create();
  int runs = 0;
  // An interval of 0 asks for one run per main loop step, so the counter equals the number of
  // steps during which the node was on the running scene.
  n->schedule([&](float) { ++runs; }, 0, "tick");
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 0);  // not on screen yet
  scene->addChild(n);
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 1);
  // Passing false removes the node without cleanup: its timer stays registered but paused, and
  // adding the node back resumes it, taking runs from 1 to 2.
  scene->removeChild(n, false);
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 1);
  scene->addChild(n);
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 2);
  n->removeFromParent();  // with cleanup
  // The timer was dropped by the cleanup, not paused, so coming back on scene does not revive it
  // and runs stays at 2.
  scene->addChild(n);
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoTimerBehind) {
  int runs = 0;
  {
    // This local is the only reference, so the node is destroyed at the closing brace. The
    // scheduler must have let go of the callback by then, or the next main loop step would run it
    // for a dead node.
    auto n = Node::create();
    n->schedule([&](float) { ++runs; }, 0, "tick");
  }
  EXPECT_EQ(Director::getInstance()->getScheduler()->getTimerCount(), 0u);
  Director::getInstance()->mainLoop(0.1f);
  EXPECT_EQ(runs, 0);
}

TEST_F(NodeTest, AddChildRefusesASecondParent) {
  auto a = Node::create(), b = Node::create(), c = Node::create();
  a->addChild(c);
  // A refused add changes neither side: c keeps its first parent and b stays empty. To move a
  // node, remove it from its old parent first.
  b->addChild(c);
  EXPECT_EQ(c->getParent(), a.get());
  EXPECT_EQ(b->getChildrenCount(), 0u);
  c->setName("c");
  c->setTag(4);
  EXPECT_EQ(a->getChildByName("c"), c.get());
  EXPECT_EQ(a->getChildByTag(4), c.get());
}
// Removal empties a slot and the list is closed up later: whatever order the
// children leave in, the others keep their drawing order, the count is right
// at every step, and lookups, drawing and re-adding never see a gap.
TEST_F(NodeTest, RemovingChildrenInAnyOrderKeepsTheRestInDrawingOrder) {
  struct Case {
    const char* name;
    std::vector<int> removed;  // indices of the ten children, in removal order
  };
  const Case cases[] = {
      {"first", {0}},
      {"last", {9}},
      {"middle_then_neighbours", {5, 4, 6}},
      {"most_of_them", {0, 2, 4, 6, 8, 1, 3}},
      {"all_backwards", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  struct Drawn : Node {
    std::vector<int>* order;
    // Ignores the renderer and notes the tag instead, so a visit leaves the drawing order as a
    // plain list of numbers.
    void draw(Renderer&, const Mat4&, uint32_t) override { order->push_back(getTag()); }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> drawn;
    auto parent = Node::create();
    // These references keep removed children alive, so that their parent can be checked and one of
    // them added back.
    std::vector<RefPtr<Node>> kids;
    for (int i = 0; i < 10; ++i) {
      auto k = makeRef<Drawn>();
      k->order = &drawn;
      k->setTag(i);
      parent->addChild(k);
      kids.push_back(k);
    }
    std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // For middle_then_neighbours, removing 5, 4 and 6 leaves 0, 1, 2, 3, 7, 8, 9. Adding 5 back
    // afterwards gives 0, 1, 2, 3, 7, 8, 9, 5.
    for (int r : c.removed) {
      parent->removeChild(kids[static_cast<size_t>(r)]);
      // Tags equal the starting indices, so the entry is found by value; its place in the list
      // shifts as earlier ones go.
      expected.erase(std::find(expected.begin(), expected.end(), r));
      EXPECT_EQ(parent->getChildrenCount(), expected.size());
      EXPECT_EQ(kids[static_cast<size_t>(r)]->getParent(), nullptr);
      EXPECT_EQ(parent->getChildByTag(r), nullptr);
    }
    parent->removeChild(kids[static_cast<size_t>(c.removed.front())]);  // no longer a child: nothing happens
    parent->addChild(kids[static_cast<size_t>(c.removed.front())]);     // comes back on top
    expected.push_back(c.removed.front());
    std::vector<int> listed;
    // Both ways of walking the children are compared with the same list: iteration here, and the
    // visit below.
    for (const auto& k : parent->getChildren()) listed.push_back(k->getTag());
    EXPECT_EQ(listed, expected);
    Renderer renderer;
    parent->visit(renderer, Mat4(), 0);
    EXPECT_EQ(drawn, expected);
  }
}

// A child leaving the running scene may take a sibling with it; the removal
// that started it still completes and nothing is left half-removed.
TEST_F(NodeTest, AChildThatRemovesASiblingOnExitLeavesBothRemoved) {
  struct Taker : Node {
    // A plain pointer that owns nothing; the test's own reference to b keeps it valid.
    Node* sibling = nullptr;
    void onExit() override {
      Node::onExit();
      // The parent check makes this a no-op when the sibling has already been taken out.
      if (sibling && sibling->getParent()) sibling->removeFromParent();
    }
  };
  auto scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  auto a = makeRef<Taker>();
  auto b = Node::create(), c = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  scene->addChild(c);
  a->sibling = b.get();
  // The removal of b runs inside the removal of a, while the scene is still busy with its child
  // list. c comes after both, so it shows whether the list is still sound.
  a->removeFromParent();
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getParent(), nullptr);
  // This has to stop the test on failure, because front() on an empty list is undefined.
  ASSERT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(scene->getChildren().front().get(), c.get());
  EXPECT_FALSE(b->isRunning());
}
}  // namespace
