// The one hand-over point from other threads to the main thread: work posted
// here runs on the main thread when the frame loop drains the queue.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {
class MainThreadQueue {
 public:
  static MainThreadQueue& instance();

  // Thread-safe; the task runs later on the main thread.
  void post(std::function<void()> task);
  // Main thread only: runs every task posted so far, in order. Tasks posted
  // while draining run on the next drain. Returns how many ran.
  size_t drain();
  size_t pending() const;
  // Drops every task not yet run, without running it.
  void clear();

 private:
  mutable std::mutex _mutex;
  std::vector<std::function<void()>> _tasks;
};
}  // namespace engine
