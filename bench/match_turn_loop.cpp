// Costs of the match: one turn-loop frame on a busy board, chains released and
// settled per second in fast-forward, and heap allocations per move.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "match/GameLevel.h"
#include "match/Level.h"
#include "match/MatchDriver.h"
#include "services/Audio.h"

namespace {
std::atomic<long> g_allocations{0};
bool g_counting = false;
}  // namespace

// GCC cannot see that these replace the global pair and warns about free()
// on memory from operator new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t n) {
  if (g_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
// A board of five colours in a pattern with many chains, two blocks and mud.
std::string busyLevel(int moves) {
  std::string layout;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const bool block = (x == 2 && y == 5) || (x == 5 && y == 5);
      layout += block ? '3' : (y == 7 ? '5' : '0');
      layout += block ? '0' : static_cast<char>('1' + (x / 2 + y / 2) % 5);
    }
  return layout + "-4-10000000-0-1000-2000-3000-" + std::to_string(moves);
}

Level g_level;

void startMatch(int moves, uint32_t seed) {
  static bool ready = false;
  if (!ready) {
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(1228, 2048);
    d->setDesignResolutionSize(1228, 2048);
    MatchDriver::provideStandInFrames();
    // The turn loop without its sounds: the bench has no sound files, and
    // looking for them on every chain would be measured instead of the match.
    Singleton<Audio>::getInstance()->enableSoundEffect(false, false);
    GameLevel::getInstance()->init();
    ready = true;
  }
  g_level.initWithString(busyLevel(moves));
  GameLevel::seedRandom(seed);
  GameLevel::getInstance()->start(&g_level, 0);
}

// One frame of the match while chains are clearing and refilling: the turn loop
// (GameLevel::_update) and the effects' timelines it drives. A new chain is
// released as soon as touches are accepted again, as a quick player would.
void BM_UpdateBusyBoard(benchmark::State& state) {
  startMatch(100000, 1);
  MatchDriver driver;
  GameLevel* gl = GameLevel::getInstance();
  driver.waitForTouch();
  int64_t busyFrames = 0;
  for (auto _ : state) {
    if (gl->isTouchAllowed()) {
      state.PauseTiming();
      driver.drag(driver.findChain());
      state.ResumeTiming();
    }
    gl->frame(GameLevel::FRAME_TIME);
    if (gl->isBusy()) ++busyFrames;
  }
  state.counters["busy_share"] = static_cast<double>(busyFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateBusyBoard)->ComputeStatistics("median", [](const std::vector<double>& v) {
  std::vector<double> s(v);
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
})->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Release a chain and run frames until everything has settled, repeatedly.
void BM_ChainsSettledPerSecond(benchmark::State& state) {
  startMatch(100000, 2);
  MatchDriver driver;
  driver.waitForTouch();
  int64_t chains = 0;
  for (auto _ : state) {
    const auto chain = driver.findChain();
    if (chain.empty()) {
      driver.step(1);
      continue;
    }
    driver.drag(chain);
    driver.settle(30.0f);
    driver.waitForTouch(30.0f);
    ++chains;
  }
  state.counters["chains_per_s"] = benchmark::Counter(static_cast<double>(chains), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChainsSettledPerSecond)->Unit(benchmark::kMillisecond);

// Heap allocations made by the match for one move: the release and every frame
// until the board has settled (the driver's own chain search is not counted).
void BM_AllocationsPerMove(benchmark::State& state) {
  startMatch(100000, 3);
  MatchDriver driver;
  driver.waitForTouch();
  long moves = 0, allocations = 0;
  for (auto _ : state) {
    const auto chain = driver.findChain();
    if (chain.empty()) {
      driver.step(1);
      continue;
    }
    const long before = g_allocations.load();
    g_counting = true;
    driver.drag(chain);
    driver.settle(30.0f);
    driver.waitForTouch(30.0f);
    g_counting = false;
    allocations += g_allocations.load() - before;
    ++moves;
  }
  state.counters["allocs_per_move"] =
      moves ? static_cast<double>(allocations) / static_cast<double>(moves) : 0.0;
}
BENCHMARK(BM_AllocationsPerMove)->Iterations(200);
}  // namespace

namespace {
// Heap allocations of one frame of a settled board (nothing to clear or refill).
void BM_AllocationsPerIdleFrame(benchmark::State& state) {
  startMatch(100000, 4);
  MatchDriver driver;
  driver.waitForTouch();
  driver.settle(30.0f);
  GameLevel* gl = GameLevel::getInstance();
  long frames = 0, allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    g_counting = true;
    gl->frame(GameLevel::FRAME_TIME);
    g_counting = false;
    allocations += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_AllocationsPerIdleFrame)->Iterations(2000);
}  // namespace
