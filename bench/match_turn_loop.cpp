// Costs of the match logic alone (GameLevel's frame, no engine frame, no
// drawing): one turn-loop frame on a busy board, chains released and settled
// per second in fast-forward, and the match's heap allocations per move and
// per settled frame. Every measured move is a chain the match accepted in a
// level that is still running: a level close to its end is started again
// outside the measurement. The whole engine frame (scene, drawing, input) is
// measured by bench_game_match_screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "match/GameLevel.h"
#include "match/Level.h"
#include "match/LevelTarget.h"
#include "match/MatchDriver.h"
#include "services/Audio.h"
#include "support/AllocationCount.h"

namespace {
constexpr int kMoves = 60;

// A board of five colours in a pattern with many chains, two blocks and mud;
// a score goal out of reach, so a level ends only when its moves run out.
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

void startMatch(uint32_t seed) {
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
  g_level.initWithString(busyLevel(kMoves));
  GameLevel::seedRandom(seed);
  GameLevel::getInstance()->start(&g_level, 0);
}

// The match a benchmark plays: started again (with the next seed) whenever it
// is over or has fewer than two moves left, so that no measured move is one
// the match refuses because its level ended.
class Match {
 public:
  explicit Match(uint32_t seed) : _seed(seed) { restart(); }

  // Ready for a chain: touches accepted in a running level. Restarts first
  // when needed (callers pause the measurement around it).
  bool needsRestart() const {
    GameLevel* gl = GameLevel::getInstance();
    return gl->isOver() || gl->hasWon() || gl->hasLost() || gl->getLimit() - gl->getMovesMade() < 2 ||
           (gl->getTarget() && gl->getTarget()->isComplete());
  }
  void restart() {
    startMatch(_seed++);
    _driver.waitForTouch();
    ++_restarts;
  }
  // Releases the longest chain on the board; false (and the benchmark ends
  // with an error) when the match did not take it as a move.
  bool releaseChain(benchmark::State& state, const std::vector<std::pair<int, int>>& chain) {
    GameLevel* gl = GameLevel::getInstance();
    const int before = gl->getMovesMade();
    _driver.drag(chain);
    if (gl->getMovesMade() != before + 1) {
      state.SkipWithError("the match refused a chain: the benchmark would count moves that are not played");
      return false;
    }
    return true;
  }
  MatchDriver& driver() { return _driver; }
  int restarts() const { return _restarts; }

 private:
  uint32_t _seed;
  MatchDriver _driver;
  int _restarts = 0;
};

// One frame of the match while chains are clearing and refilling: the turn loop
// (GameLevel::_update) and the effects' timelines it drives. A new chain is
// released as soon as touches are accepted again, as a quick player would.
void BM_MatchLogicFrameBusyBoard(benchmark::State& state) {
  Match match(1);
  GameLevel* gl = GameLevel::getInstance();
  int64_t busyFrames = 0;
  for (auto _ : state) {
    if (gl->isTouchAllowed() || match.needsRestart()) {
      state.PauseTiming();
      if (match.needsRestart()) match.restart();
      const auto chain = match.driver().findChain();
      const bool ok = chain.empty() || match.releaseChain(state, chain);
      state.ResumeTiming();
      if (!ok) break;
    }
    gl->frame(GameLevel::FRAME_TIME);
    if (gl->isBusy()) ++busyFrames;
  }
  state.counters["busy_share"] = static_cast<double>(busyFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchLogicFrameBusyBoard)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Release a chain and run match frames until everything has settled and
// touches are taken again, repeatedly; one iteration is one accepted chain.
void BM_MatchLogicChainsSettledPerSecond(benchmark::State& state) {
  Match match(100);
  int64_t chains = 0, frames = 0;
  for (auto _ : state) {
    if (match.needsRestart()) {
      state.PauseTiming();
      match.restart();
      state.ResumeTiming();
    }
    auto chain = match.driver().findChain();
    while (chain.empty()) {  // a dead board reshuffles within a few frames
      match.driver().step(1);
      chain = match.driver().findChain();
    }
    if (!match.releaseChain(state, chain)) break;
    const float start = match.driver().elapsed();
    match.driver().settle(30.0f);
    match.driver().waitForTouch(30.0f);
    frames += static_cast<int64_t>((match.driver().elapsed() - start) / GameLevel::FRAME_TIME + 0.5f);
    ++chains;
  }
  state.counters["chains_per_s"] = benchmark::Counter(static_cast<double>(chains), benchmark::Counter::kIsRate);
  state.counters["frames_per_chain"] = chains ? static_cast<double>(frames) / static_cast<double>(chains) : 0.0;
  state.counters["restarts"] = match.restarts();
}
BENCHMARK(BM_MatchLogicChainsSettledPerSecond)->Unit(benchmark::kMillisecond);

// Heap allocations made by the match logic for one accepted move: the release
// and every match frame until the board has settled (the driver's own chain
// search is not counted).
void BM_MatchLogicAllocationsPerMove(benchmark::State& state) {
  Match match(300);
  long moves = 0, allocations = 0;
  for (auto _ : state) {
    if (match.needsRestart()) match.restart();
    auto chain = match.driver().findChain();
    while (chain.empty()) {
      match.driver().step(1);
      chain = match.driver().findChain();
    }
    bool ok = false;
    const long made = benchsupport::countAllocations([&] {
      ok = match.releaseChain(state, chain);
      match.driver().settle(30.0f);
      match.driver().waitForTouch(30.0f);
    });
    if (!ok) break;
    allocations += made;
    ++moves;
  }
  state.counters["allocs_per_move"] = moves ? static_cast<double>(allocations) / static_cast<double>(moves) : 0.0;
}
BENCHMARK(BM_MatchLogicAllocationsPerMove)->Iterations(200);

// Heap allocations of one match frame on a settled board (nothing to clear or
// refill).
void BM_MatchLogicAllocationsPerSettledFrame(benchmark::State& state) {
  Match match(400);
  match.driver().settle(30.0f);
  GameLevel* gl = GameLevel::getInstance();
  long frames = 0, allocations = 0;
  for (auto _ : state) {
    allocations += benchsupport::countAllocations([&] { gl->frame(GameLevel::FRAME_TIME); });
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_MatchLogicAllocationsPerSettledFrame)->Iterations(2000);
}  // namespace
