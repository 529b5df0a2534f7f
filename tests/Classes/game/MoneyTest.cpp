#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Classes/game/Money.h"

namespace {

constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

// The three readings of one text, side by side.
TEST(MoneyTest, OneParserReadsByThreeRules) {
  const struct {
    std::string text;
    std::optional<int64_t> whole;    // read: the whole text a number, else none
    std::optional<int64_t> leading;  // parse: atoi's way, none on overflow
    int64_t clamped;                 // parseClamped
  } cases[] = {
      {"600", 600, 600, 600},
      {"-5", -5, -5, -5},
      {"+7", 7, 7, 7},
      {"5000000000", 5000000000LL, 5000000000LL, 5000000000LL},
      {"9223372036854775807", kMost, kMost, kMost},
      // The smallest 64-bit number has no magnitude a formatter could write:
      // it is read as digits that do not fit, and clamps to the amount
      // above it.
      {"-9223372036854775808", std::nullopt, std::nullopt, kLeast + 1},
      {"-9223372036854775807", kLeast + 1, kLeast + 1, kLeast + 1},
      {"-1", -1, -1, -1},
      {"0", 0, 0, 0},
      {"12abc", std::nullopt, 12, 12},
      {"1.5", std::nullopt, 1, 1},
      {" 42", std::nullopt, 42, 42},
      {"chips", std::nullopt, 0, 0},
      {"", std::nullopt, 0, 0},
      {"-", std::nullopt, 0, 0},
      {"99999999999999999999", std::nullopt, std::nullopt, kMost},
      {"-99999999999999999999", std::nullopt, std::nullopt, kLeast + 1},
      {"-9223372036854775808x", std::nullopt, std::nullopt, kLeast + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<money::Amount> whole = money::read(c.text);
    EXPECT_EQ(whole ? std::optional<int64_t>(whole->value()) : std::nullopt, c.whole);
    EXPECT_EQ(money::parse(c.text), c.leading);
    EXPECT_EQ(money::parseClamped(c.text), c.clamped);
  }
  EXPECT_TRUE(money::isWholeNumber("99999999999999999999")) << "the form, whatever the size";
  EXPECT_FALSE(money::isWholeNumber("+"));
}

TEST(MoneyTest, WhyATextIsNoAmount) {
  const struct {
    std::string text;
    std::optional<std::string> why;
  } cases[] = {
      {"100", std::nullopt},
      {"-9223372036854775807", std::nullopt},
      {"9223372036854775807", std::nullopt},
      {"-9223372036854775808", "outside -9223372036854775807 to 9223372036854775807"},
      {"9223372036854775808", "not a whole amount within 64 bits"},
      {"12abc", "not a whole amount within 64 bits"},
      {"", "not a whole amount within 64 bits"},
      {" 5", "not a whole amount within 64 bits"},
  };
  for (const auto& c : cases) EXPECT_EQ(money::whyNotAnAmount(c.text), c.why) << c.text;
}

TEST(MoneyTest, AmountArithmeticRefusesToWrap) {
  const money::Amount most(kMost);
  EXPECT_FALSE(most.plus(1));
  EXPECT_EQ(most.minus(1)->value(), kMost - 1);
  EXPECT_FALSE(money::Amount(kLeast).minus(1));
  // Nor does it reach the smallest 64-bit number, which is no amount.
  EXPECT_FALSE(money::Amount(kLeast + 1).minus(1));
  EXPECT_FALSE(money::Amount(-kMost).plus(-1));
  EXPECT_FALSE(money::Amount(kLeast / 2).times(2));
  EXPECT_FALSE(money::subtract(-1, kMost));
  EXPECT_EQ(money::Amount(kMost).times(-1)->value(), kLeast + 1);
  EXPECT_EQ(money::nearestAmount(kLeast), kLeast + 1);
  EXPECT_EQ(money::nearestAmount(-1), -1);
  EXPECT_FALSE(money::Amount(kMost / 2 + 1).times(2));
  EXPECT_EQ(money::Amount(1500).times(3)->text(), "4500");
  EXPECT_TRUE(money::Amount(1) < money::Amount(2));
}

}  // namespace
