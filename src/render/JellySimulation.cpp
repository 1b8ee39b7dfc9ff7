/*
 * Times each jelly's force and keeps the shared list of those that wobble. play() with a force
 * starts a simulation or changes a running one; the release, by the caller or by the force
 * countdown in update(), starts the swing countdown, whose end calls stop(). Starting and stopping
 * both edit the list and have the owner reset its grids. The list and the jolt filter are shared
 * without locks, so calls belong on one thread.
 */
#include "render/JellySimulation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Random.h"

namespace {

std::vector<JellySimulation*>& playingList() {
  // Room for more than ever play at once: a jelly that starts to wobble on a
  // settled board allocates nothing.
  static std::vector<JellySimulation*> list = [] {
    std::vector<JellySimulation*> l;
    l.reserve(64);
    return l;
  }();
  return list;
}

std::function<float()>& frameRateSource() {
  static std::function<float()> source;
  return source;
}

std::function<long(long)>& randomSource() {
  static std::function<long(long)> source;
  return source;
}

struct AccelerationFilter {
  float fx = 0;
  float fy = 0;
};
AccelerationFilter& accelerationFilter() {
  static AccelerationFilter f;
  return f;
}

constexpr float kFilterFactor = 0.05f;
constexpr float kJoltY = 0.1f;
constexpr float kJoltX = 0.15f;

}  // namespace

JellySimulation::JellySimulation(Owner* owner) : _owner(owner) {}

JellySimulation::~JellySimulation() {
  auto& list = playingList();
  // Erased here rather than through stop(), which would call back into an owner that may itself be
  // under destruction.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void JellySimulation::play(float x, float y, FORCE_TYPE type, float duration) {
  if (!_jellyEnabled) return;
  if (type == FORCE_NONE) {
    // Releasing twice must not overwrite the numbers of the last release.
    if (_forceType == FORCE_NONE) return;
    _forceX = x;
    _forceY = y;
    _forceType = FORCE_NONE;
    if (_playing) _stopCountdown = SWING_TIME;
    return;
  }
  _forceX = x;
  _forceY = y;
  _forceType = type;
  // A new force cancels a pending stop, so touching a body that still swings continues the same
  // simulation without a grid reset.
  _stopCountdown = 0;
  _forceCountdown = duration;
  if (_playing) return;

  auto& list = playingList();
  if (static_cast<int>(list.size()) >= getMaxPlayingJelly()) {
    long n = static_cast<long>(list.size());
    long pick =
        randomSource() ? randomSource()(n) : static_cast<long>(Random::cosmeticUniform() * static_cast<float>(n));
    // The limit is at least 2, so n - 1 is a valid index here. The evicted jelly erases itself in
    // stop() before this one is appended.
    list[static_cast<size_t>(std::clamp(pick, 0L, n - 1))]->stop();
  }
  _playing = true;
  list.push_back(this);
  if (_owner) _owner->onGridsReset();
}

void JellySimulation::stop() {
  if (!_playing) return;
  _playing = false;
  auto& list = playingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it != list.end()) list.erase(it);
  if (_owner) _owner->onGridsReset();
  _stopCountdown = 0;
}

void JellySimulation::update(float dt) {
  // Runs before the force countdown, so a release below gets its full SWING_TIME from the next
  // update on: a force of 0.1 s stops about 0.6 s after play().
  if (_stopCountdown > 0) {
    _stopCountdown -= dt;
    if (_stopCountdown <= 0) stop();
  }
  if (_playing) {
    _frameDelta = dt;
    if (_forceCountdown > 0) {
      _forceCountdown -= dt;
      if (_forceCountdown <= 0) play(0, 0, FORCE_NONE, 0);
    }
  }
}

float JellySimulation::getStepTime() const { return std::min(2.0f * _frameDelta, MAX_STEP); }

const std::vector<JellySimulation*>& JellySimulation::getPlayingList() { return playingList(); }

int JellySimulation::maxPlayingFor(float fps) {
  if (fps < 25) return 2;
  if (fps < 30) return 5;
  if (fps < 35) return 10;
  return 20;
}

int JellySimulation::getMaxPlayingJelly() {
  float fps = frameRateSource() ? frameRateSource()() : 60.0f;
  return maxPlayingFor(fps);
}

void JellySimulation::setFrameRateSource(std::function<float()> source) { frameRateSource() = std::move(source); }

void JellySimulation::setRandomSource(std::function<long(long)> source) { randomSource() = std::move(source); }

bool JellySimulation::foldAcceleration(float ax, float ay, float* jx, float* jy) {
  AccelerationFilter& f = accelerationFilter();
  // A steady tilt is absorbed by the filter, while a sudden change stands out. From a filter of 0,
  // ax = 0.2 gives f.fx = 0.01 and x = 0.19, above 0.15: a jolt.
  f.fx = kFilterFactor * ax + (1 - kFilterFactor) * f.fx;
  f.fy = kFilterFactor * ay + (1 - kFilterFactor) * f.fy;
  float x = std::fabs(ax - f.fx);
  float y = std::fabs(ay - f.fy);
  if (jx) *jx = x;
  if (jy) *jy = y;
  return y > kJoltY || x > kJoltX;
}

void JellySimulation::resetAccelerationFilter() { accelerationFilter() = AccelerationFilter{}; }
