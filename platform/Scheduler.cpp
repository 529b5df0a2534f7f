#include "platform/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace plat {
namespace {
std::atomic<int64_t> g_engineMs{0};
}

int64_t EngineClock::nowMs() { return g_engineMs.load(); }
void EngineClock::advanceMs(int64_t ms) { g_engineMs.fetch_add(ms); }
void EngineClock::setMs(int64_t ms) { g_engineMs.store(ms); }

Scheduler* Scheduler::getInstance() {
  static Scheduler instance;
  return &instance;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(std::move(fn));
}

std::vector<std::function<void()>> Scheduler::takeAllFunctionsToBePerformed() {
  std::vector<std::function<void()>> taken;
  std::lock_guard<std::mutex> lock(queueMutex_);
  taken.swap(queue_);
  return taken;
}

size_t Scheduler::runFunctionsToBePerformed() {
  auto taken = takeAllFunctionsToBePerformed();
  for (auto& fn : taken) fn();
  return taken.size();
}

size_t Scheduler::pendingFunctionCount() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queue_.size();
}

void Scheduler::schedule(const void* owner, const std::string& key, Callback callback,
                         float intervalSec, unsigned repeat, float delaySec, bool paused) {
  unschedule(owner, key);
  entries_.push_back(Entry{owner, key, std::move(callback), std::max(0.0f, intervalSec), repeat,
                           0.0, std::max(0.0f, delaySec), false, false, paused, nextId_++});
}

void Scheduler::scheduleOnce(const void* owner, const std::string& key, Callback callback,
                             float delaySec) {
  schedule(owner, key, std::move(callback), 0.0f, 0, delaySec);
}

void Scheduler::unschedule(const void* owner, const std::string& key) {
  for (auto& e : entries_)
    if (!e.removed && e.owner == owner && e.key == key) e.removed = true;
}

void Scheduler::unscheduleAllFor(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.removed = true;
}

bool Scheduler::isScheduled(const void* owner, const std::string& key) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.removed && e.owner == owner && e.key == key;
  });
}

size_t Scheduler::scheduleCountFor(const void* owner) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                           [&](const Entry& e) { return !e.removed && e.owner == owner; }));
}

void Scheduler::pauseTarget(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.paused = true;
}

void Scheduler::resumeTarget(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.paused = false;
}

bool Scheduler::isTargetPaused(const void* owner) const {
  for (const auto& e : entries_)
    if (!e.removed && e.owner == owner) return e.paused;
  return false;
}

void Scheduler::update(float dt) {
  // Callbacks may schedule or unschedule, so walk a snapshot of ids and find
  // each entry again after every call (the vector may have grown).
  auto find = [this](uint64_t id) -> Entry* {
    for (auto& e : entries_)
      if (e.id == id && !e.removed) return &e;
    return nullptr;
  };
  std::vector<uint64_t> ids;
  ids.reserve(entries_.size());
  for (const auto& e : entries_)
    if (!e.removed) ids.push_back(e.id);
  for (uint64_t id : ids) {
    Entry* e = find(id);
    if (!e || e->paused) continue;
    e->elapsed += dt;
    while ((e = find(id)) != nullptr && !e->paused) {
      float due = e->firstDone || e->delay <= 0.0f ? e->interval : e->delay;
      if (e->elapsed + 1e-4 < due) break;  // tolerate rounding of summed frame times
      e->elapsed -= due;
      e->firstDone = true;
      if (e->repeatLeft != kRepeatForever) {
        if (e->repeatLeft == 0)
          e->removed = true;
        else
          --e->repeatLeft;
      }
      Callback cb = e->callback;  // the entry may go away inside the call
      cb(due > 0.0f ? due : dt);
      // An every-frame schedule fires once a frame.
      if (due <= 0.0f) {
        if ((e = find(id)) != nullptr) e->elapsed = 0.0;
        break;
      }
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return e.removed; }),
                 entries_.end());
}

void Scheduler::reset() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
  }
  entries_.clear();
}

}  // namespace plat
