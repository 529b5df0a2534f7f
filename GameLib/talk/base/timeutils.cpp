#include "GameLib/talk/base/timeutils.h"

#include <atomic>
#include <ctime>

namespace talk_base {

namespace {

std::atomic<bool> g_fake_active{false};
std::atomic<uint32_t> g_fake_now{0};

uint32_t RealTime() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                               static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// Taken at load, as the rest of the library expects.
const uint32_t g_start_at_load = StartTime();

}  // namespace

uint32_t Time() {
  if (g_fake_active.load(std::memory_order_acquire)) return g_fake_now.load();
  return RealTime();
}

uint32_t StartTime() {
  static const uint32_t start = Time();  // thread-safe one-time initialisation
  return start;
}

uint32_t TimeAfter(int32_t elapsed) { return Time() + static_cast<uint32_t>(elapsed); }

int32_t TimeDiff(uint32_t later, uint32_t earlier) {
  return static_cast<int32_t>(later - earlier);
}

bool TimeIsLater(uint32_t earlier, uint32_t later) { return TimeDiff(later, earlier) > 0; }

bool TimeIsLaterOrEqual(uint32_t earlier, uint32_t later) {
  return TimeDiff(later, earlier) >= 0;
}

bool TimeIsBetween(uint32_t earlier, uint32_t middle, uint32_t later) {
  if (earlier <= later) return earlier <= middle && middle <= later;
  return middle >= earlier || middle <= later;  // the interval wraps
}

ScopedFakeClock::ScopedFakeClock(uint32_t start_ms) {
  (void)g_start_at_load;
  g_fake_now.store(start_ms);
  g_fake_active.store(true, std::memory_order_release);
}

ScopedFakeClock::~ScopedFakeClock() { g_fake_active.store(false, std::memory_order_release); }

void ScopedFakeClock::SetTime(uint32_t now_ms) { g_fake_now.store(now_ms); }

void ScopedFakeClock::AdvanceMs(int32_t ms) { g_fake_now.fetch_add(static_cast<uint32_t>(ms)); }

uint32_t ScopedFakeClock::Now() const { return g_fake_now.load(); }

}  // namespace talk_base
