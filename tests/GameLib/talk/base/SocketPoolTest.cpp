#include "GameLib/talk/base/socketpool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/socketstream.h"
#include "GameLib/talk/base/thread.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

class EventLog : public sigslot::has_slots<> {
 public:
  explicit EventLog(StreamInterface* stream) { stream->SignalStreamEvent.connect(this, &EventLog::OnEvent); }
  std::vector<int> events;

 private:
  void OnEvent(StreamInterface*, int events_, int) { events.push_back(events_); }
};

TEST(SocketStreamTest, ReadsBlockThenDataThenEndOfStream) {
  PhysicalSocketServer ss;
  int port = 0;
  int listener = RawListen(AF_INET, &port);
  ASSERT_GE(listener, 0);
  AsyncSocket* socket = ss.CreateAsyncSocket(SOCK_STREAM);
  socket->Connect(SocketAddress("127.0.0.1", port, false));
  SocketStream stream(socket);
  EventLog log(&stream);
  EXPECT_EQ(STREAM_OPENING, stream.GetState());
  int peer = RawAccept(listener);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return !log.events.empty(); }));
  EXPECT_EQ(STREAM_EVENT_OPEN | STREAM_EVENT_READ | STREAM_EVENT_WRITE, log.events[0]);
  EXPECT_EQ(STREAM_OPEN, stream.GetState());

  char buffer[16];
  size_t read = 0;
  EXPECT_EQ(STREAM_BLOCK, stream.Read(buffer, sizeof(buffer), &read, nullptr));
  size_t written = 0;
  EXPECT_EQ(STREAM_SUCCESS, stream.Write("ping", 4, &written, nullptr));
  EXPECT_EQ(4u, written);
  EXPECT_EQ("ping", RawRecvExactly(peer, 4));

  RawSendAll(peer, "hi", 2);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return log.events.size() > 1; }));
  ASSERT_EQ(STREAM_SUCCESS, stream.Read(buffer, sizeof(buffer), &read, nullptr));
  EXPECT_EQ("hi", std::string(buffer, read));
  // The socket server reports the peer's end as a close event.
  ::close(peer);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return log.events.back() == STREAM_EVENT_CLOSE; }));
  EXPECT_EQ(STREAM_CLOSED, stream.GetState());
  ::close(listener);
}

// A socket whose reads give what the test says.
class ScriptedRecvSocket : public AsyncSocketAdapter {
 public:
  ScriptedRecvSocket(AsyncSocket* socket, int result, int error)
      : AsyncSocketAdapter(socket), result_(result), error_(error) {}
  int Recv(void*, size_t) override { return result_; }
  int GetError() const override { return error_; }

 private:
  int result_;
  int error_;
};

TEST(SocketStreamTest, ReadResultsMapToStreamResults) {
  PhysicalSocketServer ss;
  struct Case {
    int result;
    int error;
    StreamResult expected;
  } cases[] = {{0, 0, STREAM_EOS}, {-1, EWOULDBLOCK, STREAM_BLOCK}, {-1, EINPROGRESS, STREAM_BLOCK},
               {-1, ECONNRESET, STREAM_ERROR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    SocketStream stream(new ScriptedRecvSocket(ss.CreateAsyncSocket(SOCK_STREAM), c.result, c.error));
    char buffer[4];
    int error = 0;
    EXPECT_EQ(c.expected, stream.Read(buffer, sizeof(buffer), nullptr, &error));
    if (c.expected == STREAM_ERROR) {
      EXPECT_EQ(c.error, error);
    }
  }
}

TEST(SocketStreamTest, DetachGivesTheSocketBack) {
  SocketStream empty(nullptr);
  EXPECT_EQ(nullptr, empty.Detach());
  EXPECT_EQ(STREAM_CLOSED, empty.GetState());

  PhysicalSocketServer ss;
  AsyncSocket* socket = ss.CreateAsyncSocket(SOCK_STREAM);
  SocketStream stream(socket);
  AsyncSocket* back = stream.Detach();
  EXPECT_EQ(socket, back);
  EXPECT_EQ(nullptr, stream.Detach());
  delete back;
}

TEST(ReuseSocketPoolTest, SameAddressReusesOpenStreamOtherAddressReconnects) {
  PhysicalSocketServer ss;
  int port_a = 0, port_b = 0;
  int listener_a = RawListen(AF_INET, &port_a);
  int listener_b = RawListen(AF_INET, &port_b);
  SocketAddress a("127.0.0.1", port_a, false), b("127.0.0.1", port_b, false);
  ReuseSocketPool pool(&ss);

  int error = -2;
  StreamInterface* first = pool.RequestConnectedStream(a, &error);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(0, error);
  int peer_a = RawAccept(listener_a);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return first->GetState() == STREAM_OPEN; }));
  pool.ReturnConnectedStream(first);
  PumpBriefly(&ss);
  EXPECT_EQ(first, pool.RequestConnectedStream(a, &error));
  EXPECT_EQ(STREAM_OPEN, first->GetState());
  pool.ReturnConnectedStream(first);

  StreamInterface* other = pool.RequestConnectedStream(b, &error);
  EXPECT_EQ(first, other);
  EXPECT_EQ(STREAM_OPENING, other->GetState());
  int peer_b = RawAccept(listener_b);
  ASSERT_TRUE(PumpUntil(&ss, [&] { return other->GetState() == STREAM_OPEN; }));
  ::close(peer_a);
  ::close(peer_b);
  ::close(listener_a);
  ::close(listener_b);
}

