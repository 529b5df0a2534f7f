#include <gtest/gtest.h>

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/socketadapters.h"
#include "tests/GameLib/talk/base/FakeSocket.h"
#include "tests/GameLib/talk/base/ProxyTestSupport.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

using testsupport::FakeSocket;

// Write readiness is passed through during the handshake too; these tests
// follow the other events.
std::vector<std::string> WithoutWrites(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events) {
    if (e != "write") out.push_back(e);
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char kDigestChallenge[] = "Proxy-Authenticate: Digest realm=\"proxy\", nonce=\"n0nce\", qop=\"auth\"\r\n";

// --- HTTP CONNECT over loopback ------------------------------------------------------

class HttpsProxySocketTest : public testing::Test {
 protected:
  // An HTTP proxy socket towards dest through the peer.
  AsyncHttpsProxySocket* Open(const ScriptedStreamPeer& peer, const std::string& user, const std::string& pass) {
    AsyncSocket* raw = ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM);
    socket_.reset(new AsyncHttpsProxySocket(raw, "proxy-test/1", peer.address(), user, Secret(pass)));
    recorder_.reset(new SocketRecorder(socket_.get()));
    return socket_.get();
  }

  bool PumpUntilEvent() {
    return PumpUntil(&ss_, [this] { return !WithoutWrites(recorder_->events).empty(); });
  }

  std::string Recv(AsyncSocket* socket, size_t n) { return RecvAtLeast(&ss_, socket, n); }

  PhysicalSocketServer ss_;
  std::unique_ptr<AsyncHttpsProxySocket> socket_;
  std::unique_ptr<SocketRecorder> recorder_;
};

TEST_F(HttpsProxySocketTest, TunnelOpensAfterOkAndKeepsBytesThatFollowTheHeaders) {
  ScriptedStreamPeer peer([](int, const std::string& pending) {
    PeerAnswer answer;
    if (pending == "ping") {
      answer.ready = true;
      answer.reply = "pong";
    } else if (HasHttpHead(pending)) {
      answer.ready = true;
      answer.reply = "HTTP/1.1 200 Connection established\r\nX-Extra: 1\r\n\r\nhello";
    }
    return answer;
  });
  AsyncHttpsProxySocket* socket = Open(peer, "", "");
  ASSERT_EQ(0, socket->Connect(SocketAddress("tunnel.test", 443, false)));
  EXPECT_EQ(Socket::CONN_CONNECTING, socket->GetState());

  ASSERT_TRUE(PumpUntilEvent());
  // The bytes after the headers are announced with a read right after the connect.
  EXPECT_EQ((std::vector<std::string>{"connect", "read"}), WithoutWrites(recorder_->events));
  EXPECT_EQ(Socket::CONN_CONNECTED, socket->GetState());
  EXPECT_EQ("tunnel.test:443", socket->GetRemoteAddress().ToString());

  ASSERT_EQ(1u, peer.requests().size());
  EXPECT_EQ(
      "CONNECT tunnel.test:443 HTTP/1.0\r\n"
      "User-Agent: proxy-test/1\r\n"
      "Host: tunnel.test\r\n"
      "Content-Length: 0\r\n"
      "Proxy-Connection: Keep-Alive\r\n"
      "\r\n",
      peer.requests()[0]);

  EXPECT_EQ("hello", Recv(socket, 5));
  ASSERT_EQ(4, socket->Send("ping", 4));
  EXPECT_EQ("pong", Recv(socket, 4));
}

