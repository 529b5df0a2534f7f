#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

#include "GameLib/talk/base/fifobuffer.h"
#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/thread.h"
#include "tests/GameLib/talk/base/StreamsTestSupport.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

using testing_streams::DeliverPendingMessages;
using testing_streams::EventRecorder;

std::string ReadEverything(StreamInterface* stream) {
  std::string out;
  char buf[64];
  size_t count = 0;
  while (stream->Read(buf, sizeof(buf), &count, nullptr) == STREAM_SUCCESS) {
    out.append(buf, count);
  }
  return out;
}

TEST(FileStream, ReadsWritesAndPositions) {
  testsupport::TestHome home;
  FileStream file;
  char buf[16];
  size_t count = 0;
  EXPECT_EQ(file.GetState(), STREAM_CLOSED);
  EXPECT_EQ(file.Read(buf, 1, &count, nullptr), STREAM_EOS);
  EXPECT_EQ(file.Write("x", 1, &count, nullptr), STREAM_EOS);
  EXPECT_FALSE(file.GetSize(&count));
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(file.Open(home.file("missing/f"), "rb"));

  ASSERT_TRUE(file.OpenShare(home.file("f"), "w+b", 12345));
  EXPECT_EQ(file.GetState(), STREAM_OPEN);
  EXPECT_EQ(file.WriteAll("hello world", 11, &count, nullptr), STREAM_SUCCESS);
  EXPECT_TRUE(file.Flush());
  size_t value = 0;
  EXPECT_TRUE(file.GetSize(&value));
  EXPECT_EQ(value, 11u);
  EXPECT_TRUE(file.SetPosition(6));
  EXPECT_TRUE(file.GetAvailable(&value));
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(file.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "world");
  EXPECT_EQ(file.Read(buf, 0, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(file.Read(buf, 10, &count, nullptr), STREAM_EOS);
  EXPECT_TRUE(file.DisableBuffering());
  file.Close();
  EXPECT_EQ(file.GetState(), STREAM_CLOSED);
  EXPECT_TRUE(FileStream::GetSize(home.file("f"), &value));
  EXPECT_EQ(value, 11u);

  // A file opened for reading refuses writes with the system's error.
  ASSERT_TRUE(file.Open(home.file("f"), "rb"));
  int error = 0;
  EXPECT_EQ(file.Write("x", 1, &count, &error), STREAM_ERROR);
  EXPECT_NE(error, 0);
}

TEST(FileStream, LockIsExclusive) {
  testsupport::TestHome home;
  FileStream a, b;
  ASSERT_TRUE(a.Open(home.file("lock"), "wb"));
  ASSERT_TRUE(b.Open(home.file("lock"), "rb"));
  EXPECT_TRUE(a.TryLock());
  EXPECT_FALSE(b.TryLock());
  EXPECT_TRUE(a.Unlock());
  EXPECT_TRUE(b.TryLock());
  FileStream closed;
  EXPECT_FALSE(closed.TryLock());
}

TEST(POpenStream, RunsAFixedArgumentVector) {
  POpenStream stream;
  // The argument reaches the program as one word: no shell reads it.
  ASSERT_TRUE(stream.Open(std::vector<std::string>{"printf", "%s|", "a b; echo injected"}, "r"));
  EXPECT_EQ(ReadEverything(&stream), "a b; echo injected|");
  stream.Close();
  EXPECT_TRUE(WIFEXITED(stream.GetWaitStatus()));
  EXPECT_EQ(WEXITSTATUS(stream.GetWaitStatus()), 0);

  // A single text is a program name, never a command line.
  EXPECT_FALSE(stream.Open("echo injected", "r"));
  EXPECT_FALSE(stream.Open(std::vector<std::string>{}, "r"));
  ASSERT_TRUE(stream.Open("false", "r"));
  EXPECT_EQ(ReadEverything(&stream), "");
  stream.Close();
  EXPECT_EQ(WEXITSTATUS(stream.GetWaitStatus()), 1);
}

TEST(POpenStream, WritesToTheProgramsInput) {
  testsupport::TestHome home;
  {
    POpenStream stream;
    ASSERT_TRUE(stream.Open(std::vector<std::string>{"tee", home.file("out")}, "w"));
    EXPECT_EQ(stream.WriteAll("piped", 5, nullptr, nullptr), STREAM_SUCCESS);
  }  // destruction closes the pipe and waits for the program
  EXPECT_EQ(testsupport::readWholeFile(home.file("out")), "piped");
}

TEST(MemoryStream, GrowsInSteps) {
  MemoryStream stream;
  EXPECT_EQ(stream.GetState(), STREAM_OPEN);
  size_t count = 0;
  EXPECT_EQ(stream.Write("0123456789", 10, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 10u);
  size_t value = 0;
  EXPECT_TRUE(stream.GetSize(&value));
  EXPECT_EQ(value, 10u);

  // Fill to 256, then a 300-byte write at a full buffer grows it to 768.
  std::string filler(246, 'f');
  EXPECT_EQ(stream.Write(filler.data(), filler.size(), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 246u);
  std::string big(300, 'b');
  EXPECT_EQ(stream.Write(big.data(), big.size(), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 300u);
  EXPECT_TRUE(stream.ReserveSize(768));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(stream.GetBuffer()) % 16, 0u);
  // Capacity is exactly 768 now: 212 more fit, then a write grows again.
  std::string rest(222, 'r');
  EXPECT_EQ(stream.Write(rest.data(), rest.size(), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 212u);
  rest.resize(212);

  EXPECT_TRUE(stream.SetPosition(0));
  std::string all = ReadEverything(&stream);
  EXPECT_EQ(all, "0123456789" + filler + big + rest);
}

TEST(MemoryStream, AReservationThatWouldWrapIsRefused) {
  MemoryStream stream("abc");
  for (size_t size : {SIZE_MAX, SIZE_MAX - 1, SIZE_MAX - 15}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(stream.ReserveSize(size));
  }
  // The stream is as it was and still grows by writes.
  size_t count = 0;
  EXPECT_TRUE(stream.SetPosition(3));
  EXPECT_EQ(stream.Write("def", 3, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(stream.GetBuffer(), 6), "abcdef");
}

TEST(MemoryStream, FromTextAndPositions) {
  MemoryStream stream("abc");
  size_t value = 0;
  EXPECT_TRUE(stream.GetSize(&value));
  EXPECT_EQ(value, 3u);
  char buf[8];
  size_t count = 0;
  EXPECT_EQ(stream.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "abc");
  EXPECT_EQ(stream.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
  EXPECT_TRUE(stream.SetPosition(3));
  EXPECT_FALSE(stream.SetPosition(4));
  EXPECT_TRUE(stream.SetPosition(1));
  EXPECT_TRUE(stream.GetAvailable(&value));
  EXPECT_EQ(value, 2u);
  // Overwriting in the middle keeps the length.
  EXPECT_EQ(stream.Write("X", 1, &count, nullptr), STREAM_SUCCESS);
  EXPECT_TRUE(stream.GetSize(&value));
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(std::string(stream.GetBuffer(), 3), "aXc");
}

TEST(ExternalMemoryStream, NeverGrows) {
  char memory[4];
  ExternalMemoryStream stream(memory, sizeof(memory));
  EXPECT_TRUE(stream.SetPosition(0));
  size_t count = 0;
  EXPECT_EQ(stream.Write("abcdef", 6, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(std::string(memory, 4), "abcd");
  EXPECT_EQ(stream.Write("ef", 2, &count, nullptr), STREAM_EOS);
  EXPECT_TRUE(stream.ReserveSize(4));
  EXPECT_FALSE(stream.ReserveSize(5));
}

TEST(StringStream, ReadsAndAppends) {
  const std::string fixed = "text";
  StringStream reader(fixed);
  int error = 0;
  size_t count = 0;
  EXPECT_EQ(reader.Write("x", 1, &count, &error), STREAM_ERROR);
  EXPECT_EQ(error, -1);
  EXPECT_FALSE(reader.ReserveSize(10));
  EXPECT_EQ(ReadEverything(&reader), "text");
  char buf[4];
  EXPECT_EQ(reader.Read(buf, 4, &count, nullptr), STREAM_EOS);
  EXPECT_FALSE(reader.SetPosition(5));
  EXPECT_TRUE(reader.SetPosition(2));
  size_t value = 0;
  EXPECT_TRUE(reader.GetAvailable(&value));
  EXPECT_EQ(value, 2u);

  std::string target = "ab";
  StringStream writer(target);
  EXPECT_TRUE(writer.ReserveSize(100));
  EXPECT_TRUE(writer.SetPosition(0));
  EXPECT_EQ(writer.Write("cd", 2, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(target, "abcd");  // appended whatever the position
  EXPECT_EQ(ReadEverything(&writer), "abcd");
}

class FifoBufferTest : public testing::Test {
 protected:
  void SetUp() override { DeliverPendingMessages(); }
  std::vector<int> TakeEvents() {
    DeliverPendingMessages();
    std::vector<int> events;
    for (const auto& e : recorder_.seen) events.push_back(e.events);
    recorder_.seen.clear();
    return events;
  }
  EventRecorder recorder_;
};

TEST_F(FifoBufferTest, WrapsAndAnnouncesEachTransitionOnce) {
  FifoBuffer fifo(8);
  recorder_.Listen(&fifo);
  size_t count = 0;
  EXPECT_EQ(fifo.Write("01234567", 8, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(count, 8u);
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_READ});
  EXPECT_EQ(fifo.Write("x", 1, &count, nullptr), STREAM_BLOCK);

  char buf[16];
  EXPECT_EQ(fifo.Read(buf, 3, &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, 3), "012");
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_WRITE});
  EXPECT_EQ(fifo.Read(buf, 0, &count, nullptr), STREAM_SUCCESS);
  EXPECT_TRUE(TakeEvents().empty());

  EXPECT_EQ(fifo.Write("abcde", 5, &count, nullptr), STREAM_SUCCESS);  // wraps
  EXPECT_EQ(count, 3u);  // as much as there is room for
  EXPECT_TRUE(TakeEvents().empty());  // was not empty
  size_t buffered = 0;
  EXPECT_TRUE(fifo.GetBuffered(&buffered));
  EXPECT_EQ(buffered, 8u);
  EXPECT_EQ(fifo.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "34567abc");
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_WRITE});
  EXPECT_EQ(fifo.Read(buf, sizeof(buf), &count, nullptr), STREAM_BLOCK);
}

TEST_F(FifoBufferTest, EventsAreEmittedOnTheCreatingThread) {
  FifoBuffer fifo(4);
  recorder_.Listen(&fifo);
  std::thread writer([&] { fifo.Write("ab", 2, nullptr, nullptr); });
  writer.join();
  EXPECT_TRUE(recorder_.seen.empty());  // nothing emitted on the writer
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_READ});
}

TEST_F(FifoBufferTest, CloseLetsReadersDrain) {
  FifoBuffer fifo(8);
  size_t count = 0;
  fifo.Write("xy", 2, &count, nullptr);
  fifo.Close();
  EXPECT_EQ(fifo.GetState(), STREAM_CLOSED);
  EXPECT_EQ(fifo.Write("z", 1, &count, nullptr), STREAM_EOS);
  EXPECT_EQ(fifo.GetWriteBuffer(&count), nullptr);
  char buf[8];
  EXPECT_EQ(fifo.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "xy");
  EXPECT_EQ(fifo.Read(buf, sizeof(buf), &count, nullptr), STREAM_EOS);
}

TEST_F(FifoBufferTest, SetCapacityKeepsTheOrder) {
  FifoBuffer fifo(8);
  size_t count = 0;
  char buf[16];
  fifo.Write("012345", 6, &count, nullptr);
  fifo.Read(buf, 5, &count, nullptr);
  fifo.Write("abcdef", 6, &count, nullptr);  // data now wraps: "5abcdef"
  EXPECT_FALSE(fifo.SetCapacity(6));
  EXPECT_TRUE(fifo.SetCapacity(10));
  size_t readable = 0;
  const void* data = fifo.GetReadData(&readable);
  EXPECT_EQ(std::string(static_cast<const char*>(data), readable), "5abcdef");
  EXPECT_EQ(fifo.Read(buf, sizeof(buf), &count, nullptr), STREAM_SUCCESS);
  EXPECT_EQ(std::string(buf, count), "5abcdef");
}

TEST_F(FifoBufferTest, DirectBufferAccess) {
  FifoBuffer fifo(8);
  recorder_.Listen(&fifo);
  size_t count = 0;
  char buf[8];
  fifo.Write("01234", 5, &count, nullptr);
  fifo.Read(buf, 5, &count, nullptr);  // empty, read position 5
  TakeEvents();

  size_t room = 0;
  char* out = static_cast<char*>(fifo.GetWriteBuffer(&room));
  EXPECT_EQ(room, 8u);  // back to the start: the whole capacity
  memcpy(out, "ABCDEFGH", 8);
  fifo.ConsumeWriteBuffer(8);
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_READ});
  EXPECT_NE(fifo.GetWriteBuffer(&room), nullptr);
  EXPECT_EQ(room, 0u);

  size_t readable = 0;
  const char* in = static_cast<const char*>(fifo.GetReadData(&readable));
  EXPECT_EQ(std::string(in, readable), "ABCDEFGH");
  fifo.ConsumeReadData(6);
  EXPECT_EQ(TakeEvents(), std::vector<int>{STREAM_EVENT_WRITE});
  out = static_cast<char*>(fifo.GetWriteBuffer(&room));
  EXPECT_EQ(room, 6u);
  memcpy(out, "ij", 2);
  fifo.ConsumeWriteBuffer(2);
  // Wrapped data is offered up to the end of the buffer first.
  in = static_cast<const char*>(fifo.GetReadData(&readable));
  EXPECT_EQ(std::string(in, readable), "GH");
  fifo.ConsumeReadData(2);
  in = static_cast<const char*>(fifo.GetReadData(&readable));
  EXPECT_EQ(std::string(in, readable), "ij");
}

}  // namespace
}  // namespace talk_base
