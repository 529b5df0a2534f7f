/*
 * Checks that a logging socket adapter hands sends, receives and close to the socket it wraps, and
 * that it raises the inner socket's events under its own address. The test drives the fake inner
 * socket directly and watches the adapter from outside through a recorder.
 */
#include "GameLib/talk/base/loggingsocketadapter.h"

#include <gtest/gtest.h>

#include "tests/GameLib/talk/base/FakeSocket.h"

namespace talk_base {
namespace {

class SignalRecorder : public sigslot::has_slots<> {
 public:
  void OnConnect(AsyncSocket* s) { connected = s; }
  void OnClose(AsyncSocket* s, int err) {
    closed = s;
    error = err;
  }
  AsyncSocket* connected = nullptr;
  AsyncSocket* closed = nullptr;
  int error = 0;
};

TEST(LoggingSocketAdapterTest, ForwardsTransfersAndRaisesSignalsAsItself) {
  testsupport::FakeSocket* inner = new testsupport::FakeSocket();
  LoggingSocketAdapter adapter(inner, LS_VERBOSE, "xmpp", true);
  SignalRecorder recorder;
  adapter.SignalConnectEvent.connect(&recorder, &SignalRecorder::OnConnect);
  adapter.SignalCloseEvent.connect(&recorder, &SignalRecorder::OnClose);

  EXPECT_EQ(5, adapter.Send("hello", 5));
  EXPECT_EQ("hello", inner->sent);
  // The fake hands this entry to the next Recv. Once it is used up, the second Recv below gets -1,
  // which the adapter passes on unchanged.
  inner->datagrams.push_back({SocketAddress(), "reply"});
  char buffer[8];
  EXPECT_EQ(5, adapter.Recv(buffer, sizeof(buffer)));
  EXPECT_EQ("reply", std::string(buffer, 5));
  EXPECT_EQ(-1, adapter.Recv(buffer, sizeof(buffer)));

  // The inner socket names itself as the source. Listeners must see the adapter instead, since
  // that is the object they connected to.
  inner->SignalConnectEvent(inner);
  EXPECT_EQ(&adapter, recorder.connected);
  inner->SignalCloseEvent(inner, 104);
  EXPECT_EQ(&adapter, recorder.closed);
  EXPECT_EQ(104, recorder.error);
  EXPECT_EQ(0, adapter.Close());
  EXPECT_EQ(1, inner->closes);
}

}  // namespace
}  // namespace talk_base
