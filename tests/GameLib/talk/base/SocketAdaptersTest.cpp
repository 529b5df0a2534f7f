#include "GameLib/talk/base/socketadapters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

using Strings = std::vector<std::string>;

class AdapterTest : public testing::Test {
 protected:
  void SetUp() override {
    listener_ = RawListen(AF_INET, &port_);
    ASSERT_GE(listener_, 0);
  }
  void TearDown() override {
    if (peer_ >= 0) ::close(peer_);
    ::close(listener_);
  }
  SocketAddress ServerAddress() const { return SocketAddress(IPAddress(INADDR_LOOPBACK), port_); }

  PhysicalSocketServer ss_;
  int listener_ = -1;
  int port_ = 0;
  int peer_ = -1;
};

// A socket whose destruction the test can observe.
class CountedSocket : public SocketDispatcher {
 public:
  CountedSocket(PhysicalSocketServer* ss, bool* destroyed) : SocketDispatcher(ss), destroyed_(destroyed) {}
  ~CountedSocket() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

TEST_F(AdapterTest, ForwardingAdapterPassesEveryEventAsItself) {
  bool destroyed = false;
  auto* raw = new CountedSocket(&ss_, &destroyed);
  ASSERT_TRUE(raw->Create(AF_INET, SOCK_STREAM));
  {
    AsyncSocketAdapter adapter(raw);
    SocketRecorder events(&adapter);
    ASSERT_EQ(adapter.Connect(ServerAddress()), 0);
    EXPECT_EQ(adapter.GetState(), Socket::CONN_CONNECTING);
    peer_ = RawAccept(listener_);
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("write"); }));
    RawSendAll(peer_, "abc", 3);
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("read"); }));
    char buf[8];
    EXPECT_EQ(adapter.Recv(buf, sizeof(buf)), 3);
    EXPECT_EQ(adapter.Send("xy", 2), 2);
    EXPECT_EQ(RawRecvExactly(peer_, 2), "xy");
    ::close(peer_);
    peer_ = -1;
    ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("close:0"); }));
    EXPECT_EQ(events.events, (Strings{"connect", "write", "read", "close:0"}));
    for (AsyncSocket* sender : events.senders) EXPECT_EQ(sender, &adapter);
    EXPECT_EQ(adapter.GetLocalAddress(), raw->GetLocalAddress());
    adapter.SetError(77);
    EXPECT_EQ(raw->GetError(), 77);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);  // the adapter owns what it wraps
}

TEST_F(AdapterTest, PseudoTlsClientWaitsForTheWholeServerHello) {
  AsyncSSLSocket client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(&client);
  ASSERT_EQ(client.Connect(ServerAddress()), 0);
  char buf[32];
  EXPECT_EQ(client.Send("early", 5), -1);  // still handshaking
  EXPECT_EQ(client.GetError(), EWOULDBLOCK);
  EXPECT_EQ(client.Recv(buf, sizeof(buf)), -1);
  EXPECT_EQ(client.GetError(), EWOULDBLOCK);

  peer_ = RawAccept(listener_);
  ASSERT_TRUE(PumpUntilReadable(&ss_, peer_));
  std::string hello = RawRecvExactly(peer_, sizeof(kSslClientHello));
  ASSERT_EQ(hello, std::string(reinterpret_cast<const char*>(kSslClientHello), sizeof(kSslClientHello)));
  EXPECT_FALSE(events.Saw("connect"));  // the wrapped connect is not reported

  // The server hello split across reads, the second part followed by data.
  RawSendAll(peer_, kSslServerHello, 40);
  PumpBriefly(&ss_);
  EXPECT_FALSE(events.Saw("connect"));
  std::string rest(reinterpret_cast<const char*>(kSslServerHello) + 40, sizeof(kSslServerHello) - 40);
  rest += "data";
  RawSendAll(peer_, rest.data(), rest.size());
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("read"); }));
  // Write readiness of the wrapped socket passes through; among the rest,
  // connect comes first and the data follows at once.
  Strings others;
  for (const std::string& e : events.events)
    if (e != "write") others.push_back(e);
  EXPECT_EQ(others, (Strings{"connect", "read"}));
  EXPECT_EQ(client.Recv(buf, sizeof(buf)), 4);
  EXPECT_EQ(std::string(buf, 4), "data");
  EXPECT_EQ(client.Send("plain", 5), 5);
  EXPECT_EQ(RawRecvExactly(peer_, 5), "plain");
}

TEST_F(AdapterTest, PseudoTlsClientClosesOnWrongServerHello) {
  AsyncSSLSocket client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  SocketRecorder events(&client);
  ASSERT_EQ(client.Connect(ServerAddress()), 0);
  peer_ = RawAccept(listener_);
  ASSERT_TRUE(PumpUntilReadable(&ss_, peer_));
  RawRecvExactly(peer_, sizeof(kSslClientHello));
  std::string wrong(sizeof(kSslServerHello), 'x');
  RawSendAll(peer_, wrong.data(), wrong.size());
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return events.Saw("close:0"); }));
  EXPECT_FALSE(events.Saw("connect"));
  EXPECT_EQ(client.GetState(), Socket::CONN_CLOSED);
}

TEST_F(AdapterTest, PseudoTlsServerAnswersSplitHelloAndKeepsTrailingBytes) {
  AsyncSocket* listening = ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM);
  std::unique_ptr<AsyncSocket> listener(listening);
  ASSERT_EQ(listener->Bind(SocketAddress(IPAddress(INADDR_LOOPBACK), 0)), 0);
  ASSERT_EQ(listener->Listen(1), 0);
  int client = RawConnect(AF_INET, listener->GetLocalAddress().port());
  ASSERT_GE(client, 0);
  std::unique_ptr<AsyncSocket> accepted;
  ASSERT_TRUE(PumpUntil(&ss_, [&] {
    accepted.reset(listener->Accept(nullptr));
    return accepted != nullptr;
  }));
  AsyncSSLServerSocket server(accepted.release());
  SocketRecorder events(&server);

  RawSendAll(client, kSslClientHello, 30);
  PumpBriefly(&ss_);
  std::string rest(reinterpret_cast<const char*>(kSslClientHello) + 30, sizeof(kSslClientHello) - 30);
  rest += "0123456789";
  RawSendAll(client, rest.data(), rest.size());
  ASSERT_TRUE(PumpUntilReadable(&ss_, client));
  std::string answer = RawRecvExactly(client, sizeof(kSslServerHello));
  EXPECT_EQ(answer, std::string(reinterpret_cast<const char*>(kSslServerHello), sizeof(kSslServerHello)));
  // The handshake itself raises nothing on the server side.
  EXPECT_FALSE(events.Saw("connect"));
  EXPECT_FALSE(events.Saw("read"));

  // Ten bytes buffered, a four-byte space: four now, six kept in front.
  char buf[16];
  EXPECT_EQ(server.Recv(buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(server.Recv(buf, sizeof(buf)), 6);
  EXPECT_EQ(std::string(buf, 6), "456789");
  ::close(client);
}

}  // namespace
}  // namespace talk_base
