/*
 * Checks that a failed TIVOKA_CHECK_OR_RETURN logs one error line and leaves its function, with or
 * without a value, and that a passing check stays silent. The helpers keep the line of their check
 * in checkLine, from which failureAt builds the expected text.
 */
#include "platform/Check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/SystemLog.h"

namespace {

int checkLine = 0;

int doubledPositive(int value) {
  // The + 1 names the check directly below, so the two lines must stay adjacent.
  checkLine = __LINE__ + 1;
  TIVOKA_CHECK_OR_RETURN(value > 0, -1);
  return 2 * value;
}

void countPositive(int value, int* counted) {
  checkLine = __LINE__ + 1;
  TIVOKA_CHECK_OR_RETURN(value > 0 && counted);
  ++*counted;
}

std::string failureAt(int line, const char* condition) {
  return std::string(__FILE__) + ":" + std::to_string(line) + ": check failed: " + condition;
}

TEST(CheckTest, AFailedCheckLogsWhereAndWhatOnceAndReturnsTheValue) {
  plat::RecordingSystemLog log;
  EXPECT_EQ(doubledPositive(0), -1);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].priority, plat::LOG_PRIO_ERROR);
  EXPECT_EQ(lines[0].text, failureAt(checkLine, "value > 0"));

  log.clear();
  int counted = 0;
  countPositive(-3, &counted);
  countPositive(2, nullptr);
  EXPECT_EQ(counted, 0);
  lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Both failures come from the same check, so the one checkLine fits both.
  for (const plat::SystemLogLine& line : lines) EXPECT_EQ(line.text, failureAt(checkLine, "value > 0 && counted"));
}

TEST(CheckTest, APassingCheckLogsNothingAndGoesOn) {
  plat::RecordingSystemLog log;
  EXPECT_EQ(doubledPositive(4), 8);
  int counted = 0;
  countPositive(1, &counted);
  EXPECT_EQ(counted, 1);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