TEST_F(HttpsProxySocketTest, ChallengeOnKeptConnectionIsAnsweredOnTheSameConnection) {
  ScriptedStreamPeer peer([](int, const std::string& pending) {
    PeerAnswer answer;
    if (!HasHttpHead(pending)) return answer;
    answer.ready = true;
    if (!Contains(pending, "Proxy-Authorization:")) {
      answer.reply = std::string("HTTP/1.0 407 Proxy Authentication Required\r\n") + kDigestChallenge +
                     "Proxy-Connection: Keep-Alive\r\nContent-Length: 10\r\n\r\n0123456789";
    } else {
      answer.reply = "HTTP/1.0 200 OK\r\n\r\n";
    }
    return answer;
  });
  AsyncHttpsProxySocket* socket = Open(peer, "alice", "s3cret-pass");
  ASSERT_EQ(0, socket->Connect(SocketAddress("tunnel.test", 5222, false)));

  ASSERT_TRUE(PumpUntilEvent());
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
  EXPECT_EQ(1, peer.connections());
  std::vector<std::string> requests = peer.requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_FALSE(Contains(requests[0], "Proxy-Authorization:"));
  EXPECT_TRUE(Contains(requests[1], "\r\nProxy-Authorization: Digest username=\"alice\""));
  EXPECT_TRUE(Contains(requests[1], "uri=\"/\""));
  // The body of the 407 was skipped, not read as the next status line.
  EXPECT_EQ(0u, requests[1].find("CONNECT tunnel.test:5222 HTTP/1.0\r\n"));
  EXPECT_FALSE(Contains(requests[1], "s3cret-pass"));
}

