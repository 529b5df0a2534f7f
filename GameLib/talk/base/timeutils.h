// The base library's millisecond clock: unsigned 32 bits that wrap every
// 2^32 ms, compared by signed difference. It reads the monotonic clock, so
// changing the device's time can neither stall nor fire timers early. Tests
// drive it with ScopedFakeClock; a wait that must follow the fake clock goes
// through a socket server that advances it (a real one sleeps real time).
#pragma once

#include <cstdint>

namespace talk_base {

uint32_t Time();
uint32_t StartTime();
uint32_t TimeAfter(int32_t elapsed);
int32_t TimeDiff(uint32_t later, uint32_t earlier);
bool TimeIsLater(uint32_t earlier, uint32_t later);
bool TimeIsLaterOrEqual(uint32_t earlier, uint32_t later);
bool TimeIsBetween(uint32_t earlier, uint32_t middle, uint32_t later);

// While one exists, Time() returns its value instead of the real clock. One
// at a time; it may be advanced from any thread.
class ScopedFakeClock {
 public:
  explicit ScopedFakeClock(uint32_t start_ms);
  ~ScopedFakeClock();
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  void SetTime(uint32_t now_ms);
  void AdvanceMs(int32_t ms);
  uint32_t Now() const;
};

}  // namespace talk_base
