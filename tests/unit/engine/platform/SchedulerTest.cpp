/*
 * Steps a Scheduler by hand: each test schedules callbacks, calls update with a chosen time step
 * and compares what ran, in which order and on which frame. No real clock takes part, so the
 * outcomes are repeatable. A timer is identified by its owner's address together with its key,
 * which is why plain int locals can serve as owners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scheduler.h"

using engine::Scheduler;

namespace {
struct IntervalCase {
  const char* name;
  float interval;
  // Counts the runs after the first: 2 gives three runs in total, 0 gives one.
  unsigned repeat;
  float delay;
  float dt;
  int frames;
  std::vector<int> firesOnFrames;  // 1-based
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class SchedulerIntervals : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(SchedulerIntervals, FiresOnTheExpectedFrames) {
  const IntervalCase& c = GetParam();
  Scheduler s;
  int owner = 0;
  int frame = 0;
  std::vector<int> fired;
  // The callback holds the frame counter by reference, so it records the number the loop below has
  // reached at the moment it fires.
  s.schedule([&](float) { fired.push_back(frame); }, &owner, c.interval, c.repeat, c.delay, false, "k");
  for (frame = 1; frame <= c.frames; ++frame) s.update(c.dt);
  EXPECT_EQ(fired, c.firesOnFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerIntervals,
    ::testing::Values(IntervalCase{"every_frame", 0, Scheduler::REPEAT_FOREVER, 0, 0.1f, 3, {1, 2, 3}},
                      IntervalCase{
                          "every_second_at_60fps", 1, Scheduler::REPEAT_FOREVER, 0, 1 / 60.f, 180, {60, 120, 180}},
                      IntervalCase{"repeat_two_extra_runs", 0.2f, 2, 0, 0.1f, 10, {2, 4, 6}},
                      IntervalCase{"once_after_delay", 0, 0, 0.3f, 0.1f, 6, {3}},
                      IntervalCase{"delay_then_interval", 0.2f, Scheduler::REPEAT_FOREVER, 0.1f, 0.1f, 6, {1, 3, 5}},
                      IntervalCase{"once_next_frame", 0, 0, 0, 0.1f, 3, {1}},
                      IntervalCase{"stall_runs_once_not_a_burst", 0.1f, Scheduler::REPEAT_FOREVER, 0, 1.f, 2, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, KeysAreOwnedSoTheSameKeyOnTwoOwnersIsTwoTimers) {
  Scheduler s;
  int a = 0, b = 0, runsA = 0, runsB = 0;
  s.schedule([&](float) { ++runsA; }, &a, 0, false, "tick");
  s.schedule([&](float) { ++runsB; }, &b, 0, false, "tick");
  s.update(0.1f);
  // Only the first owner's timer goes, so it ends with the one run it had, while the other runs in
  // both updates.
  s.unschedule("tick", &a);
  s.update(0.1f);
  EXPECT_EQ(runsA, 1);
  EXPECT_EQ(runsB, 2);
  EXPECT_FALSE(s.isScheduled("tick", &a));
  EXPECT_TRUE(s.isScheduled("tick", &b));
}

TEST(Scheduler, SchedulingAnExistingKeyReplacesIt) {
  Scheduler s;
  int owner = 0, first = 0, second = 0;
  s.schedule([&](float) { ++first; }, &owner, 0, false, "k");
  s.schedule([&](float) { ++second; }, &owner, 0, false, "k");
  s.update(0.1f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(s.getTimerCount(), 1u);
}

TEST(Scheduler, ChangesFromInsideCallbacksAreSafe) {
  Scheduler s;
  int owner = 0, other = 0;
  std::vector<std::string> log;
  s.schedule(
      [&](float) {
        log.push_back("a");
        s.unschedule("b", &owner);                                              // later in this frame: must not run
        s.unschedule("a", &owner);                                              // itself
        s.schedule([&](float) { log.push_back("c"); }, &owner, 0, false, "c");  // first runs next frame
      },
      &owner, 0, false, "a");
  // Registered after "a", so its turn would come later in the same update, when "a" has already
  // removed it.
  s.schedule([&](float) { log.push_back("b"); }, &owner, 0, false, "b");
  s.schedule(
      [&](float) {
        log.push_back("o");
        s.unscheduleAllForTarget(&other);
      },
      &other, 0, false, "o");
  s.update(0.1f);
  s.update(0.1f);
  // The first update runs "a" and "o", each of which removes itself; "c", added during that
  // update, is all that is left for the second.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "o", "c"}));
}

TEST(Scheduler, AOneShotMayScheduleItsOwnKeyAgain) {
  Scheduler s;
  int owner = 0, runs = 0;
  // A named std::function lets the callback schedule itself again. It is captured by reference, so
  // it has to stay alive as long as the updates run.
  std::function<void(float)> again = [&](float) {
    if (++runs < 3) s.scheduleOnce(again, &owner, 0.1f, "again");
  };
  s.scheduleOnce(again, &owner, 0.1f, "again");
  for (int i = 0; i < 10; ++i) s.update(0.1f);
  // Updates 1, 2 and 3 each run it once; the third finds the count at 3 and does not schedule
  // again, so the other seven do nothing.
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(s.isScheduled("again", &owner));
}

TEST(Scheduler, UpdatesRunByPriorityBeforeTimersAndPausedOwnersWait) {
  Scheduler s;
  int a = 0, b = 0, c = 0;
  std::vector<char> order;
  s.schedule([&](float) { order.push_back('t'); }, &a, 0, false, "timer");
  s.scheduleUpdate(&b, 5, [&](float) { order.push_back('b'); });
  s.scheduleUpdate(&a, -1, [&](float) { order.push_back('a'); });
  s.scheduleUpdate(
      &c, 0, [&](float) { order.push_back('c'); }, true);  // paused owner
  s.update(0.1f);
  // Lower numbers go first: -1 before 5, although the latter was registered earlier. The timer
  // comes last despite being scheduled first.
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 't'}));
  order.clear();
  s.resumeTarget(&c);
  // Pausing an owner holds back its timer as well as its update, so both 'a' and 't' are absent
  // from the next frame.
  s.pauseTarget(&a);
  s.update(0.1f);
  EXPECT_EQ(order, (std::vector<char>{'c', 'b'}));
}

TEST(Scheduler, CallbackGetsTheTimeSinceItsLastRun) {
  Scheduler s;
  int owner = 0;
  std::vector<float> args;
  s.schedule([&](float dt) { args.push_back(dt); }, &owner, 0.25f, false, "k");
  for (int i = 0; i < 5; ++i) s.update(0.1f);
  // Due at 0.3 (0.05 carried over), then at 0.5.
  ASSERT_EQ(args.size(), 2u);
  EXPECT_NEAR(args[0], 0.3f, 1e-5);
  // The carried 0.05 plus 0.2 reaches the interval of 0.25, but the callback is told the 0.2 that
  // really passed since its last run.
  EXPECT_NEAR(args[1], 0.2f, 1e-5);
}
}  // namespace