// The proxy's body length is read like C does (base 0): hex and octal count.
TEST_F(HttpsProxySocketTest, ChallengeBodyLengthIsReadInAnyCBase) {
  const struct {
    const char* length;
    size_t bytes;
  } cases[] = {{"16", 16}, {"0x10", 16}, {"010", 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ScriptedStreamPeer peer([&c](int, const std::string& pending) {
      PeerAnswer answer;
      if (!HasHttpHead(pending)) return answer;
      answer.ready = true;
      if (!Contains(pending, "Proxy-Authorization:")) {
        answer.reply = std::string("HTTP/1.0 407 Proxy Authentication Required\r\n") + kDigestChallenge +
                       "Proxy-Connection: Keep-Alive\r\nContent-Length: " + c.length + "\r\n\r\n" +
                       std::string(c.bytes, 'b');
      } else {
        answer.reply = "HTTP/1.0 200 OK\r\n\r\n";
      }
      return answer;
    });
    AsyncHttpsProxySocket* socket = Open(peer, "alice", "pw");
    ASSERT_EQ(0, socket->Connect(SocketAddress("tunnel.test", 443, false)));
    ASSERT_TRUE(PumpUntilEvent());
    EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
    EXPECT_EQ(1, peer.connections());
  }
}

TEST_F(HttpsProxySocketTest, ChallengeOnClosingConnectionIsAnsweredOnAFreshOne) {
  ScriptedStreamPeer peer([](int connection, const std::string& pending) {
    PeerAnswer answer;
    if (!HasHttpHead(pending)) return answer;
    answer.ready = true;
    if (connection == 0) {
      answer.reply = std::string("HTTP/1.0 407 Proxy Authentication Required\r\n") + kDigestChallenge + "\r\n";
      answer.close = true;
    } else {
      answer.reply = "HTTP/1.0 200 OK\r\n\r\n";
    }
    return answer;
  });
  AsyncHttpsProxySocket* socket = Open(peer, "alice", "pw");
  ASSERT_EQ(0, socket->Connect(SocketAddress("tunnel.test", 443, false)));

  ASSERT_TRUE(PumpUntilEvent());
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
  EXPECT_EQ(2, peer.connections());
  ASSERT_EQ(2u, peer.requests().size());
  EXPECT_TRUE(Contains(peer.requests()[1], "Proxy-Authorization: Digest "));
}

struct HttpFailureCase {
  const char* name;
  const char* user;
  std::string reply;
  int error;
};

TEST_F(HttpsProxySocketTest, FailuresCloseWithTheirError) {
  const HttpFailureCase cases[] = {
      {"challenge without credentials", "",
       std::string("HTTP/1.0 407 Proxy Authentication Required\r\n") + kDigestChallenge + "\r\n", EACCES},
      // Basic would put the password in the clear on this plain connection.
      {"basic only on plain connection", "alice",
       "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", 0},
      {"other status", "", "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", 0},
      {"malformed status line", "", "SOCKS? no\r\n\r\n", 0},
  };
  for (const HttpFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reply = c.reply;
    ScriptedStreamPeer peer([reply](int, const std::string& pending) {
      PeerAnswer answer;
      answer.ready = HasHttpHead(pending);
      answer.reply = reply;
      return answer;
    });
    AsyncHttpsProxySocket* socket = Open(peer, c.user, "pw");
    ASSERT_EQ(0, socket->Connect(SocketAddress("tunnel.test", 443, false)));
    ASSERT_TRUE(PumpUntilEvent());
    EXPECT_EQ(std::vector<std::string>{"close:" + std::to_string(c.error)}, WithoutWrites(recorder_->events));
    EXPECT_EQ(c.error, socket->GetError());
    EXPECT_EQ(Socket::CONN_CLOSED, socket->GetState());
    EXPECT_EQ(1u, peer.requests().size());
  }
}

TEST_F(HttpsProxySocketTest, PlainHttpDestinationUsesTheProxyWithoutConnect) {
  ScriptedStreamPeer peer([](int, const std::string& pending) {
    PeerAnswer answer;
    answer.ready = HasHttpHead(pending);
    answer.reply = "HTTP/1.0 204 No Content\r\n\r\n";
    return answer;
  });
  AsyncHttpsProxySocket* socket = Open(peer, "", "");
  ASSERT_EQ(0, socket->Connect(SocketAddress("www.plain.test", 80, false)));
  ASSERT_TRUE(PumpUntilEvent());
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
  EXPECT_EQ(Socket::CONN_CONNECTED, socket->GetState());

  const std::string get = "GET http://www.plain.test/ HTTP/1.0\r\n\r\n";
  ASSERT_EQ(static_cast<int>(get.size()), socket->Send(get.data(), get.size()));
  EXPECT_EQ("HTTP/1.0 204 No Content\r\n\r\n", Recv(socket, 27));
  ASSERT_EQ(1u, peer.received().size());
  EXPECT_EQ(get, peer.received()[0]);  // nothing was sent before the user's request
}

TEST_F(HttpsProxySocketTest, ForcedConnectTunnelsEvenToPort80) {
  ScriptedStreamPeer peer([](int, const std::string& pending) {
    PeerAnswer answer;
    answer.ready = HasHttpHead(pending);
    answer.reply = "HTTP/1.0 200 OK\r\n\r\n";
    return answer;
  });
  AsyncHttpsProxySocket* socket = Open(peer, "", "");
  socket->SetForceConnect(true);
  ASSERT_EQ(0, socket->Connect(SocketAddress("www.plain.test", 80, false)));
  ASSERT_TRUE(PumpUntilEvent());
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
  ASSERT_EQ(1u, peer.requests().size());
  EXPECT_EQ(0u, peer.requests()[0].find("CONNECT www.plain.test:80 HTTP/1.0\r\n"));
}

// A proxy connection that cannot be opened again.
class OneConnectSocket : public FakeSocket {
 public:
  int Connect(const SocketAddress& addr) override {
    if (connects > 0) {
      error = ENETUNREACH;
      return -1;
    }
    return FakeSocket::Connect(addr);
  }
};

TEST(HttpsProxyReconnectTest, FailedReconnectAfterAChallengeIsReported) {
  auto* fake = new OneConnectSocket();
  AsyncHttpsProxySocket socket(fake, "proxy-test/1", SocketAddress("127.0.0.1", 3128, false), "alice", Secret("pw"));
  SocketRecorder recorder(&socket);
  ASSERT_EQ(0, socket.Connect(SocketAddress("tunnel.test", 443, false)));
  fake->SignalConnectEvent(fake);
  ASSERT_TRUE(Contains(fake->sent, "CONNECT tunnel.test:443 HTTP/1.0\r\n"));

  // No keep-alive: the client closes and opens a new connection for the answer.
  fake->datagrams.emplace_back(SocketAddress(),
                               std::string("HTTP/1.0 407 Proxy Authentication Required\r\n") + kDigestChallenge + "\r\n");
  fake->SignalReadEvent(fake);
  EXPECT_EQ(std::vector<std::string>{"close:" + std::to_string(ENETUNREACH)}, WithoutWrites(recorder.events));
  EXPECT_EQ(Socket::CONN_CLOSED, socket.GetState());
}

// --- SOCKS 5 client, driven by hand ------------------------------------------------------

class SocksClientTest : public testing::Test {
 protected:
  void Open(const std::string& user, const std::string& pass, const SocketAddress& dest) {
    fake_ = new FakeSocket();
    socket_.reset(new AsyncSocksProxySocket(fake_, SocketAddress("127.0.0.1", 1080, false), user, Secret(pass)));
    recorder_.reset(new SocketRecorder(socket_.get()));
    ASSERT_EQ(0, socket_->Connect(dest));
    fake_->SignalConnectEvent(fake_);
  }

  // One read of the proxy's bytes.
  void Feed(const std::string& bytes) {
    fake_->datagrams.emplace_back(SocketAddress(), bytes);
    fake_->SignalReadEvent(fake_);
  }

  std::string TakeSent() {
    std::string out = fake_->sent;
    fake_->sent.clear();
    return out;
  }

  FakeSocket* fake_ = nullptr;
  std::unique_ptr<AsyncSocksProxySocket> socket_;
  std::unique_ptr<SocketRecorder> recorder_;
};

TEST_F(SocksClientTest, ReplySplitOverTwoReadsCompletesAfterTheSecond) {
  Open("", "", SocketAddress("dest.test", 5222, false));
  EXPECT_EQ(Bytes({5, 1, 0}), TakeSent());
  EXPECT_EQ(SocketAddress("127.0.0.1", 1080, false), fake_->remote);

  Feed(Bytes({5, 0}));
  EXPECT_EQ(Bytes({5, 1, 0, 3, 9}) + "dest.test" + Bytes({0x14, 0x66}), TakeSent());

  Feed(Bytes({5, 0, 0, 1, 127, 0}));
  EXPECT_TRUE(recorder_->events.empty());
  EXPECT_EQ(Socket::CONN_CONNECTING, socket_->GetState());

  Feed(Bytes({0, 1, 0x1f, 0x90}));
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
  EXPECT_EQ(Socket::CONN_CONNECTED, socket_->GetState());
  EXPECT_EQ("dest.test:5222", socket_->GetRemoteAddress().ToString());
}

TEST_F(SocksClientTest, TunnelDataInTheReplyReadIsReadableAfterConnect) {
  Open("", "", SocketAddress(0x0A010203, 443));
  TakeSent();
  Feed(Bytes({5, 0}));
  EXPECT_EQ(Bytes({5, 1, 0, 1, 10, 1, 2, 3, 0x01, 0xbb}), TakeSent());

  std::string got;
  recorder_->on_read = [&](AsyncSocket* s) {
    char buffer[64];
    int n = s->Recv(buffer, sizeof(buffer));
    if (n > 0) got.assign(buffer, static_cast<size_t>(n));
  };
  // A domain-name bound address, then the first tunnel bytes.
  Feed(Bytes({5, 0, 0, 3, 4}) + "host" + Bytes({0, 80}) + "tunnel-data");
  EXPECT_EQ((std::vector<std::string>{"connect", "read"}), WithoutWrites(recorder_->events));
  EXPECT_EQ("tunnel-data", got);
}

TEST_F(SocksClientTest, CredentialsAreOfferedAndSent) {
  Open("alice", "pw", SocketAddress(0x7F000001, 8080));
  EXPECT_EQ(Bytes({5, 2, 0, 2}), TakeSent());
  Feed(Bytes({5, 2}));
  EXPECT_EQ(Bytes({1, 5}) + "alice" + Bytes({2}) + "pw", TakeSent());
  Feed(Bytes({1, 0}));
  EXPECT_EQ(Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1f, 0x90}), TakeSent());
  Feed(Bytes({5, 0, 0, 4}) + std::string(16, '\0') + Bytes({0, 1}));
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder_->events));
}

