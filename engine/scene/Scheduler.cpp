/*
 * Runs per-frame updates and keyed timers from two flat vectors that set the run order, while
 * _owners finds the same shared entries by owner and key. Removing an entry takes it out of
 * _owners at once but only marks it dead in the vectors, which are compacted when no pass is
 * running, so the loops in update can go by index while callbacks add and remove. New timers are
 * appended directly; new updates wait in _pendingUpdates during a pass.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Frame times are summed in double; a timer is due when within this of its
// interval, so 60 frames of 1/60 s make exactly one 1 s period.
constexpr double kEpsilon = 1e-5;
}  // namespace

struct Scheduler::Timer {
  Callback cb;
  void* owner = nullptr;
  std::string key;
  // elapsed counts towards the delay or interval and keeps the remainder, while sinceLastRun is
  // what the callback receives.
  double interval = 0, delay = 0, elapsed = 0, sinceLastRun = 0;
  unsigned repeat = 0, runs = 0;
  bool delayPending = false;
  bool dead = false;
};

struct Scheduler::Update {
  Callback cb;
  void* owner = nullptr;
  int priority = 0;
  unsigned seq = 0;
  bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// paused can only switch the pause on: passing false for a known owner that is paused leaves it
// paused.
Scheduler::Owner& Scheduler::ownerFor(void* owner, bool paused) {
  auto it = _owners.find(owner);
  if (it == _owners.end()) {
    Owner& o = _owners[owner];
    o.paused = paused;
    return o;
  }
  if (paused) it->second.paused = true;
  return it->second;
}

// The pause flag goes with the entry, so an owner scheduled again later starts from the paused
// argument. Iterators to an erased owner are invalid afterwards.
void Scheduler::dropOwnerIfEmpty(void* owner) {
  auto it = _owners.find(owner);
  if (it != _owners.end() && it->second.timers.empty() && !it->second.update) _owners.erase(it);
}

void Scheduler::schedule(Callback cb, void* owner, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
  if (!cb) {
    GR_LOGE("Scheduler::schedule: empty callback for key '%s'", key.c_str());
    return;
  }
  Owner& o = ownerFor(owner, paused);
  auto& slot = o.timers[key];
  if (slot) {
    slot->dead = true;  // replaced: the old one never runs again
    _needsCleanup = true;
  }
  auto t = std::make_shared<Timer>();
  t->cb = std::move(cb);
  t->owner = owner;
  t->key = key;
  t->interval = interval > 0 ? interval : 0;
  t->delay = delay > 0 ? delay : 0;
  t->delayPending = delay > 0;
  t->repeat = repeat;
  slot = t;
  // Appended from a timer callback, it first runs in the next pass, since update fixed that loop's
  // count beforehand.
  _timers.push_back(t);
}

void Scheduler::unschedule(const std::string& key, void* owner) {
  auto it = _owners.find(owner);
  if (it == _owners.end()) return;
  auto t = it->second.timers.find(key);
  if (t == it->second.timers.end()) return;
  t->second->dead = true;
  it->second.timers.erase(t);
  _needsCleanup = true;  // dead entries are skipped and dropped at the next update
  dropOwnerIfEmpty(owner);
}

void Scheduler::unscheduleAllForTarget(void* owner) {
  auto it = _owners.find(owner);
  if (it == _owners.end()) return;
  for (auto& kv : it->second.timers) kv.second->dead = true;
  if (it->second.update) it->second.update->dead = true;
  _owners.erase(it);
  _needsCleanup = true;
}

void Scheduler::unscheduleAll() {
  for (auto& t : _timers) t->dead = true;
  for (auto& u : _updates) u->dead = true;
  for (auto& u : _pendingUpdates) u->dead = true;
  _owners.clear();
  _needsCleanup = true;
  if (!_updating) cleanupDead();
}

bool Scheduler::isScheduled(const std::string& key, void* owner) const {
  auto it = _owners.find(owner);
  if (it == _owners.end()) return false;
  auto t = it->second.timers.find(key);
  return t != it->second.timers.end() && !t->second->dead;
}

size_t Scheduler::getTimerCount() const {
  size_t n = 0;
  for (auto& kv : _owners) n += kv.second.timers.size();
  return n;
}

// upper_bound places u after entries of equal priority: adding a 0 to 0, 0, 5 puts it third.
void Scheduler::insertUpdate(const std::shared_ptr<Update>& u) {
  auto pos = std::upper_bound(
      _updates.begin(), _updates.end(), u,
      [](const std::shared_ptr<Update>& a, const std::shared_ptr<Update>& b) { return a->priority < b->priority; });
  _updates.insert(pos, u);
}

void Scheduler::scheduleUpdate(void* owner, int priority, Callback cb, bool paused) {
  if (!cb) return;
  Owner& o = ownerFor(owner, paused);
  if (o.update) {
    o.update->dead = true;
    _needsCleanup = true;
  }
  auto u = std::make_shared<Update>();
  u->cb = std::move(cb);
  u->owner = owner;
  u->priority = priority;
  u->seq = _nextSeq++;
  o.update = u;
  // Inserting in the middle during a pass would shift entries and could run one twice.
  if (_updating)
    _pendingUpdates.push_back(u);
  else
    insertUpdate(u);
}

void Scheduler::unscheduleUpdate(void* owner) {
  auto it = _owners.find(owner);
  if (it == _owners.end() || !it->second.update) return;
  it->second.update->dead = true;
  it->second.update.reset();
  _needsCleanup = true;
  dropOwnerIfEmpty(owner);
}

bool Scheduler::isUpdateScheduled(void* owner) const {
  auto it = _owners.find(owner);
  return it != _owners.end() && it->second.update && !it->second.update->dead;
}

void Scheduler::pauseTarget(void* owner) {
  auto it = _owners.find(owner);
  if (it != _owners.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* owner) {
  auto it = _owners.find(owner);
  if (it != _owners.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(void* owner) const {
  auto it = _owners.find(owner);
  return it != _owners.end() && it->second.paused;
}

void Scheduler::update(float rawDt) {
  const double dt = double(rawDt) * _timeScale;
  // _updating is a depth count, so an update called from a callback neither compacts nor merges.
  if (_updating == 0 && _needsCleanup) cleanupDead();
  ++_updating;

  auto paused = [this](void* owner) {
    auto it = _owners.find(owner);
    return it != _owners.end() && it->second.paused;
  };

  // 1. per-frame updates, by priority
  for (size_t i = 0, n = _updates.size(); i < n; ++i) {
    std::shared_ptr<Update> u = _updates[i];
    if (u->dead || paused(u->owner)) continue;
    u->cb(float(dt));
  }

  // 2. timers, in the order they were scheduled
  for (size_t i = 0, n = _timers.size(); i < n; ++i) {
    // A copy, because a callback may grow _timers and move its elements.
    std::shared_ptr<Timer> t = _timers[i];
    // Paused time is not counted: neither elapsed nor sinceLastRun moves.
    if (t->dead || paused(t->owner)) continue;
    t->elapsed += dt;
    t->sinceLastRun += dt;
    if (t->delayPending) {
      // With delay 0.5 and frames of 0.2 the first run comes on the third frame, and 0.1 counts
      // towards the interval.
      if (t->elapsed + kEpsilon < t->delay) continue;
      t->elapsed = std::max(0.0, t->elapsed - t->delay);
      t->delayPending = false;
    } else if (t->interval <= 0) {
      t->elapsed = 0;
    } else {
      if (t->elapsed + kEpsilon < t->interval) continue;
      // With interval 1, reaching 1.3 leaves 0.3; reaching 2.5 leaves 1.5, which is then dropped
      // to 0. The max covers a run up to kEpsilon early, whose remainder would be negative.
      t->elapsed = std::max(0.0, t->elapsed - t->interval);
      // After a long stall run once, not a burst of catch-up runs.
      if (t->elapsed >= t->interval) t->elapsed = 0;
    }
    const double arg = t->sinceLastRun;
    t->sinceLastRun = 0;
    ++t->runs;
    // This run is already counted, so repeat 2 ends with the third run, when 3 > 2.
    if (t->repeat != REPEAT_FOREVER && t->runs > t->repeat) {
      // The last run: unschedule first, so the callback may schedule the same key again.
      t->dead = true;
      auto o = _owners.find(t->owner);
      if (o != _owners.end()) {
        auto s = o->second.timers.find(t->key);
        if (s != o->second.timers.end() && s->second == t) o->second.timers.erase(s);
        dropOwnerIfEmpty(t->owner);
      }
      _needsCleanup = true;
    }
    t->cb(float(arg));
  }

  --_updating;
  if (_updating == 0) {
    // Merged after both loops, so an update added by a callback first runs in the next pass, at
    // its priority.
    for (auto& u : _pendingUpdates)
      if (!u->dead) insertUpdate(u);
    _pendingUpdates.clear();
    if (_needsCleanup) cleanupDead();
  }
}

// Call only with _updating at 0, since it changes the indices and sizes the loops in update rely
// on.
void Scheduler::cleanupDead() {
  _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](auto& t) { return t->dead; }), _timers.end());
  _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](auto& u) { return u->dead; }), _updates.end());
  _needsCleanup = false;
}
}  // namespace engine
