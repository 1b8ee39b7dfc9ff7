/*
 * Checks posting to the shared queue and running the tasks with drain, which returns how many it
 * ran. Each test uses the same process-wide instance and must leave it empty, or the next exact
 * count would be off.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"

TEST(MainThreadQueue, RunsPostedTasksInOrderOnDrain) {
  auto& q = engine::MainThreadQueue::instance();
  std::vector<int> seen;
  q.post([&] { seen.push_back(1); });
  q.post([&] { seen.push_back(2); });
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(q.drain(), 2u);
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForNextDrain) {
  auto& q = engine::MainThreadQueue::instance();
  int runs = 0;
  q.post([&] {
    ++runs;
    q.post([&] { ++runs; });
  });
  EXPECT_EQ(q.drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(q.drain(), 1u);
  EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, AcceptsPostsFromManyThreads) {
  auto& q = engine::MainThreadQueue::instance();
  // A plain int is enough: the worker threads only post, and the increments run here in drain
  // after the joins.
  int count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) q.post([&] { ++count; });
    });
  for (auto& t : threads) t.join();
  q.drain();
  EXPECT_EQ(count, 800);
}
