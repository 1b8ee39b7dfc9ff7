// The whole game as a player runs it, off screen at the default window size
// (614 x 1024, the GL ES 2 back end on Mesa's off-screen context): launched by
// GameManager, a guest on the map, level 2 open. Measured over whole platform
// frames (the accelerometer dispatch and Director::mainLoop, drawing
// included, glFinish after each): a settled match screen's frame time, draw
// calls and heap allocations; one move (an accepted chain dragged with
// touches through the event dispatcher, then every frame until the board has
// settled) with its allocations and draw calls; and the start-up from launch
// to the login menu in real time, in a fresh process each time; and the peak
// memory of a whole session with drawing (launch, map, level 2 played move by
// move to its end and its award), in a fresh process too.
#include <GLES2/gl2.h>
#include <malloc.h>
#include <sys/resource.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/EventDispatcher.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
#include "match/LevelTarget.h"
#include "match/MatchDriver.h"
#include "match/Tutorial.h"
#include "menus/LoginMenu.h"
#include "menus/MenuManager.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "support/AllocationCount.h"
#include "ui/DialogManager.h"

using engine::Director;

namespace {
constexpr int kFrameW = 614, kFrameH = 1024;
constexpr float kDt = 1.0f / 60;
constexpr unsigned kLevel = 1;  // level 2: a score goal, no guided chains

// A port on 127.0.0.1 nobody listens on: every server call is refused at once,
// as on a first launch without network.
int closedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 9;
  if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (s >= 0) close(s);
  return port;
}

FSM* menu() { return Singleton<FSMManager>::getInstance()->getFSM("menu"); }
std::string menuState() { return menu() ? menu()->getCurrentStateName() : std::string(); }

engine::gl::GLRenderBackend* g_backend = nullptr;

// One platform frame, as the program's loop runs it.
void platformFrame(float dt = kDt) {
  engine::Acceleration a;
  a.z = -1;
  Director::getInstance()->getEventDispatcher()->dispatchAcceleration(a);
  Director::getInstance()->mainLoop(dt);
  glFinish();
}

