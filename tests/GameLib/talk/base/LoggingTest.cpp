/*
 * Checks the text the logger sends to the platform log, together with the helpers that turn
 * severities, file paths and error codes into words. A recording system log stands in for the
 * platform and keeps priority, tag and text of each line. Tests open the debug output with
 * LogToDebug, let a LogMessage die in its own braces, and then read the recorded lines. The
 * thresholds are process-wide, so the fixture closes them again after each test.
 */
#include "GameLib/talk/base/logging.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/SystemLog.h"

namespace talk_base {
namespace {

// Puts the process-wide thresholds back after each test.
class LoggingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    LogMessage::LogToDebug(LogMessage::NO_LOGGING);
    LogMessage::LogContext(LS_WARNING);
  }
  // A new recorder comes with each test's fixture object, so a test begins with no lines from the
  // one before.
  plat::RecordingSystemLog system_log_;
};

TEST_F(LoggingTest, NothingIsWrittenWithTheStartValues) {
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetMinLogSeverity());
  // With no output open, even an error must leave the recorder empty.
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetLogToDebug());
  { LogMessage(__FILE__, __LINE__, LS_ERROR).stream() << "hidden"; }
  EXPECT_TRUE(system_log_.lines().empty());
}

TEST_F(LoggingTest, LinesCarryPositionPrefixAndErrorContext) {
  LogMessage::LogToDebug(LS_VERBOSE);
  EXPECT_EQ(LS_VERBOSE, LogMessage::GetMinLogSeverity());
  { LogMessage("src/net/socket.cc", 42, LS_WARNING, ERRCTX_ERRNO, ENOENT).stream() << "open"; }
  { LogMessage("src/net/socket.cc", 43, LS_INFO).stream() << "plain"; }
  { LogMessage("a\\b.cc", 7, LS_ERROR, static_cast<LogErrorContext>(2), 255).stream() << "x"; }
  auto lines = system_log_.lines();
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(plat::LOG_PRIO_WARN, lines[0].priority);
  EXPECT_EQ(kLogTag, lines[0].tag);
  // The error context follows the message as " : ", the code in eight hex digits and the system's
  // text for it. ENOENT is 2, hence 0x00000002.
  EXPECT_EQ(std::string("Warning(socket.cc:42): open : [0x00000002] ") + std::strerror(ENOENT) +
                "\n",
            lines[0].text);
  EXPECT_EQ(plat::LOG_PRIO_INFO, lines[1].priority);
  // Info lines go out without severity and position, unlike warnings and errors.
  EXPECT_EQ("plain\n", lines[1].text);
  // The context value 2 has no text lookup, so just the hex code appears. The backslash also
  // counts as a path separator, which leaves "b.cc".
  EXPECT_EQ("Error(b.cc:7): x : [0x000000ff]\n", lines[2].text);
}

TEST_F(LoggingTest, LongLinesGoOutInNumberedPieces) {
  LogMessage::LogToDebug(LS_VERBOSE);
  // A piece holds at most 964 characters besides its prefix. A line of 963 goes out whole; from
  // 964 on, pieces are numbered, even when there is one. 1928 is exactly 2 * 964, and one
  // character more needs a third piece.
  const struct {
    size_t length;  // line length including the line feed
    std::vector<std::string> prefixes;
  } kCases[] = {
      {963, {""}},
      {964, {"[1/1] "}},
      {1928, {"[1/2] ", "[2/2] "}},
      {1929, {"[1/3] ", "[2/3] ", "[3/3] "}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    system_log_.clear();
    // The logger adds the line feed, so the text is one character shorter than the case's length.
    std::string text(c.length - 1, 'a');
    { LogMessage(__FILE__, __LINE__, LS_VERBOSE).stream() << text; }
    auto lines = system_log_.lines();
    ASSERT_EQ(c.prefixes.size(), lines.size());
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(0u, lines[i].text.find(c.prefixes[i]));
      // Cutting off the prefix leaves the raw piece. Joined again, the pieces must give the full
      // line, so a lost, repeated or reordered character is noticed.
      std::string piece = lines[i].text.substr(c.prefixes[i].size());
      EXPECT_LE(piece.size(), 964u);
      joined += piece;
    }
    EXPECT_EQ(text + "\n", joined);
  }
}

