// Stand-in for the engine scheduler: timed callbacks driven by the frame loop,
// and the perform-in-main-thread queue through which other threads hand work
// to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// The engine's one clock: advanced by the frame loop (or by a test), read by
// the scheduler, the actions and the game's time helpers. Milliseconds.
class EngineClock {
 public:
  static int64_t nowMs();
  static void advanceMs(int64_t ms);
  // Tests start from a known time.
  static void setMs(int64_t ms);
};

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  static Scheduler* getInstance();

  // Any thread may queue; the main thread runs the queue once a frame.
  void performFunctionInMainThread(std::function<void()> fn);
  // Empties the queue under its lock and returns the closures in queuing order.
  std::vector<std::function<void()>> takeAllFunctionsToBePerformed();
  // Runs what was queued before the call; what those closures queue waits for
  // the next run. Returns how many ran.
  size_t runFunctionsToBePerformed();
  size_t pendingFunctionCount() const;

  // Calls `callback` every `intervalSec` (0: every frame), `repeat` more times
  // after the first (kRepeatForever: without end), first after `delaySec`.
  // A schedule is named by its owner and key; scheduling the same pair again
  // replaces it. `paused` starts it paused (a node not yet on screen).
  static constexpr unsigned kRepeatForever = 0xffffffffu;
  void schedule(const void* owner, const std::string& key, Callback callback, float intervalSec,
                unsigned repeat = kRepeatForever, float delaySec = 0.0f, bool paused = false);
  void scheduleOnce(const void* owner, const std::string& key, Callback callback, float delaySec);
  void unschedule(const void* owner, const std::string& key);
  void unscheduleAllFor(const void* owner);
  bool isScheduled(const void* owner, const std::string& key) const;
  // How many schedules the owner holds (tests).
  size_t scheduleCountFor(const void* owner) const;
  // A paused owner's schedules keep their place but do not advance.
  void pauseTarget(const void* owner);
  void resumeTarget(const void* owner);
  bool isTargetPaused(const void* owner) const;

  // One frame of timers: every due schedule fires (maybe several times when
  // dt spans several intervals).
  void update(float dt);

  // Forget every schedule and queued closure (tests).
  void reset();

 private:
  Scheduler() = default;
  struct Entry {
    const void* owner;
    std::string key;
    Callback callback;
    float interval;
    unsigned repeatLeft;
    double elapsed;
    float delay;
    bool firstDone;
    bool removed;
    bool paused;
    uint64_t id;
  };

  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
};

}  // namespace plat

// The director moved to the engine folder; its frame stepping is still
// reached through this header.
#include "platform/engine/Director.h"
