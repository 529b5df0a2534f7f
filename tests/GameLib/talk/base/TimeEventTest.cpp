/*
 * Pins down the millisecond clock arithmetic around the 32-bit wrap, the two reset modes of an
 * event, and re-entry into a critical section. The clock tests put a ScopedFakeClock in place, so
 * Time() returns a chosen value that moves when the test advances it. The threaded tests join
 * their thread before the locals it captures go out of scope.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/event.h"
#include "GameLib/talk/base/timeutils.h"

namespace talk_base {
namespace {

TEST(TimeUtils, WrapAwareComparisons) {
  // 0xFFFFFFFB is 5 below the wrap, so going from there to 5 covers 10 ms.
  EXPECT_EQ(TimeDiff(5, 0xFFFFFFFBu), 10);
  EXPECT_EQ(TimeDiff(0xFFFFFFFBu, 5), -10);
  EXPECT_TRUE(TimeIsLater(0xFFFFFFFBu, 5));
  EXPECT_FALSE(TimeIsLater(5, 0xFFFFFFFBu));
  // The values sit on both sides of the sign bit and the wrap: 0xFFFFFFFF + 1 is 0, which must
  // still count as later.
  for (uint32_t t : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(TimeIsLater(t, t));
    EXPECT_TRUE(TimeIsLaterOrEqual(t, t));
    EXPECT_TRUE(TimeIsLater(t, t + 1));
  }
}

TEST(TimeUtils, TimeIsBetweenTable) {
  // Both ends belong to the interval. From 0xFFFFFF00 to 0x100 is 0x200 ms; 0x200 lies 0x300 past
  // the start, hence outside.
  struct Case {
    uint32_t earlier, middle, later;
    bool expected;
  } cases[] = {
      {0xFFFFFF00u, 0x10, 0x100, true},    // wrapped interval, middle after wrap
      {0xFFFFFF00u, 0xFFFFFFF0u, 0x100, true},
      {0xFFFFFF00u, 0x200, 0x100, false},
      {0x10, 0x200, 0x100, false},
      {0x10, 0x10, 0x100, true},
      {0x10, 0x100, 0x100, true},
      {0x10, 0x50, 0x100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.earlier << " " << c.middle << " " << c.later);
    EXPECT_EQ(TimeIsBetween(c.earlier, c.middle, c.later), c.expected);
  }
}

TEST(TimeUtils, FakeClockDrivesTimeAcrossTheWrap) {
  ScopedFakeClock clock(0xFFFFFFF0u);
  EXPECT_EQ(Time(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 overflows 32 bits and leaves 0x10.
  uint32_t due = TimeAfter(0x20);
  EXPECT_EQ(due, 0x10u);
  // The clock now reads 0x0F, one short of due; the next millisecond reaches it, and equality
  // counts.
  clock.AdvanceMs(0x1F);
  EXPECT_FALSE(TimeIsLaterOrEqual(due, Time()));
  clock.AdvanceMs(1);
  EXPECT_TRUE(TimeIsLaterOrEqual(due, Time()));
}

TEST(TimeUtils, StartTimeIsFixed) {
  // Read before the fake clock exists, so a start time that followed the clock would show up as a
  // difference.
  uint32_t first = StartTime();
  ScopedFakeClock clock(12345);
  EXPECT_EQ(StartTime(), first);
}

TEST(Event, AutoResetReleasesOneWait) {
  // The first argument selects manual reset, the second the initial state.
  Event event(false, false);
  EXPECT_FALSE(event.Wait(0));
  EXPECT_TRUE(event.Set());
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSignalledUntilReset) {
  Event event(true, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, SetFromAnotherThreadReleasesForeverWait) {
  Event event(false, false);
  std::thread setter([&] { event.Set(); });
  // -1 waits without a limit. Either thread may come first, because a Set before the Wait stays
  // latched until a wait consumes it.
  EXPECT_TRUE(event.Wait(-1));
  setter.join();
}

TEST(CriticalSection, IsRecursive) {
  CriticalSection cs;
  cs.Enter();
  {
    // The thread already holds the lock here; a non-recursive lock would block on itself.
    CritScope again(&cs);
  }
  cs.Leave();
  bool entered = false;
  // The other thread gets in only if every Enter was matched by a Leave; otherwise the join would
  // hang.
  std::thread other([&] {
    CritScope scope(&cs);
    entered = true;
  });
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
}  // namespace talk_base
