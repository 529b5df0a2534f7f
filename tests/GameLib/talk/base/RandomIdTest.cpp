#include "GameLib/talk/base/randomid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/ratetracker.h"

namespace talk_base {
namespace {

class RandomIdTest : public ::testing::Test {
 protected:
  void TearDown() override { SetRandomTestMode(false); }
};

TEST_F(RandomIdTest, TestModeReplaysTheSameSequence) {
  SetRandomTestMode(true);
  uint32_t first = CreateRandomId();
  std::string text = CreateRandomString(8);
  SetRandomTestMode(true);
  InitRandom(12345);  // seeding does not change the test sequence
  EXPECT_EQ(first, CreateRandomId());
  EXPECT_EQ(text, CreateRandomString(8));
  // The first four bytes of the sequence from state 7, read in memory order.
  uint32_t state = 7;
  unsigned char bytes[4];
  for (auto& b : bytes) {
    state = state * 214013u + 2531011u;
    b = static_cast<unsigned char>(state >> 16);
  }
  uint32_t expected;
  std::memcpy(&expected, bytes, 4);
  EXPECT_EQ(expected, first);
}

TEST_F(RandomIdTest, SecureModeDrawsFromTheSystem) {
  SetRandomTestMode(false);
  EXPECT_TRUE(InitRandom("seed", 4));
  std::set<uint32_t> ids;
  for (int i = 0; i < 64; ++i) {
    uint32_t id = CreateRandomNonZeroId();
    EXPECT_NE(0u, id);
    ids.insert(id);
  }
  EXPECT_GT(ids.size(), 60u);  // 64 draws of 32 bits practically never collide
  std::string text;
  ASSERT_TRUE(CreateRandomString(32, &text));
  EXPECT_EQ(32u, text.size());
  EXPECT_TRUE(Base64::IsBase64Encoded(text));
  EXPECT_NE(text, CreateRandomString(32));
  EXPECT_EQ("", CreateRandomString(0));
}

class FakeClockTracker : public RateTracker {
 public:
  uint32_t now = 0;

 protected:
  uint32_t Time() const override { return now; }
};

TEST(RateTrackerTest, MeasuresWholeSecondsAndCarriesTheRest) {
  FakeClockTracker tracker;
  EXPECT_EQ(0u, tracker.units_second());  // starts the clock at 0
  tracker.Update(3500);
  tracker.now = 999;
  EXPECT_EQ(0u, tracker.units_second());
  tracker.now = 3500;
  EXPECT_EQ(1000u, tracker.units_second());
  EXPECT_EQ(3500u, tracker.total_units());
  // 500 units of the half second are carried: 1000 more in the next second.
  tracker.Update(500);
  tracker.now = 4000;
  EXPECT_EQ(1000u, tracker.units_second());
}

}  // namespace
}  // namespace talk_base
