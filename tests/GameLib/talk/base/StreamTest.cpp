#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/sslstreamadapter.h"
#include "GameLib/talk/base/stream.h"
#include "GameLib/talk/base/thread.h"
#include "tests/GameLib/talk/base/StreamsTestSupport.h"

namespace talk_base {
namespace {

using testing_streams::DeliverPendingMessages;
using testing_streams::EventRecorder;
using testing_streams::ScriptedStream;

TEST(StreamInterface, ZeroLengthTransfersTouchNothing) {
  ScriptedStream s("abc");
  s.writes_before_error_ = 0;  // any write would fail
  s.read_error_ = 5;           // any read would fail
  char buf[4];
  size_t count = 99;
  EXPECT_EQ(s.WriteAll("x", 0, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 0u);
  count = 99;
  EXPECT_EQ(s.ReadAll(buf, 0, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(s.write_calls_, 0);
}

TEST(StreamInterface, ReadAllAndWriteAllLoopOverShortTransfers) {
  ScriptedStream s("abc");
  s.read_chunk_ = 1;
  char buf[10];
  size_t count = 0;
  EXPECT_EQ(s.ReadAll(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(std::string(buf, 3), "abc");

  ScriptedStream sink;
  sink.write_budget_ = 4;
  EXPECT_EQ(sink.WriteAll("abcdefgh", 8, &count, nullptr), STREAM_BLOCK);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(sink.output_, "abcd");
}

TEST(StreamInterface, ReadLineKeepsCarriageReturns) {
  ScriptedStream s("ab\r\ncd");
  std::string line;
  EXPECT_EQ(s.ReadLine(&line), STREAM_SUCCESS);
  EXPECT_EQ(line, "ab\r");
  EXPECT_EQ(s.ReadLine(&line), STREAM_SUCCESS);
  EXPECT_EQ(line, "cd");
  EXPECT_EQ(s.ReadLine(&line), STREAM_EOS);
  EXPECT_EQ(line, "");

  ScriptedStream blank("\n\n");
  EXPECT_EQ(blank.ReadLine(&line), STREAM_SUCCESS);
  EXPECT_EQ(line, "");
  EXPECT_EQ(blank.ReadLine(&line), STREAM_SUCCESS);
  EXPECT_EQ(blank.ReadLine(&line), STREAM_EOS);
}

TEST(StreamInterface, PostedEventIsEmittedOnceOnTheTargetThread) {
  ScriptedStream s;
  EventRecorder recorder;
  recorder.Listen(&s);
  Thread* here = ThreadManager::CurrentThread();
  ASSERT_NE(here, nullptr);

  // Posted from another thread, emitted here.
  std::thread poster([&] { s.PostEvent(here, STREAM_EVENT_READ | STREAM_EVENT_CLOSE, 42); });
  poster.join();
  EXPECT_TRUE(recorder.seen.empty());
  DeliverPendingMessages();
  ASSERT_EQ(recorder.seen.size(), 1u);
  EXPECT_EQ(recorder.seen[0].stream, &s);
  EXPECT_EQ(recorder.seen[0].events, STREAM_EVENT_READ | STREAM_EVENT_CLOSE);
  EXPECT_EQ(recorder.seen[0].error, 42);

  s.PostEvent(STREAM_EVENT_WRITE, 0);
  DeliverPendingMessages();
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[1].events, STREAM_EVENT_WRITE);

  // Another message id does nothing.
  here->Post(&s, 7, nullptr);
  DeliverPendingMessages();
  EXPECT_EQ(recorder.seen.size(), 2u);
}

TEST(StreamInterface, PendingEventOfADestroyedStreamIsDropped) {
  auto s = std::make_unique<ScriptedStream>();
  s->PostEvent(STREAM_EVENT_READ, 0);
  s.reset();
  DeliverPendingMessages();  // must not reach the freed stream
}

TEST(StreamAdapter, ForwardsCallsAndReEmitsEvents) {
  bool destroyed = false;
  auto* inner = new ScriptedStream("hello", &destroyed);
  inner->seekable_ = true;
  {
    StreamAdapterInterface adapter(inner);
    EventRecorder recorder;
    recorder.Listen(&adapter);
    char buf[8];
    size_t count = 0;
    EXPECT_EQ(adapter.Read(buf, 2, &count, nullptr), STREAM_SUCCESS);
    EXPECT_EQ(std::string(buf, count), "he");
    size_t pos = 0;
    EXPECT_TRUE(adapter.GetPosition(&pos));
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(adapter.GetReadData(&count), nullptr);  // never forwarded

    inner->SignalStreamEvent(inner, STREAM_EVENT_READ, 3);
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].stream, &adapter);
    EXPECT_EQ(recorder.seen[0].error, 3);

    // Detached: no more events, and the stream is the caller's again.
    EXPECT_EQ(adapter.Detach(), inner);
    inner->SignalStreamEvent(inner, STREAM_EVENT_READ, 0);
    EXPECT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(adapter.Detach(), nullptr);

    bool other_destroyed = false;
    adapter.Attach(new ScriptedStream("", &other_destroyed));
    adapter.Attach(inner);  // owned again; the previous one is deleted
    EXPECT_TRUE(other_destroyed);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

TEST(StreamSegment, LimitsAndOffsetsPositions) {
  auto* inner = new ScriptedStream(std::string(1000, 'x'));
  inner->seekable_ = true;
  inner->read_pos_ = 100;
  StreamSegment segment(inner, 5);
  char buf[64];
  size_t count = 0;
  EXPECT_EQ(segment.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(segment.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);

  size_t value = 0;
  EXPECT_TRUE(segment.GetSize(&value));
  EXPECT_EQ(value, 5u);
  EXPECT_FALSE(segment.SetPosition(6));
  EXPECT_TRUE(segment.SetPosition(5));
  EXPECT_EQ(inner->read_pos_, 105u);
  EXPECT_TRUE(segment.SetPosition(2));
  EXPECT_TRUE(segment.GetPosition(&value));
  EXPECT_EQ(value, 2u);
  EXPECT_TRUE(segment.GetAvailable(&value));
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(segment.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 3u);
}

TEST(StreamSegment, UnpositionedStreamStillReads) {
  StreamSegment segment(new ScriptedStream("abcdef"));
  EXPECT_FALSE(segment.SetPosition(0));
  size_t value;
  EXPECT_FALSE(segment.GetPosition(&value));
  char buf[8];
  size_t count = 0;
  EXPECT_EQ(segment.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "abcdef");
}

TEST(NullStream, DiscardsWritesAndFailsReads) {
  NullStream null;
  EXPECT_EQ(null.GetState(), STREAM_OPEN);
  size_t count = 0;
  EXPECT_EQ(null.Write("1234567", 7, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 7u);
  int error = 0;
  char buf[4];
  EXPECT_EQ(null.Read(buf, 4, &count, &error), STREAM_ERROR);
  EXPECT_EQ(error, -1);
}

TEST(StreamTap, CopiesBothDirectionsUntilTheTapFails) {
  auto* inner = new ScriptedStream("abcdef");
  inner->read_chunk_ = 2;
  auto* tap = new ScriptedStream;
  tap->writes_before_error_ = 1;  // the second tap write fails
  StreamTap stream(inner, tap);
  char buf[8];
  size_t count = 0;
  EXPECT_EQ(stream.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(tap->output_, "ab");
  EXPECT_EQ(stream.Read(buf, sizeof(buf), nullptr, nullptr), STREAM_SUCCESS);
  int error = 0;
  EXPECT_EQ(stream.GetTapResult(&error), STREAM_ERROR);
  EXPECT_EQ(error, 77);
  // The main transfer goes on; the tap is not written again.
  EXPECT_EQ(stream.Write("zz", 2, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(inner->output_, "zz");
  EXPECT_EQ(stream.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "ef");
  EXPECT_EQ(tap->write_calls_, 2);
  EXPECT_EQ(tap->output_, "ab");
}

TEST(StreamTap, WritesGoToTheTapAndTapsCanBeSwapped) {
  std::string copy;
  StreamTap stream(new ScriptedStream, new StringStream(copy));
  EXPECT_EQ(stream.WriteAll("hello", 5, nullptr, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(copy, "hello");
  std::unique_ptr<StreamInterface> old(stream.DetachTap());
  EXPECT_EQ(stream.WriteAll("!", 1, nullptr, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(copy, "hello");
  bool destroyed = false;
  stream.AttachTap(new ScriptedStream("", &destroyed));
  stream.AttachTap(new NullStream);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(stream.GetTapResult(nullptr), STREAM_SUCCESS);
}

TEST(StreamReference, LastReferenceDeletesTheStream) {
  bool destroyed = false;
  auto* first = new StreamReference(new ScriptedStream("data", &destroyed));
  StreamReference* second = first->NewReference();
  delete first;
  EXPECT_FALSE(destroyed);
  char buf[4];
  size_t count = 0;
  EXPECT_EQ(second->Read(buf, 4, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "data");
  delete second;
  EXPECT_TRUE(destroyed);
}

TEST(Flow, ResumesAfterTheSinkBlocks) {
  const std::string data = "0123456789abcdefghij";
  ScriptedStream source(data);
  ScriptedStream sink;
  sink.write_budget_ = 3;
  char buffer[8];
  size_t held = 0;
  EXPECT_EQ(Flow(&source, buffer, sizeof(buffer), &sink, &held), STREAM_BLOCK);
  EXPECT_EQ(sink.output_, "012");
  EXPECT_EQ(held, 5u);
  EXPECT_EQ(std::string(buffer, held), "34567");  // moved to the front

  sink.write_budget_ = static_cast<size_t>(-1);
  EXPECT_EQ(Flow(&source, buffer, sizeof(buffer), &sink, &held), STREAM_SUCCESS);
  EXPECT_EQ(held, 0u);
  EXPECT_EQ(sink.output_, data);
}

TEST(Flow, ResumesAfterTheSourceBlocks) {
  ScriptedStream source("abc");
  source.block_at_end_ = true;
  ScriptedStream sink;
  char buffer[8];
  size_t held = 0;
  EXPECT_EQ(Flow(&source, buffer, sizeof(buffer), &sink, &held), STREAM_BLOCK);
  EXPECT_EQ(held, 3u);  // kept for the next call
  EXPECT_EQ(sink.output_, "");
  source.input_ += "def";
  source.block_at_end_ = false;
  EXPECT_EQ(Flow(&source, buffer, sizeof(buffer), &sink, &held), STREAM_SUCCESS);
  EXPECT_EQ(sink.output_, "abcdef");

  ScriptedStream failing("x");
  failing.read_error_ = 9;
  EXPECT_EQ(Flow(&failing, buffer, sizeof(buffer), &sink, nullptr), STREAM_ERROR);
}

TEST(SSLStreamAdapter, CreateGivesNothing) {
  ScriptedStream s;
  EXPECT_EQ(SSLStreamAdapter::Create(&s), nullptr);
}

}  // namespace
}  // namespace talk_base