struct SocksFailureCase {
  const char* name;
  const char* user;
  std::vector<std::string> replies;
  int error;
};

TEST_F(SocksClientTest, FailuresCloseAndLeaveAccessDeniedOnTheSocket) {
  const SocksFailureCase cases[] = {
      {"wrong version", "", {Bytes({4, 0})}, 0},
      {"no acceptable method", "", {Bytes({5, 0xff})}, 0},
      {"credentials refused", "alice", {Bytes({5, 2}), Bytes({1, 1})}, EACCES},
      {"connect refused", "", {Bytes({5, 0}), Bytes({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}, 0},
      {"unknown address type", "", {Bytes({5, 0}), Bytes({5, 0, 0, 7, 0, 0})}, 0},
  };
  for (const SocksFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.user, "pw", SocketAddress(0x7F000001, 8080));
    for (const std::string& reply : c.replies) Feed(reply);
    EXPECT_EQ(std::vector<std::string>{"close:" + std::to_string(c.error)}, WithoutWrites(recorder_->events));
    EXPECT_EQ(EACCES, socket_->GetError());
    EXPECT_EQ(Socket::CONN_CLOSED, socket_->GetState());
    EXPECT_GE(fake_->closes, 1);
  }
}

// --- SOCKS 5 server, driven by hand ------------------------------------------------------

class SocksServerTest : public testing::Test, public sigslot::has_slots<> {
 protected:
  SocksServerTest() : fake_(new FakeSocket()), server_(fake_), recorder_(&server_) {
    server_.SignalConnectRequest.connect(this, &SocksServerTest::OnConnectRequest);
  }

  void Feed(const std::string& bytes) {
    fake_->datagrams.emplace_back(SocketAddress(), bytes);
    fake_->SignalReadEvent(fake_);
  }

  std::string TakeSent() {
    std::string out = fake_->sent;
    fake_->sent.clear();
    return out;
  }

  void OnConnectRequest(AsyncProxyServerSocket*, const SocketAddress& addr) { requested_.push_back(addr); }

  FakeSocket* fake_;
  AsyncSocksProxyServerSocket server_;
  SocketRecorder recorder_;
  std::vector<SocketAddress> requested_;
};

TEST_F(SocksServerTest, FirstOfferedMethodIsTakenAndTheConnectRequestRead) {
  Feed(Bytes({5, 2, 0, 2}));
  EXPECT_EQ(Bytes({5, 0}), TakeSent());
  Feed(Bytes({5, 1, 0, 1, 127, 0, 0, 1, 0x1f, 0x90}));
  ASSERT_EQ(1u, requested_.size());
  EXPECT_EQ(SocketAddress(0x7F000001, 8080), requested_[0]);

  server_.SendConnectResult(0, SocketAddress(0x7F000001, 4000));
  EXPECT_EQ(Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x0f, 0xa0}), TakeSent());
  // Only one answer per request.
  server_.SendConnectResult(1, SocketAddress(0x7F000001, 4000));
  EXPECT_EQ("", TakeSent());
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(SocksServerTest, InstalledCheckDemandsCredentials) {
  std::vector<std::string> seen;
  server_.SetCredentialCheck([&](const std::string& user, const std::string& pass) {
    seen.push_back(user + "/" + pass);
    return user == "alice" && pass == "pw";
  });
  Feed(Bytes({5, 2, 0, 2}));
  EXPECT_EQ(Bytes({5, 2}), TakeSent());
  Feed(Bytes({1, 5}) + "alice" + Bytes({2}) + "pw");
  EXPECT_EQ(Bytes({1, 0}), TakeSent());
  Feed(Bytes({5, 1, 0, 1, 10, 0, 0, 1, 0, 80}));
  ASSERT_EQ(1u, requested_.size());
  server_.SendConnectResult(111, SocketAddress());
  EXPECT_EQ(Bytes({5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), TakeSent());
  EXPECT_EQ(std::vector<std::string>{"alice/pw"}, seen);
}

TEST_F(SocksServerTest, ClientWithoutCredentialsIsNotServedWhenTheyAreChecked) {
  server_.SetCredentialCheck([](const std::string&, const std::string&) { return true; });
  Feed(Bytes({5, 1, 0}));
  EXPECT_EQ(Bytes({5, 0xff}), TakeSent());
  Feed(Bytes({5, 1, 0, 1, 1, 2, 3, 4, 0, 80}));
  EXPECT_TRUE(requested_.empty());
  EXPECT_EQ("", TakeSent());
}

TEST_F(SocksServerTest, RefusalsAndShortRequestsFail) {
  struct Case {
    const char* name;
    bool check;
    std::vector<std::string> input;
    std::string last_reply;
  };
  const Case cases[] = {
      {"short hello", false, {Bytes({5, 2, 0})}, ""},
      {"wrong version", false, {Bytes({4, 1, 0})}, ""},
      {"wrong password", true, {Bytes({5, 1, 2}), Bytes({1, 5}) + "alice" + Bytes({1}) + "x"}, Bytes({1, 1})},
      {"short connect", false, {Bytes({5, 1, 0}), Bytes({5, 1, 0, 1, 1, 2})}, ""},
      {"bind command", false, {Bytes({5, 1, 0}), Bytes({5, 2, 0, 1, 1, 2, 3, 4, 0, 80})}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocket* fake = new FakeSocket();
    AsyncSocksProxyServerSocket server(fake);
    SocketRecorder recorder(&server);
    if (c.check) server.SetCredentialCheck([](const std::string& u, const std::string& p) { return u == "alice" && p == "pw"; });
    std::vector<SocketAddress> requested;
    for (const std::string& bytes : c.input) {
      fake->sent.clear();
      fake->datagrams.emplace_back(SocketAddress(), bytes);
      fake->SignalReadEvent(fake);
    }
    EXPECT_EQ(c.last_reply, fake->sent);
    EXPECT_EQ(std::vector<std::string>{"close:0"}, WithoutWrites(recorder.events));
    EXPECT_EQ(EACCES, server.GetError());
  }
}

// --- SOCKS 5 client and server over loopback ------------------------------------------------

class SocksLoopbackTest : public testing::Test, public sigslot::has_slots<> {
 public:
  void OnAccept(AsyncSocket* listener) {
    AsyncSocket* accepted = listener->Accept(nullptr);
    if (!accepted) return;
    server_.reset(new AsyncSocksProxyServerSocket(accepted));
    server_->SetCredentialCheck([](const std::string& u, const std::string& p) { return u == "bob" && p == "pw"; });
    server_->SignalConnectRequest.connect(this, &SocksLoopbackTest::OnConnectRequest);
  }

  void OnConnectRequest(AsyncProxyServerSocket* server, const SocketAddress& addr) {
    requested_ = addr;
    server->SendConnectResult(0, SocketAddress(0x7F000001, 9));
  }

 protected:

  std::string RecvSome(AsyncSocket* socket, size_t n) { return RecvAtLeast(&ss_, socket, n); }

  PhysicalSocketServer ss_;
  std::unique_ptr<AsyncSocksProxyServerSocket> server_;
  SocketAddress requested_;
};

TEST_F(SocksLoopbackTest, ClientAndServerOpenATunnelWithCredentials) {
  std::unique_ptr<AsyncSocket> listener(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM));
  ASSERT_EQ(0, listener->Bind(SocketAddress("127.0.0.1", 0, false)));
  ASSERT_EQ(0, listener->Listen(5));
  listener->SignalReadEvent.connect(static_cast<SocksLoopbackTest*>(this), &SocksLoopbackTest::OnAccept);

  AsyncSocksProxySocket client(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM), listener->GetLocalAddress(), "bob",
                               Secret("pw"));
  SocketRecorder recorder(&client);
  ASSERT_EQ(0, client.Connect(SocketAddress(0x0A000001, 5222)));
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return !WithoutWrites(recorder.events).empty(); }));
  EXPECT_EQ(std::vector<std::string>{"connect"}, WithoutWrites(recorder.events));
  EXPECT_EQ(SocketAddress(0x0A000001, 5222), requested_);

  ASSERT_EQ(5, client.Send("hello", 5));
  EXPECT_EQ("hello", RecvSome(server_.get(), 5));
  ASSERT_EQ(5, server_->Send("world", 5));
  EXPECT_EQ("world", RecvSome(&client, 5));
}

}  // namespace
}  // namespace talk_base
