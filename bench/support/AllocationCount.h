#pragma once
// Counts heap allocations made through the global operator new of a program
// that links AllocationCount.cpp. Only the calling thread's allocations
// count: the frame runs on the main thread, and worker threads (HTTP
// requests, picture decoding) allocate on their own time.
#include <utility>

namespace benchsupport {
long allocationsSoFar();
void setCounting(bool on);

// The allocations `run` makes on this thread.
template <class F>
long countAllocations(F&& run) {
  const long before = allocationsSoFar();
  setCounting(true);
  std::forward<F>(run)();
  setCounting(false);
  return allocationsSoFar() - before;
}
}  // namespace benchsupport