TEST_F(LoggingTest, SensitiveLinesNeverReachThePlatformLog) {
  LogMessage::LogToDebug(LS_SENSITIVE);
  { LogMessage(__FILE__, __LINE__, LS_SENSITIVE).stream() << "password=hunter2"; }
  auto lines = system_log_.lines();
  ASSERT_EQ(1u, lines.size());
  // The whole line is replaced by a fixed word, without a line feed, whatever the threshold
  // allows.
  EXPECT_EQ("SENSITIVE", lines[0].text);
  EXPECT_EQ(plat::LOG_PRIO_INFO, lines[0].priority);
}

TEST(LoggingLabelsTest, DescribeAndLabels) {
  EXPECT_STREQ("Sensitive", LogMessage::Describe(LS_SENSITIVE));
  EXPECT_STREQ("Error", LogMessage::Describe(LS_ERROR));
  // A severity outside the known names yields a placeholder rather than null.
  EXPECT_STREQ("<unknown>", LogMessage::Describe(static_cast<LoggingSeverity>(9)));
  // Either kind of slash ends a directory, and the last one of any kind decides where the name
  // starts.
  EXPECT_STREQ("c.cc", LogMessage::DescribeFile("a\\b/c.cc"));
  EXPECT_STREQ("c.cc", LogMessage::DescribeFile("a/b\\c.cc"));
  EXPECT_STREQ("plain", LogMessage::DescribeFile("plain"));
  // LASTLABEL closes the table. The lookup gets no length, so a table without it would be read
  // past its end.
  const ConstantLabel kTable[] = {KLABEL(EINTR), KLABEL(EAGAIN), LASTLABEL};
  EXPECT_STREQ("EAGAIN", FindLabel(EAGAIN, kTable));
  EXPECT_EQ(nullptr, FindLabel(255, kTable));
  // Code 0 is answered before the table is used, so it works with a null table too. Codes without
  // a label fall back to eight hex digits.
  EXPECT_EQ("No error", ErrorName(0, kTable));
  EXPECT_EQ("No error", ErrorName(0, nullptr));
  EXPECT_EQ("EINTR", ErrorName(EINTR, kTable));
  EXPECT_EQ("0x000000ff", ErrorName(255, kTable));
  EXPECT_EQ("0x000000ff", ErrorName(255, nullptr));
}

TEST(LoggingLabelsTest, ParseLogSeverity) {
  EXPECT_EQ(LS_SENSITIVE, LogMessage::ParseLogSeverity("LS_SENSITIVE"));
  EXPECT_EQ(LS_WARNING, LogMessage::ParseLogSeverity("LS_WARNING"));
  // Text that is not an LS_ name is read as a number from its leading digits, so "12abc" gives 12.
  // With no digits at all, as in "warning", the result is NO_LOGGING.
  EXPECT_EQ(7, LogMessage::ParseLogSeverity("7"));
  EXPECT_EQ(12, LogMessage::ParseLogSeverity("12abc"));
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::ParseLogSeverity("warning"));
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::ParseLogSeverity(""));
}

TEST(LoggingLabelsTest, FatalAndBreakEndTheProcess) {
  // EXPECT_DEATH runs the call in a child process, so the test itself lives on. The empty pattern
  // accepts whatever the child prints.
  EXPECT_DEATH(Fatal(__FILE__, __LINE__, "bad %d", 1), "");
  EXPECT_DEATH(Break(), "");
  LogAssert("f", __FILE__, __LINE__, "x");  // does nothing
  LogMultilineState state;
  LogMultiline(LS_ERROR, "label", true, "data", 4, true, &state);
}

}  // namespace
}  // namespace talk_base