// Frames of kDt; a short sleep after each lets refused network calls finish.
void advance(float seconds) {
  for (float t = 0; t < seconds - 1e-6f; t += kDt) {
    platformFrame();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Launches the game as the program does, with the GL back end current, and
// stops on the map as a guest; true when it got there.
bool launchToMap(std::string* error) {
  char dir[] = "/tmp/gr_bench_XXXXXX";
  if (!mkdtemp(dir)) {
    *error = "no temporary directory";
    return false;
  }
  engine::FileUtils::getInstance()->setWritablePath(dir);
  Director::getInstance()->setFrameSize(kFrameW, kFrameH);
  auto backend = engine::gl::createOffscreenRenderBackend(kFrameW, kFrameH, error);
  if (!backend) return false;
  g_backend = backend.get();
  Director::getInstance()->getRenderer()->setBackend(std::move(backend));
  const std::string url = "http://127.0.0.1:" + std::to_string(closedPort());
  BuildSettings::setServerUrl(url);
  Singleton<HttpHelper>::getInstance()->setBaseUrl(url);
  GameManager::launch();
  for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
  advance(1.0f);
  Singleton<Player>::getInstance()->loginWithGuest();
  advance(1.5f);
  if (menuState() != "map") {
    *error = "the game did not reach the map (state '" + menuState() + "')";
    return false;
  }
  Singleton<Tutorial>::getInstance()->finish();
  return true;
}

// Frames until touches are taken and nothing moves (at most `seconds`).
bool settleMatch(float seconds = 30.0f) {
  GameLevel* gl = GameLevel::getInstance();
  for (float t = 0; t < seconds; t += kDt) {
    if (gl->isTouchAllowed() && gl->isSettled() && !Singleton<DialogManager>::getInstance()->getCurrent()) return true;
    if (Singleton<DialogManager>::getInstance()->getCurrent()) Singleton<DialogManager>::getInstance()->closeAll();
    platformFrame();
  }
  return false;
}

// The game on level 2 with a settled board, whichever state it was in.
bool openLevel(std::string* error) {
  static bool launched = false;
  if (!launched) {
    if (!launchToMap(error)) return false;
    launched = true;
  }
  if (menuState() == "gaming") {
    GameLevel::getInstance()->restart();
  } else {
    Singleton<LevelManager>::getInstance()->setLevelIdToLoad(kLevel);
    menu()->switchToState("gaming", false);
  }
  advance(3.0f);
  if (!settleMatch()) {
    *error = "the match did not settle";
    return false;
  }
  return true;
}

// Fewer than two moves left or the goal met: the next move could end the level.
bool nearItsEnd() {
  GameLevel* gl = GameLevel::getInstance();
  return gl->isOver() || gl->hasWon() || gl->hasLost() || gl->getLimit() - gl->getMovesMade() < 2 ||
         (gl->getTarget() && gl->getTarget()->isComplete());
}

// The longest chain on the board (frames go by while a dead board
// reshuffles); empty when there is none.
std::vector<std::pair<int, int>> chainToPlay() {
  std::vector<std::pair<int, int>> chain = MatchDriver().findChain();
  for (int i = 0; i < 60 && chain.empty(); ++i) {
    platformFrame();
    chain = MatchDriver().findChain();
  }
  return chain;
}

// One move as a finger makes it: press on the first cell of the chain, a
// frame per cell dragged through, release, then frames until the board has
// settled and takes touches again (or the level ended). False when the match
// refused the chain.
bool playChain(const std::vector<std::pair<int, int>>& chain, const std::function<void()>& frame) {
  GameLevel* gl = GameLevel::getInstance();
  auto* touches = Director::getInstance()->getEventDispatcher();
  if (chain.empty()) return false;
  const int movesBefore = gl->getMovesMade();
  touches->injectTouchBegan(0, gl->gridToStage(float(chain[0].first), float(chain[0].second)));
  frame();
  for (size_t i = 1; i < chain.size(); ++i) {
    touches->injectTouchMoved(0, gl->gridToStage(float(chain[i].first), float(chain[i].second)));
    frame();
  }
  touches->injectTouchEnded(0, gl->gridToStage(float(chain.back().first), float(chain.back().second)));
  frame();
  for (int i = 0; i < 1800 && !(gl->isTouchAllowed() && gl->isSettled()) && !gl->isOver(); ++i) frame();
  return gl->getMovesMade() == movesBefore + 1;
}

// --- start-up (registered first: it forks before this process runs the game) ---

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// In a child process (each launch needs fresh single instances): launches the
// game with frames paced as the windowed loop paces them (the wall-clock time
// since the last frame, at most 0.25 s, one frame interval apart), and writes
// two times to `fd`: until the login menu is on screen (its state entered and
// the splash gone), and until its login panels have slid in and take taps.
[[noreturn]] void launchChild(int fd) {
  using clock = std::chrono::steady_clock;
  char dir[] = "/tmp/gr_bench_XXXXXX";
  double times[2] = {-1, -1};
  std::string error;
  if (mkdtemp(dir)) {
    engine::FileUtils::getInstance()->setWritablePath(dir);
    Director::getInstance()->setFrameSize(kFrameW, kFrameH);
    const auto start = clock::now();
    auto backend = engine::gl::createOffscreenRenderBackend(kFrameW, kFrameH, &error);
    if (backend) {
      Director::getInstance()->getRenderer()->setBackend(std::move(backend));
      const std::string url = "http://127.0.0.1:" + std::to_string(closedPort());
      BuildSettings::setServerUrl(url);
      Singleton<HttpHelper>::getInstance()->setBaseUrl(url);
      GameManager::launch();
      auto last = clock::now();
      while (seconds(start, clock::now()) < 10) {
        const auto now = clock::now();
        platformFrame(float(std::min(0.25, seconds(last, now))));
        last = now;
        const bool login = menuState() == "login";
        if (login && times[0] < 0) times[0] = seconds(start, clock::now());
        auto* shownMenu = dynamic_cast<LoginMenu*>(Singleton<MenuManager>::getInstance()->getCurrent());
        if (login && shownMenu && times[1] < 0 && shownMenu->getFacebookPanel()->getNumberOfRunningActions() == 0 &&
            shownMenu->getWechatPanel()->getNumberOfRunningActions() == 0)
          times[1] = seconds(start, clock::now());
        if (times[1] >= 0) break;
        std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
      }
    }
  }
  ssize_t written = write(fd, times, sizeof times);
  (void)written;
  _exit(0);
}

void BM_GameLaunchToLoginMenu(benchmark::State& state) {
  if (Director::getInstanceIfExists()) {
    state.SkipWithError("the game already runs in this process: the start-up is measured first or alone");
    return;
  }
  std::vector<double> shown, ready;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      launchChild(fds[1]);
    }
    close(fds[1]);
    double times[2] = {-1, -1};
    const bool got = read(fds[0], times, sizeof times) == ssize_t(sizeof times);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    state.SetIterationTime(seconds(start, std::chrono::steady_clock::now()));
    if (!got || times[0] < 0 || times[1] < 0) {
      state.SkipWithError("the launch did not reach the login menu");
      break;
    }
    shown.push_back(times[0]);
    ready.push_back(times[1]);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  state.counters["menu_shown_s"] = median(shown);
  state.counters["panels_in_s"] = median(ready);
}
BENCHMARK(BM_GameLaunchToLoginMenu)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

// --- peak memory of a session (registered before the game runs in this process) ---

// The heap in use now: every arena's allocations, the GPU driver's included
// (Mesa's software rasterizer keeps textures and frame data there).
double heapInUseMB() {
  const struct mallinfo2 m = mallinfo2();
  return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// In a child process: the launch, the map as a guest, level 2 played move by
// move until it ends, and six seconds of its award and dialog, drawing every
// frame. Writes the highest heap in use (sampled after every frame), the peak
// resident size and the number of moves to `fd`.
[[noreturn]] void sessionChild(int fd) {
  double out[3] = {-1, -1, 0};
  double peakHeap = 0;
  std::string error;
  if (openLevel(&error)) {  // launches the game on the way
    auto frame = [&] {
      platformFrame();
      peakHeap = std::max(peakHeap, heapInUseMB());
    };
    for (int moves = 0; moves < 60 && !GameLevel::getInstance()->isOver(); ++moves) {
      if (!playChain(chainToPlay(), frame)) break;
      out[2] += 1;
    }
    for (int i = 0; i < 360; ++i) frame();
    if (!GameLevel::getInstance()->isOver())
      std::fprintf(stderr, "session: level 2 still runs after %d moves\n", int(out[2]));
    else {
      struct rusage usage {};
      getrusage(RUSAGE_SELF, &usage);
      out[0] = peakHeap;
      out[1] = double(usage.ru_maxrss) / 1024.0;
    }
  } else {
    std::fprintf(stderr, "session: %s\n", error.c_str());
  }
  ssize_t written = write(fd, out, sizeof out);
  (void)written;
  _exit(0);
}

void BM_GameSessionPeakMemory(benchmark::State& state) {
  if (Director::getInstanceIfExists()) {
    state.SkipWithError("the game already runs in this process: the session is measured before it or alone");
    return;
  }
  double out[3] = {-1, -1, 0};
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      sessionChild(fds[1]);
    }
    close(fds[1]);
    const bool got = read(fds[0], out, sizeof out) == ssize_t(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || out[0] < 0) {
      state.SkipWithError("the session did not play level 2 to its end");
      break;
    }
  }
  state.counters["peak_heap_MB"] = out[0];
  state.counters["peak_rss_MB"] = out[1];
  state.counters["moves"] = out[2];
}
BENCHMARK(BM_GameSessionPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

// --- the match screen ------------------------------------------------------------

void BM_GameSettledMatchFrame(benchmark::State& state) {
  std::string error;
  if (!openLevel(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (int i = 0; i < 120; ++i) platformFrame();  // idle wobbles and effects run out
  long allocations = 0, frames = 0, drawCalls = 0;
  int maxDrawCalls = 0;
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state) {
    allocations += benchsupport::countAllocations([] { platformFrame(); });
    ++frames;
    drawCalls += g_backend->getLastDrawCalls();
    maxDrawCalls = std::max(maxDrawCalls, g_backend->getLastDrawCalls());
  }
  CALLGRIND_STOP_INSTRUMENTATION;
  // Idle nudges set a jelly wobbling now and then: its own draw and the
  // grids' two come and go.
  state.counters["draw_calls_mean"] = double(drawCalls) / double(std::max(1L, frames));
  state.counters["draw_calls_max"] = maxDrawCalls;
  state.counters["allocs_per_frame"] = double(allocations) / double(std::max(1L, frames));
}
BENCHMARK(BM_GameSettledMatchFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One move as a finger makes it: press on the first cell of the longest chain,
// one frame per cell dragged through, release, then frames until the board
// has settled and takes touches again. The chain search is not counted.
void BM_GameMatchMove(benchmark::State& state) {
  std::string error;
  if (!openLevel(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  long allocations = 0, moves = 0, frames = 0, drawCalls = 0, restarts = 0;
  int maxDrawCalls = 0;
  auto frame = [&] {
    platformFrame();
    ++frames;
    drawCalls += g_backend->getLastDrawCalls();
    maxDrawCalls = std::max(maxDrawCalls, g_backend->getLastDrawCalls());
  };
  for (auto _ : state) {
    state.PauseTiming();
    if (nearItsEnd()) {
      if (!openLevel(&error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      ++restarts;
    }
    const std::vector<std::pair<int, int>> chain = chainToPlay();  // the chain search is not counted
    state.ResumeTiming();
    if (chain.empty()) {
      state.SkipWithError("no chain on the board");
      break;
    }
    bool played = false;
    const long made = benchsupport::countAllocations([&] { played = playChain(chain, frame); });
    if (!played) {
      state.SkipWithError("the match refused a chain: the benchmark would count moves that are not played");
      break;
    }
    allocations += made;
    ++moves;
  }
  const double m = double(std::max(1L, moves));
  state.counters["allocs_per_move"] = double(allocations) / m;
  state.counters["frames_per_move"] = double(frames) / m;
  state.counters["draw_calls_mean"] = double(drawCalls) / double(std::max(1L, frames));
  state.counters["draw_calls_max"] = maxDrawCalls;
  state.counters["restarts"] = double(restarts);
}
BENCHMARK(BM_GameMatchMove)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