TEST(ReuseSocketPoolTest, RefusedConnectIsReported) {
  PhysicalSocketServer ss;
  ReuseSocketPool pool(&ss);
  int error = 0;
  StreamInterface* stream = pool.RequestConnectedStream(SocketAddress("127.0.0.1", ClosedPort(), false), &error);
  // A loopback refusal may be immediate or come as a close event.
  if (!stream) {
    EXPECT_NE(0, error);
  } else {
    ASSERT_TRUE(PumpUntil(&ss, [&] { return stream->GetState() == STREAM_CLOSED; }));
  }
}

// A stream whose state the test sets, telling when it dies.
class FakeStream : public StreamInterface {
 public:
  explicit FakeStream(bool* deleted = nullptr) : deleted_(deleted) {}
  ~FakeStream() override {
    if (deleted_) *deleted_ = true;
  }
  StreamState GetState() const override { return state; }
  StreamResult Read(void*, size_t, size_t*, int*) override { return STREAM_BLOCK; }
  StreamResult Write(const void*, size_t, size_t*, int*) override { return STREAM_BLOCK; }
  void Close() override { state = STREAM_CLOSED; }
  StreamState state = STREAM_OPEN;

 private:
  bool* deleted_;
};

class FakePool : public StreamPool {
 public:
  ~FakePool() override {
    for (auto* stream : returned) delete stream;
  }
  StreamInterface* RequestConnectedStream(const SocketAddress& remote, int* error) override {
    requested.push_back(remote);
    if (error) *error = 0;
    return new FakeStream();
  }
  void ReturnConnectedStream(StreamInterface* stream) override { returned.push_back(stream); }
  std::vector<SocketAddress> requested;
  std::vector<StreamInterface*> returned;
};

TEST(StreamCacheTest, IdleOpenStreamIsReusedPerAddress) {
  FakePool underlying;
  SocketAddress a("127.0.0.1", 1000, false), b("127.0.0.1", 2000, false);
  {
    StreamCache cache(&underlying);
    StreamInterface* first = cache.RequestConnectedStream(a, nullptr);
    cache.ReturnConnectedStream(first);
    int error = -1;
    EXPECT_EQ(first, cache.RequestConnectedStream(a, &error));
    EXPECT_EQ(0, error);
    StreamInterface* second = cache.RequestConnectedStream(b, nullptr);
    EXPECT_NE(first, second);
    ASSERT_EQ(2u, underlying.requested.size());
    EXPECT_EQ(b, underlying.requested[1]);

    // A closed stream goes back to the underlying pool when returned...
    static_cast<FakeStream*>(second)->state = STREAM_CLOSED;
    cache.ReturnConnectedStream(second);
    ASSERT_EQ(1u, underlying.returned.size());
    EXPECT_EQ(second, underlying.returned[0]);

    // ...and so does an idle one when it closes while cached.
    cache.ReturnConnectedStream(first);
    first->SignalStreamEvent(first, STREAM_EVENT_READ, 0);
    EXPECT_EQ(1u, underlying.returned.size());
    first->SignalStreamEvent(first, STREAM_EVENT_CLOSE, 0);
    ASSERT_EQ(2u, underlying.returned.size());
    EXPECT_EQ(first, underlying.returned[1]);
    cache.RequestConnectedStream(a, nullptr);  // active at destruction
  }
  EXPECT_EQ(3u, underlying.requested.size());
}

TEST(LoggingPoolAdapterTest, WrapsLentStreamsAndRecyclesTheAdapters) {
  FakePool underlying;
  SocketAddress a("127.0.0.1", 1000, false);
  LoggingPoolAdapter logging(&underlying, LS_VERBOSE, "pool", false);
  StreamInterface* lent = logging.RequestConnectedStream(a, nullptr);
  ASSERT_NE(nullptr, lent);
  EXPECT_EQ(STREAM_OPEN, lent->GetState());
  logging.ReturnConnectedStream(lent);
  ASSERT_EQ(1u, underlying.returned.size());
  EXPECT_NE(lent, underlying.returned[0]);  // the inner stream goes back

  // The adapter is used again around the next stream.
  StreamInterface* again = logging.RequestConnectedStream(a, nullptr);
  EXPECT_EQ(lent, again);
  logging.ReturnConnectedStream(again);
  EXPECT_EQ(2u, underlying.returned.size());
}

TEST(NewSocketPoolTest, ReturnedStreamIsDisposedOnTheThreadQueue) {
  PhysicalSocketServer ss;
  NewSocketPool pool(&ss);
  int port = 0;
  int listener = RawListen(AF_INET, &port);
  int error = -1;
  StreamInterface* stream = pool.RequestConnectedStream(SocketAddress("127.0.0.1", port, false), &error);
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(0, error);
  pool.ReturnConnectedStream(stream);

  bool deleted = false;
  pool.ReturnConnectedStream(new FakeStream(&deleted));
  EXPECT_FALSE(deleted);
  Thread::Current()->ProcessMessages(0);
  EXPECT_TRUE(deleted);
  ::close(listener);
}

TEST(SocketAddressPairTest, OrderAndEquality) {
  SocketAddress a("127.0.0.1", 1, false), b("127.0.0.1", 2, false);
  SocketAddressPair ab(a, b), ba(b, a), ab2(a, b);
  EXPECT_TRUE(ab == ab2);
  EXPECT_FALSE(ab == ba);
  EXPECT_TRUE(ab < ba);
  EXPECT_FALSE(ba < ab);
  EXPECT_EQ(ab.Hash(), ab2.Hash());
}

}  // namespace
}  // namespace talk_base
