#include "GameLib/xmpp/RateLimitManager.h"

#include <gtest/gtest.h>

#include "GameLib/talk/base/timeutils.h"

namespace buzz {
namespace {

TEST(RateLimitManagerTest, AtMostNEventsPerPeriod) {
  talk_base::ScopedFakeClock clock(50000);
  RateLimitManager manager;
  EXPECT_TRUE(manager.IsWithinRateLimit("k"));  // no record yet
  EXPECT_EQ(nullptr, manager.GetRateLimit("k"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager.VerifyRateLimit("k", 3, 10)) << i;
  clock.AdvanceMs(1);
  EXPECT_FALSE(manager.VerifyRateLimit("k", 3, 10));  // refused and not recorded
  clock.AdvanceMs(9998);
  EXPECT_FALSE(manager.IsWithinRateLimit("k"));
  clock.AdvanceMs(1);  // ten seconds after the first event
  EXPECT_TRUE(manager.VerifyRateLimit("k", 3, 10));
  EXPECT_TRUE(manager.IsWithinRateLimit("other"));


  // A refused event is recorded when asked to be, and then holds the limit.
  EXPECT_TRUE(manager.VerifyRateLimit("once", 1, 10));
  clock.AdvanceMs(5000);
  EXPECT_FALSE(manager.VerifyRateLimit("once", 1, 10, true));
  clock.AdvanceMs(5000);
  EXPECT_FALSE(manager.IsWithinRateLimit("once"));
  clock.AdvanceMs(5000);
  EXPECT_TRUE(manager.IsWithinRateLimit("once"));
}

TEST(RateLimitManagerTest, FirstLimitStaysAndZeroCountIsSafe) {
  talk_base::ScopedFakeClock clock(0);  // events at time 0 still count
  RateLimitManager manager;
  manager.UpdateRateLimit("k", 1, 5);
  manager.UpdateRateLimit("k", 10, 5);
  EXPECT_EQ(1, manager.GetRateLimit("k")->max_count());
  EXPECT_FALSE(manager.IsWithinRateLimit("k"));

  EXPECT_TRUE(manager.VerifyRateLimit("zero", 0, 5));
  EXPECT_FALSE(manager.VerifyRateLimit("zero", 0, 5));
}

}  // namespace
}  // namespace buzz
