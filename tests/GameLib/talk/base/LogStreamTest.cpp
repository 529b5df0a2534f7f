/*
 * Checks how the process-wide logger spreads lines over registered streams, how a configuration
 * string sets its outputs, and how a logging adapter passes data through to a wrapped stream. A
 * log line is written when the temporary LogMessage dies, so the tests build each one in its own
 * braces and look at the collected text afterwards. Streams are added with their own threshold and
 * stay in shared static state until they are removed or replaced. Replacing destroys them, so
 * streams living on a test's stack must be removed before the fixture's TearDown runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameLib/talk/base/logging.h"
#include "GameLib/talk/base/stream.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// Collects what the log writes and notes its own destruction.
class RecordingStream : public StreamInterface {
 public:
  explicit RecordingStream(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~RecordingStream() override {
    if (destroyed_) *destroyed_ = true;
  }
  StreamState GetState() const override { return STREAM_OPEN; }
  StreamResult Read(void*, size_t, size_t*, int*) override { return STREAM_EOS; }
  StreamResult Write(const void* data, size_t len, size_t* written, int*) override {
    text.append(static_cast<const char*>(data), len);
    if (written) *written = len;
    return STREAM_SUCCESS;
  }
  void Close() override {}
  std::string text;

 private:
  bool* destroyed_;
};

class LogStreamTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Destroys whatever streams are still registered, such as the heap stream the second test
    // leaves behind, and closes the stream output for the next test.
    LogMessage::LogToStream(nullptr, LogMessage::NO_LOGGING);
    LogMessage::LogToDebug(LogMessage::NO_LOGGING);
  }
};

TEST_F(LogStreamTest, StreamsGetTheLinesTheirThresholdReaches) {
  RecordingStream warnings, everything;
  LogMessage::AddLogToStream(&warnings, LS_WARNING);
  LogMessage::AddLogToStream(&everything, LS_SENSITIVE);
  EXPECT_EQ(LS_SENSITIVE, LogMessage::GetMinLogSeverity());
  EXPECT_EQ(LS_WARNING, LogMessage::GetLogToStream(&warnings));
  // Without an argument the call gives the lowest threshold among the registered streams, here
  // LS_SENSITIVE rather than LS_WARNING.
  EXPECT_EQ(LS_SENSITIVE, LogMessage::GetLogToStream());
  { LogMessage("x/f.cc", 1, LS_INFO).stream() << "info"; }
  { LogMessage("x/f.cc", 2, LS_ERROR).stream() << "error"; }
  { LogMessage("x/f.cc", 3, LS_SENSITIVE).stream() << "secret"; }
  // The directory is cut from "x/f.cc", and the info line is left out because it is below
  // LS_WARNING. Info and sensitive lines carry no position prefix, as the next check shows.
  EXPECT_EQ("Error(f.cc:2): error\n", warnings.text);
  EXPECT_EQ("info\nError(f.cc:2): error\nsecret\n", everything.text);

  RecordingStream stranger;
  LogMessage::RemoveLogToStream(&stranger);  // not registered: nothing changes
  EXPECT_EQ(LS_SENSITIVE, LogMessage::GetMinLogSeverity());
  // Both streams are stack objects, so they have to leave the logger here, before they go out of
  // scope.
  LogMessage::RemoveLogToStream(&everything);
  LogMessage::RemoveLogToStream(&warnings);
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetMinLogSeverity());
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetLogToStream());
}

TEST_F(LogStreamTest, LogToStreamDestroysTheRegisteredStreams) {
  bool first_gone = false;
  LogMessage::AddLogToStream(new RecordingStream(&first_gone), LS_INFO);
  RecordingStream* second = new RecordingStream();
  LogMessage::LogToStream(second, LS_ERROR);
  EXPECT_TRUE(first_gone);
  EXPECT_EQ(LS_ERROR, LogMessage::GetLogToStream());
}

TEST_F(LogStreamTest, ConfigureLoggingWords) {
  testsupport::TestHome home;
  const std::string file = home.file("base.log");
  // Words are read from left to right, and an output word takes the severity named last before it:
  // "error debug" gives LS_ERROR to debug, "verbose file" gives LS_VERBOSE to the file.
  LogMessage::ConfigureLogging("error debug verbose file", file.c_str());
  EXPECT_EQ(LS_ERROR, LogMessage::GetLogToDebug());
  EXPECT_EQ(LS_VERBOSE, LogMessage::GetLogToStream());
  { LogMessage("f.cc", 1, LS_VERBOSE).stream() << "to file"; }
  EXPECT_EQ("to file\n", testsupport::readWholeFile(file));

  // With no severity word in front, an output starts at LS_VERBOSE.
  LogMessage::ConfigureLogging("file", file.c_str());
  EXPECT_EQ(LS_VERBOSE, LogMessage::GetLogToStream());
  // Repeated blanks and the unknown word are skipped. The file name may be null here because no
  // "file" word asks for it.
  LogMessage::ConfigureLogging("  tstamp   thread none debug bogus ", nullptr);
  EXPECT_TRUE(LogMessage::thread_flag());
  EXPECT_TRUE(LogMessage::timestamp_flag());
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetLogToDebug());
  LogMessage::ConfigureLogging("info file", "/nonexistent/dir/base.log");
  EXPECT_EQ(LogMessage::NO_LOGGING, LogMessage::GetLogToStream());  // no file, no stream
}

}  // namespace
}  // namespace talk_base

#include "GameLib/talk/base/loggingadapter.h"
#include "GameLib/talk/base/memorystream.h"

namespace talk_base {
namespace {

TEST(LoggingAdapterTest, PassesTransfersThroughAndOwnsTheStream) {
  LoggingAdapter adapter(new MemoryStream(), LS_VERBOSE, "xmpp", true);
  size_t written = 0;
  EXPECT_EQ(STREAM_SUCCESS, adapter.Write("hello", 5, &written, nullptr));
  EXPECT_EQ(5u, written);
  // Reading goes on from the position the write left, so without the rewind the five bytes would
  // not be found.
  ASSERT_TRUE(adapter.SetPosition(0));
  char buffer[8];
  size_t read = 0;
  EXPECT_EQ(STREAM_SUCCESS, adapter.Read(buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ("hello", std::string(buffer, read));
  // All five bytes are consumed, so this read meets the end. It also shows that both the count and
  // error pointers may be null.
  EXPECT_EQ(STREAM_EOS, adapter.Read(buffer, sizeof(buffer), nullptr, nullptr));
  adapter.Close();
}

}  // namespace
}  // namespace talk_base
