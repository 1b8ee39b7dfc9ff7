// Per-frame callbacks and keyed timers, run by the Director once per frame.
//
// A timer is known by (owner, key); scheduling the same pair again replaces
// it. With interval 0 it runs every frame; otherwise each time its
// accumulated time reaches the interval (at most once per frame; the
// remainder carries over). The first run comes after `delay` when delay > 0,
// else after the first interval. `repeat` counts the runs after the first, so
// repeat 0 runs once. The callback gets the time since its previous run (or
// since it was scheduled).
//
// Adding or removing timers and updates from inside any callback is safe: a
// removed entry never runs again, an added one first runs on the next frame.
#pragma once
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Scheduler {
 public:
  static constexpr unsigned REPEAT_FOREVER = UINT_MAX;
  using Callback = std::function<void(float)>;

  Scheduler();
  ~Scheduler();

  void schedule(Callback cb, void* owner, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void schedule(Callback cb, void* owner, float interval, bool paused, const std::string& key) {
    schedule(std::move(cb), owner, interval, REPEAT_FOREVER, 0, paused, key);
  }
  void scheduleOnce(Callback cb, void* owner, float delay, const std::string& key) {
    schedule(std::move(cb), owner, 0, 0, delay, false, key);
  }
  void unschedule(const std::string& key, void* owner);
  void unscheduleAllForTarget(void* owner);  // timers and the per-frame update
  void unscheduleAll();
  bool isScheduled(const std::string& key, void* owner) const;

  // One per-frame update per owner; lower priority runs first, equal
  // priorities in the order they were added. Updates run before timers.
  void scheduleUpdate(void* owner, int priority, Callback cb, bool paused = false);
  void unscheduleUpdate(void* owner);
  bool isUpdateScheduled(void* owner) const;

  // Paused owners keep their entries but nothing of theirs runs. `paused` in
  // schedule()/scheduleUpdate() pauses the owner (a node not yet on screen).
  void pauseTarget(void* owner);
  void resumeTarget(void* owner);
  bool isTargetPaused(void* owner) const;

  // Multiplies every dt (slow motion for debugging); 1 by default.
  void setTimeScale(float s) { _timeScale = s; }
  float getTimeScale() const { return _timeScale; }

  void update(float dt);

  size_t getTimerCount() const;

 private:
  struct Timer;
  struct Update;
  void cleanupDead();

  struct Owner {
    bool paused = false;
    std::map<std::string, std::shared_ptr<Timer>> timers;
    std::shared_ptr<Update> update;
  };
  Owner& ownerFor(void* owner, bool paused);
  void dropOwnerIfEmpty(void* owner);
  void insertUpdate(const std::shared_ptr<Update>& u);

  std::vector<std::shared_ptr<Timer>> _timers;    // run order
  std::vector<std::shared_ptr<Update>> _updates;  // sorted by priority
  std::vector<std::shared_ptr<Update>> _pendingUpdates;
  std::unordered_map<void*, Owner> _owners;
  unsigned _nextSeq = 0;
  float _timeScale = 1;
  int _updating = 0;
  bool _needsCleanup = false;
};
}  // namespace engine
