/*
 * Collects tasks under a mutex and runs them in batches on the draining thread.
 */
#include "engine/base/MainThreadQueue.h"

namespace engine {
MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::post(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(_mutex);
  _tasks.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    batch.swap(_tasks);
  }
  // Runs without the lock, so a task can post again without deadlock.
  for (auto& t : batch) t();
  return batch.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _tasks.size();
}
void MainThreadQueue::clear() {
  // Declared outside the locked block so the tasks' captures are destroyed after unlocking.
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    dropped.swap(_tasks);
  }
}
}  // namespace engine
