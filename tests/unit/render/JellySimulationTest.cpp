/*
 * Drives the wobble's timing and bookkeeping without any drawing: play starts, changes or releases
 * a force, and update counts it down, then the swing, then rest. An owner is told whenever its
 * grids must return to neutral. All simulations share one list of players, whose limit depends on
 * the frame rate, and one acceleration filter. Cases replace the frame rate and random sources to
 * make evictions predictable, and the teardown puts the defaults back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "render/JellySimulation.h"

namespace {

// Counts the resets, which the cases use to tell a fresh start, an end or an eviction (one reset
// each) from a mere change of force (none).
struct CountingOwner : JellySimulation::Owner {
  int resets = 0;
  void onGridsReset() override { ++resets; }
};

class JellySimulationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // These are static, so a fixed 24 frames per second or a fixed pick would otherwise limit the
    // players of later cases too.
    JellySimulation::setFrameRateSource(nullptr);
    JellySimulation::setRandomSource(nullptr);
    JellySimulation::resetAccelerationFilter();
  }
};

// 1/32 s frames are exact in binary, so the frame on which each countdown
// ends is known: 0.2 s of force ends on frame 7, the 0.5 s swing 16 frames later.
TEST_F(JellySimulationTest, TimedForceThenSwingThenRest) {
  const float dt = 1.0f / 32;
  CountingOwner owner;
  JellySimulation sim(&owner);
  sim.play(0.3f, -0.2f, JellySimulation::FORCE_DIRECTION, 0.2f);
  ASSERT_TRUE(sim.isPlaying());
  EXPECT_EQ(owner.resets, 1);  // grids start neutral
  ASSERT_EQ(JellySimulation::getPlayingList().size(), 1u);

  for (int frame = 1; frame <= 6; ++frame) {
    sim.update(dt);
    EXPECT_EQ(sim.getForceType(), JellySimulation::FORCE_DIRECTION) << "frame " << frame;
  }
  EXPECT_FLOAT_EQ(sim.getFrameDelta(), dt);
  // Twice the frame is 0.0625 s, so the cap of 0.02 is what applies at this frame length.
  EXPECT_FLOAT_EQ(sim.getStepTime(), 2 * dt > 0.02f ? 0.02f : 2 * dt);

  sim.update(dt);  // frame 7: the force runs out
  EXPECT_EQ(sim.getForceType(), JellySimulation::FORCE_NONE);
  // The swing starts at its full length; the 0.01875 s by which frame 7 overran the force (7/32 -
  // 0.2) is not taken off.
  EXPECT_FLOAT_EQ(sim.getStopCountdown(), JellySimulation::SWING_TIME);
  EXPECT_TRUE(sim.isPlaying());

  for (int frame = 8; frame <= 22; ++frame) {
    sim.update(dt);
    EXPECT_TRUE(sim.isPlaying()) << "frame " << frame;
  }
  sim.update(dt);  // frame 23: the swing ends
  EXPECT_FALSE(sim.isPlaying());
  EXPECT_TRUE(JellySimulation::getPlayingList().empty());
  EXPECT_EQ(owner.resets, 2);  // back to rest
  EXPECT_FLOAT_EQ(sim.getStopCountdown(), 0);
}

TEST_F(JellySimulationTest, ReleasingAnAbsentForceChangesNothing) {
  JellySimulation idle;
  idle.play(0.4f, 0.6f, JellySimulation::FORCE_NONE, 0);
  EXPECT_FLOAT_EQ(idle.getForceX(), 0);
  EXPECT_FLOAT_EQ(idle.getForceY(), 0);
  EXPECT_FALSE(idle.isPlaying());

  // A second release neither overwrites the stored numbers nor restarts the swing.
  JellySimulation sim;
  sim.play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);
  // The first release stores its own numbers and starts the 0.5 s swing. After 0.1 s the second
  // finds no force to release, so 0.7, 0.8 and the remaining 0.4 s stay.
  sim.play(0.7f, 0.8f, JellySimulation::FORCE_NONE, 0);
  sim.update(0.1f);
  sim.play(0.1f, 0.2f, JellySimulation::FORCE_NONE, 0);
  EXPECT_FLOAT_EQ(sim.getForceX(), 0.7f);
  EXPECT_FLOAT_EQ(sim.getForceY(), 0.8f);
  EXPECT_NEAR(sim.getStopCountdown(), 0.4f, 1e-6f);
}

TEST_F(JellySimulationTest, NewForceWhileSwingingCancelsTheStopWithoutResettingGrids) {
  CountingOwner owner;
  JellySimulation sim(&owner);
  sim.play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);
  sim.play(0, 0, JellySimulation::FORCE_NONE, 0);
  sim.update(0.25f);
  sim.play(0.2f, 0.9f, JellySimulation::FORCE_TOUCH, 0);
  EXPECT_FLOAT_EQ(sim.getStopCountdown(), 0);
  // 2.5 s is five times the swing, so a stop that was still pending would have ended the play by
  // now.
  for (int i = 0; i < 10; ++i) sim.update(0.25f);
  EXPECT_TRUE(sim.isPlaying());
  // Only the first play resets the grids: the new force carries on from the current wobble, and
  // the jelly is not listed a second time.
  EXPECT_EQ(owner.resets, 1);
  EXPECT_EQ(JellySimulation::getPlayingList().size(), 1u);
}

TEST_F(JellySimulationTest, DisabledJellyIgnoresPlayAndRunsNoPasses) {
  JellySimulation sim;
  sim.play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);
  ASSERT_TRUE(sim.needsPasses());
  sim.setJellyEnabled(false);
  EXPECT_FALSE(sim.needsPasses());
  // While disabled even a release is ignored, so the touch force stays in place and the jelly
  // keeps its entry in the playing list.
  sim.play(0, 0, JellySimulation::FORCE_NONE, 0);
  EXPECT_EQ(sim.getForceType(), JellySimulation::FORCE_TOUCH);

  JellySimulation off;
  off.setJellyEnabled(false);
  off.play(0.5f, 0.5f, JellySimulation::FORCE_DIRECTION, 1);
  EXPECT_FALSE(off.isPlaying());
  // The one entry is the first jelly; the disabled one never joined.
  EXPECT_EQ(JellySimulation::getPlayingList().size(), 1u);
}

TEST_F(JellySimulationTest, LimitFollowsFrameRateEstimate) {
  struct Case {
    float fps;
    int limit;
  };
  // Each bound belongs to the higher step: 24.9 still gives 2, while 25 gives 5, 30 gives 10 and
  // 35 gives 20.
  const Case cases[] = {{10, 2}, {24.9f, 2}, {25, 5}, {29.9f, 5}, {30, 10}, {34.9f, 10}, {35, 20}, {60, 20}};
  for (const Case& c : cases) {
    EXPECT_EQ(JellySimulation::maxPlayingFor(c.fps), c.limit) << c.fps;
  }
  EXPECT_EQ(JellySimulation::getMaxPlayingJelly(), 20);  // the estimate starts at 60
}

TEST_F(JellySimulationTest, ThirdPlayerAt24FpsEvictsOneOfTheTwo) {
  JellySimulation::setFrameRateSource([] { return 24.0f; });
  for (long pick : {0L, 1L}) {
    // The draw is among the two already playing, so the newcomer can never be picked.
    JellySimulation::setRandomSource([pick](long n) {
      EXPECT_EQ(n, 2);
      return pick;
    });
    // Declared before the simulations so that they are destroyed after them; each simulation holds
    // a pointer to its owner.
    CountingOwner owners[3];
    std::vector<std::unique_ptr<JellySimulation>> sims;
    for (auto& o : owners) sims.push_back(std::make_unique<JellySimulation>(&o));
    sims[0]->play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);
    sims[1]->play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);
    sims[2]->play(0.5f, 0.5f, JellySimulation::FORCE_TOUCH, 0);

    JellySimulation* evicted = sims[pick].get();
    JellySimulation* kept = sims[1 - pick].get();
    EXPECT_FALSE(evicted->isPlaying()) << pick;
    EXPECT_EQ(owners[pick].resets, 2) << "evicted grids return to rest";
    const auto& list = JellySimulation::getPlayingList();
    ASSERT_EQ(list.size(), 2u);
    // The pick is an index in order of play: with 0 the first leaves and the list becomes second,
    // third; with 1 it becomes first, third.
    EXPECT_EQ(list[0], kept);
    EXPECT_EQ(list[1], sims[2].get());
  }
  EXPECT_TRUE(JellySimulation::getPlayingList().empty()) << "destroyed simulations leave the list";
}

TEST_F(JellySimulationTest, DefaultEvictionPicksAmongPlayers) {
  JellySimulation::setFrameRateSource([] { return 24.0f; });
  // The seed makes the run repeatable; the checks hold whichever player is evicted.
  Random::seed(7);
  std::vector<std::unique_ptr<JellySimulation>> sims;
  for (int i = 0; i < 6; ++i) {
    sims.push_back(std::make_unique<JellySimulation>());
    sims.back()->play(0.1f, 0.1f, JellySimulation::FORCE_DIRECTION, 0);
    EXPECT_LE(JellySimulation::getPlayingList().size(), 2u);
    EXPECT_TRUE(sims.back()->isPlaying());
  }
}

TEST_F(JellySimulationTest, JoltThresholdsAfterLongRest) {
  struct Case {
    float ax, ay;
    bool wobbles;
  };
  // A step of 0.12 g gives a jolt of 0.12 * 0.95 = 0.114: over the y
  // threshold (0.1), under the x threshold (0.15).
  const Case cases[] = {{0, 0.12f, true}, {0.12f, 0, false}, {0.16f, 0, true}, {0, -0.12f, true}, {0, 0.1f, false}};
  for (const Case& c : cases) {
    JellySimulation::resetAccelerationFilter();
    // No jolt can be negative, so -1 would show an output that was never written. Both are filled
    // in even when the answer is false.
    float jx = -1, jy = -1;
    for (int i = 0; i < 500; ++i) ASSERT_FALSE(JellySimulation::foldAcceleration(0, 0, &jx, &jy));
    bool jolt = JellySimulation::foldAcceleration(c.ax, c.ay, &jx, &jy);
    EXPECT_EQ(jolt, c.wobbles) << c.ax << "," << c.ay;
    EXPECT_NEAR(jx, std::fabs(c.ax) * 0.95f, 1e-6f);
    EXPECT_NEAR(jy, std::fabs(c.ay) * 0.95f, 1e-6f);
  }
}

TEST_F(JellySimulationTest, SteadyTiltStopsJolting) {
  float jx, jy;
  int jolts = 0;
  // The filter follows a tilt that is held, so the difference that counts as a jolt shrinks until
  // it falls under the threshold.
  for (int i = 0; i < 300; ++i) jolts += JellySimulation::foldAcceleration(0, 0.5f, &jx, &jy);
  EXPECT_GT(jolts, 0);
  EXPECT_FALSE(JellySimulation::foldAcceleration(0, 0.5f, &jx, &jy));
}

}  // namespace
