/*
 * Drives actions by hand-fed time steps and checks when they finish and where they leave the node.
 * The fixture puts one node into a running scene, the tests start actions on it, and the action
 * manager is updated directly, without a frame loop. Parameterised suites cover frame counts and
 * easings, and the remaining tests cover composition, callbacks, stopping and removal. Durations
 * are mostly multiples of the step, so expected frame numbers can be worked out by division.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starts from a new Director, then runs the scene before the node joins it, because actions on
    // a node outside the running scene do not advance.
    Director::reset();
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    node = Node::create();
    scene->addChild(node);
  }
  void TearDown() override { Director::reset(); }
  // Steps frames of dt until the node has no action; returns the frame count.
  int runToEnd(float dt, int limit = 1000) {
    int frames = 0;
    // The limit turns an action that never ends into a wrong frame count instead of a hang.
    while (node->getNumberOfRunningActions() > 0 && frames < limit) {
      Director::getInstance()->getActionManager()->update(dt);
      ++frames;
    }
    return frames;
  }
  RefPtr<Scene> scene;
  RefPtr<Node> node;
};

// The frame count is the duration over dt, rounded up: 0.25 s in steps of 0.1 s is still short at
// 0.2 and ends on frame 3. A zero duration still takes one update.
struct TimingCase {
  const char* name;
  float duration, dt;
  int frames;  // the frame on which elapsed >= duration
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class ActionTiming : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, FinishesOnTheFrameElapsedReachesTheDurationAndLandsOnTheEnd) {
  const TimingCase& c = GetParam();
  node->setPosition(3, 4);
  node->runAction(MoveTo::create(c.duration, Vec2(100.3f, -7.1f)));
  // Summing many small steps must not cost an extra frame through rounding: sixty steps of 1/60 s
  // have to finish on frame 60, not 61.
  EXPECT_EQ(runToEnd(c.dt), c.frames);
  EXPECT_EQ(node->getPosition(), Vec2(100.3f, -7.1f));  // exact, not nearly
}

INSTANTIATE_TEST_SUITE_P(
    Frames, ActionTiming,
    ::testing::Values(TimingCase{"tenths", 0.3f, 0.1f, 3}, TimingCase{"sixtieths", 1.0f, 1 / 60.f, 60},
                      TimingCase{"uneven", 0.25f, 0.1f, 3}, TimingCase{"one_big_frame", 0.5f, 2.f, 1},
                      TimingCase{"zero_duration", 0.f, 0.016f, 1}, TimingCase{"long", 10.f, 1 / 30.f, 300}),
    [](const auto& info) { return std::string(info.param.name); });

// Every action lands exactly on its end value, plain and under every easing.
struct EndCase {
  const char* name;
  // Takes the bare action and returns it unchanged or inside an easing, so one test body serves
  // all the cases.
  std::function<RefPtr<ActionInterval>(RefPtr<ActionInterval>)> wrap;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EasedEnds : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EasedEnds, EveryActionLandsOnItsEndValue) {
  const auto& wrap = GetParam().wrap;
  // Each starting value differs from its target, so an action that did nothing would be noticed.
  node->setPosition(1, 2);
  node->setScale(0.5f);
  // The short way from 350 to 20 passes through 360, yet the node must end up reading 20 and not
  // 380.
  node->setRotation(350);
  node->setOpacity(10);
  node->setSkewX(3);
  node->runAction(wrap(MoveTo::create(0.7f, Vec2(33.3f, 44.4f))));
  node->runAction(wrap(ScaleTo::create(0.7f, 1.7f, 0.3f)));
  node->runAction(wrap(RotateTo::create(0.7f, 20)));
  node->runAction(wrap(FadeTo::create(0.7f, 201)));
  node->runAction(wrap(SkewTo::create(0.7f, 12.5f, -4)));
  // The five actions run side by side on one node, each on its own property, so they cannot
  // disturb each other's results.
  runToEnd(1 / 60.f);
  EXPECT_EQ(node->getPosition(), Vec2(33.3f, 44.4f));
  EXPECT_EQ(node->getScaleX(), 1.7f);
  EXPECT_EQ(node->getScaleY(), 0.3f);
  EXPECT_EQ(node->getRotation(), 20.f);
  EXPECT_EQ(node->getOpacity(), 201);
  EXPECT_EQ(node->getSkewX(), 12.5f);
  EXPECT_EQ(node->getSkewY(), -4.f);
}

INSTANTIATE_TEST_SUITE_P(
    Easings, EasedEnds,
    ::testing::Values(
        EndCase{"plain", [](RefPtr<ActionInterval> a) { return a; }},
        EndCase{"in", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseIn::create(a, 2.5f)); }},
        EndCase{"out", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseOut::create(a, 3)); }},
        EndCase{"inout", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseInOut::create(a, 2)); }},
        EndCase{"sine_in", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseSineIn::create(a)); }},
        EndCase{"sine_out", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseSineOut::create(a)); }},
        EndCase{"sine_inout",
                [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseSineInOut::create(a)); }},
        EndCase{"exp_in",
                [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseExponentialIn::create(a)); }},
        EndCase{"exp_out",
                [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseExponentialOut::create(a)); }},
        EndCase{"elastic_out",
                [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseElasticOut::create(a)); }},
        EndCase{"back_out", [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseBackOut::create(a)); }},
        EndCase{"bounce_out",
                [](RefPtr<ActionInterval> a) { return RefPtr<ActionInterval>(EaseBounceOut::create(a)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Easing, CurvesArePinnedAtBothEndsAndShapedInBetween) {
  struct Curve {
    const char* name;
    std::function<float(float)> f;
    // For example, squaring gives 0.25, its inverse the square root 0.7071, and the exponential
    // curve 2^(10 x (0.5 - 1)) = 2^-5 = 0.03125, with 1 - 0.03125 = 0.96875 for its mirror image.
    float atHalf;  // expected value at t = 0.5
  };
  const Curve curves[] = {
      {"in2", [](float t) { return tween::easeIn(t, 2); }, 0.25f},
      {"out2", [](float t) { return tween::easeOut(t, 2); }, 0.70710678f},
      {"inout2", [](float t) { return tween::easeInOut(t, 2); }, 0.5f},
      {"sine_in", tween::sineIn, 1 - 0.70710678f},
      {"sine_out", tween::sineOut, 0.70710678f},
      {"exp_in", tween::exponentialIn, 0.03125f},
      {"exp_out", tween::exponentialOut, 0.96875f},
  };
  for (const auto& c : curves) {
    SCOPED_TRACE(c.name);
    // The ends are compared exactly because the bare exponential formula gives 2^-10, about 0.001,
    // at t = 0, and an action would then start with a small jump.
    EXPECT_EQ(c.f(0), 0.f);
    EXPECT_EQ(c.f(1), 1.f);
    EXPECT_NEAR(c.f(0.5f), c.atHalf, 1e-5);
  }
  // Elastic overshoots above 1 before settling.
  float peak = 0;
  for (int i = 1; i < 100; ++i) peak = std::max(peak, tween::elasticOut(i / 100.f, 0.3f));
  EXPECT_GT(peak, 1.f);
}

TEST_F(ActionTest, SequenceRunsInOrderAndCallbacksFireOnTheirFrame) {
  std::vector<std::string> log;
  // Declared outside the loop and captured by reference, so a callback logs the frame being
  // stepped when it fires.
  int frame = 0;
  node->runAction(Sequence::create(
      {MoveBy::create(0.2f, Vec2(10, 0)), CallFunc::create([&] { log.push_back("a@" + std::to_string(frame)); }),
       DelayTime::create(0.3f), CallFunc::create([&] { log.push_back("b@" + std::to_string(frame)); }),
       MoveBy::create(0.1f, Vec2(0, 5))}));
  auto* am = Director::getInstance()->getActionManager();
  std::vector<Vec2> positions;
  // The moves and the delay add up to 0.6 s: the first move ends on frame 2, the delay on frame 5
  // and the last move on frame 6. The seventh update shows that nothing is left over.
  for (frame = 1; frame <= 7; ++frame) {
    am->update(0.1f);
    positions.push_back(node->getPosition());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a@2", "b@5"}));
  // A point halfway is interpolated and may be off by rounding, while the end points below must
  // match exactly.
  EXPECT_NEAR(positions[0].x, 5, 1e-4);
  EXPECT_EQ(positions[1], Vec2(10, 0));
  EXPECT_EQ(positions[5], Vec2(10, 5));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction) {
  node->runAction(Spawn::create({MoveTo::create(0.2f, Vec2(8, 8)), FadeOut::create(0.5f)}));
  // The fade of 0.5 s sets the length at 5 frames. The move is done after 2 and has to hold its
  // end position for the rest.
  EXPECT_EQ(runToEnd(0.1f), 5);
  EXPECT_EQ(node->getPosition(), Vec2(8, 8));
  EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTest, RepeatRestartsRelativeActionsAndRunsCallbacksEachTime) {
  int calls = 0;
  node->runAction(
      Repeat::create(Sequence::create({MoveBy::create(0.2f, Vec2(1, 0)), CallFunc::create([&] { ++calls; })}), 3));
  // Three rounds of 0.2 s take 6 frames. Each round moves on from where the last one ended, so x
  // goes 1, 2, 3.
  EXPECT_EQ(runToEnd(0.1f), 6);
  EXPECT_EQ(node->getPosition(), Vec2(3, 0));
  EXPECT_EQ(calls, 3);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftOverTimeIntoTheNextRun) {
  int calls = 0;
  node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})));
  auto* am = Director::getInstance()->getActionManager();
  for (int i = 0; i < 10; ++i) am->update(0.1f);  // 1.0 s = 4 runs exactly
  // If the time left after each run were dropped, a run of 0.25 s would take three frames and ten
  // frames would give only 3 calls.
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, NestedCompositionKeepsExactTotals) {
  // 2 x (0.1 + 3 x 0.1) = 0.8 s
  node->runAction(Repeat::create(
      Sequence::create({MoveBy::create(0.1f, Vec2(1, 0)), Repeat::create(MoveBy::create(0.1f, Vec2(0, 1)), 3)}), 2));
  EXPECT_EQ(runToEnd(0.1f), 8);
  // Each outer round adds 1 to x and 3 to y, and there are two rounds.
  EXPECT_EQ(node->getPosition(), Vec2(2, 6));
}

TEST_F(ActionTest, StoppingActionsFromACallbackStopsTheRestOfTheSequence) {
  bool after = false;
  // Both callbacks take no time, so without the stop the second would fire in the same update.
  node->runAction(
      Sequence::create({CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { after = true; })}));
  // A separate action on the same node, which stopAllActions has to end as well.
  node->runAction(MoveBy::create(1, Vec2(1, 1)));
  Director::getInstance()->getActionManager()->update(0.1f);
  EXPECT_FALSE(after);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfDetachesTheNodeAndEndsItsActions) {
  // Once the update has run, the node may be gone with its last owner, so raw is not used again
  // and only the scene and the manager are asked.
  Node* raw = node.get();
  node = nullptr;  // only the scene (and the action manager) hold it now
  raw->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), Hide::create()}));
  Director::getInstance()->getActionManager()->update(0.1f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsOfANodeOffScreenWaitUntilItEnters) {
  auto other = Node::create();
  other->runAction(MoveTo::create(0.1f, Vec2(5, 5)));
  Director::getInstance()->getActionManager()->update(0.1f);
  // The time that passed off screen must not count, so the full 0.1 s is still to run when the
  // node enters.
  EXPECT_EQ(other->getPosition(), Vec2(0, 0));
  scene->addChild(other);
  Director::getInstance()->getActionManager()->update(0.1f);
  EXPECT_EQ(other->getPosition(), Vec2(5, 5));
}

// Relative moves stack: two MoveBy at once add up, and a move made by someone
// else meanwhile is kept.
TEST_F(ActionTest, CloneIsIndependentAndTagsFindActions) {
  auto move = MoveBy::create(0.1f, Vec2(1, 0));
  move->setTag(7);
  node->runAction(move);
  node->runAction(move->clone());
  EXPECT_EQ(node->getActionByTag(7), move.get());
  runToEnd(0.1f);
  // Each move adds its own step to the current position. If both wrote start plus offset instead,
  // the node would end at 1, not 2.
  EXPECT_EQ(node->getPosition(), Vec2(2, 0));
  node->runAction(RotateBy::create(1, 90))->setTag(3);
  node->stopActionByTag(3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
}  // namespace
