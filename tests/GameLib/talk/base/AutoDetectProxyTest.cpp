#include "GameLib/talk/base/autodetectproxy.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "GameLib/talk/base/loggingsocketadapter.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/proxydetect.h"
#include "GameLib/talk/base/socketadapters.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/sslsocketfactory.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/timeutils.h"
#include "tests/GameLib/talk/base/ProxyTestSupport.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

// Lets a test wake the worker after moving the driven clock, so that a
// time-out that became due is seen at once.
class NudgedDetector : public AutoDetectProxy {
 public:
  explicit NudgedDetector(const std::string& agent) : AutoDetectProxy(agent) {}
  void Nudge() { worker()->Post(&noop_); }

 private:
  struct Noop : MessageHandler {
    void OnMessage(Message*) override {}
  } noop_;
};

// The browser profile lives in a fake home; the current thread runs on ss_.
class ProxyDetectionTest : public testing::Test, public sigslot::has_slots<> {
 public:
  void OnWorkDone(SignalThread*) { ++done_; }

 protected:
  ProxyDetectionTest() : thread_(Thread::Current()) { thread_->set_socketserver(&ss_); }
  ~ProxyDetectionTest() override { thread_->set_socketserver(nullptr); }

  void WriteProfile(const std::string& prefs) { home_.WriteProfile(prefs); }

  // A proxy of a kind the settings do not name, on the peer's port.
  void UnknownProxyAt(int port) {
    WriteProfile(
        "user_pref(\"network.proxy.type\", 1);\n"
        "user_pref(\"network.proxy.share_proxy_settings\", true);\n"
        "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
        "user_pref(\"network.proxy.http_port\", " +
        std::to_string(port) + ");\n");
  }

  // Runs this thread's messages and sockets until done() holds (at most ~5 s).
  bool Pump(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      thread_->ProcessMessages(0);
      ss_.Wait(5, true);
    }
    return true;
  }

  // Runs this thread for a short real while, for checks that nothing happens.
  void PumpBriefly() {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    while (std::chrono::steady_clock::now() < until) {
      thread_->ProcessMessages(0);
      ss_.Wait(5, true);
    }
  }

  ProxyType Detect(AutoDetectProxy* detector) {
    detector->set_server_url("http://192.0.2.1:5222/");
    detector->SignalWorkDone.connect(static_cast<ProxyDetectionTest*>(this), &ProxyDetectionTest::OnWorkDone);
    detector->Start();
    EXPECT_TRUE(Pump([this] { return done_ == 1; }));
    ProxyType type = detector->proxy().type;
    detector->Release();
    return type;
  }

  FakeBrowserHome home_;
  PhysicalSocketServer ss_;
  Thread* thread_;
  int done_ = 0;
};

const char kHttpProbe[] =
    "CONNECT www.example.com:443 HTTP/1.0\n"
    "User-Agent: detect-test\n"
    "Host: www.example.com\n"
    "Content-Length: 0\n"
    "Proxy-Connection: Keep-Alive\n"
    "\n";

TEST_F(ProxyDetectionTest, HttpAnswerToTheConnectProbeMeansHttps) {
  ScriptedStreamPeer peer([](int, const std::string& pending) {
    PeerAnswer answer;
    answer.ready = pending.find("\n\n") != std::string::npos;
    answer.reply = "HTTP/1.0 200 Connection established\r\n\r\n";
    return answer;
  });
  UnknownProxyAt(peer.port());
  EXPECT_EQ(PROXY_HTTPS, Detect(new AutoDetectProxy("detect-test")));
  ASSERT_EQ(1u, peer.requests().size());
  EXPECT_EQ(kHttpProbe, peer.requests()[0]);
}

TEST_F(ProxyDetectionTest, SocksAnswerToEitherProbeMeansSocks5) {
  // Answers the first probe with a SOCKS reply.
  ScriptedStreamPeer eager([](int, const std::string&) {
    PeerAnswer answer;
    answer.ready = true;
    answer.reply = Bytes({5, 0xff});
    return answer;
  });
  UnknownProxyAt(eager.port());
  EXPECT_EQ(PROXY_SOCKS5, Detect(new AutoDetectProxy("detect-test")));
  EXPECT_EQ(1, eager.connections());

  // Refuses the HTTP probe, answers the SOCKS hello.
  done_ = 0;
  ScriptedStreamPeer socks([](int connection, const std::string& pending) {
    PeerAnswer answer;
    if (connection == 0) {
      answer.ready = true;
      answer.reply = "no";
    } else if (pending == Bytes({5, 1, 0})) {
      answer.ready = true;
      answer.reply = Bytes({5, 0});
    }
    return answer;
  });
  UnknownProxyAt(socks.port());
  EXPECT_EQ(PROXY_SOCKS5, Detect(new AutoDetectProxy("detect-test")));
  EXPECT_EQ(2, socks.connections());
}

TEST_F(ProxyDetectionTest, SilentProxyIsUnknownAfterTwoTimeOuts) {
  ScopedFakeClock clock(1000000);
  ScriptedStreamPeer silent([](int, const std::string&) { return PeerAnswer(); });
  UnknownProxyAt(silent.port());

  auto* detector = new NudgedDetector("detect-test");
  detector->set_server_url("http://192.0.2.1:5222/");
  detector->SignalWorkDone.connect(static_cast<ProxyDetectionTest*>(this), &ProxyDetectionTest::OnWorkDone);
  detector->Start();

  // The HTTP probe is sent once the connection is up, after its time-out was set.
  auto received = [&](size_t connection, const std::string& bytes) {
    std::vector<std::string> all = silent.received();
    return all.size() > connection && all[connection] == bytes;
  };
  ASSERT_TRUE(Pump([&] { return received(0, kHttpProbe); }));

  clock.AdvanceMs(1999);
  detector->Nudge();
  PumpBriefly();  // not due yet: nothing moves
  EXPECT_EQ(1, silent.connections());

  clock.AdvanceMs(1);
  detector->Nudge();
  ASSERT_TRUE(Pump([&] { return received(1, Bytes({5, 1, 0})); }));
  EXPECT_EQ(0, done_);

  clock.AdvanceMs(2000);
  detector->Nudge();
  ASSERT_TRUE(Pump([&] { return done_ == 1; }));
  EXPECT_EQ(PROXY_UNKNOWN, detector->proxy().type);
  EXPECT_EQ(2, silent.connections());
  detector->Release();
}

TEST_F(ProxyDetectionTest, KnownSettingsNeedNoProbe) {
  WriteProfile("user_pref(\"network.proxy.type\", 1);\nuser_pref(\"network.proxy.socks\", \"127.0.0.1\");\n"
               "user_pref(\"network.proxy.socks_port\", 1);\n");
  auto* detector = new AutoDetectProxy("detect-test");
  EXPECT_EQ(PROXY_SOCKS5, Detect(detector));
}

// --- the proxying socket factory -------------------------------------------------------

// A SOCKS 5 proxy without authentication that echoes the tunnel.
PeerAnswer SocksEcho(int, const std::string& pending, int* step) {
  PeerAnswer answer;
  answer.ready = true;
  if (*step == 0 && pending == Bytes({5, 1, 0})) {
    answer.reply = Bytes({5, 0});
    ++*step;
  } else if (*step == 1 && pending.size() >= 10) {
    answer.reply = Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 9});
    ++*step;
  } else if (*step == 2) {
    answer.reply = "echo:" + pending;
  } else {
    answer.ready = false;
  }
  return answer;
}

TEST_F(ProxyDetectionTest, FactoryTunnelsThroughTheConfiguredProxy) {
  int step = 0;
  ScriptedStreamPeer proxy_peer([&step](int c, const std::string& p) { return SocksEcho(c, p, &step); });
  SslSocketFactory factory(&ss_, "factory-test");
  ProxyInfo proxy;
  proxy.type = PROXY_SOCKS5;
  proxy.address = proxy_peer.address();
  factory.SetProxy(proxy);

  std::unique_ptr<AsyncSocket> socket(factory.CreateAsyncSocket(SOCK_STREAM));
  ASSERT_TRUE(socket);
  SocketRecorder recorder(socket.get());
  ASSERT_EQ(0, socket->Connect(SocketAddress(0x0A000001, 5222)));
  ASSERT_TRUE(Pump([&] { return recorder.Saw("connect"); }));
  ASSERT_EQ(2, socket->Send("hi", 2));
  EXPECT_EQ("echo:hi", RecvAtLeast(&ss_, socket.get(), 7));
  EXPECT_EQ(Bytes({5, 1, 0, 1, 10, 0, 0, 1, 0x14, 0x66}), proxy_peer.requests()[1]);
}

TEST_F(ProxyDetectionTest, FactoryWithTlsHostTunnelsAndCopiesTheCertificateChoice) {
  ScriptedStreamPeer proxy_peer([](int, const std::string& pending) {
    PeerAnswer answer;
    answer.ready = HasHttpHead(pending);
    return answer;  // never answers: only the request matters here
  });
  SslSocketFactory factory(&ss_, "factory-test");
  ProxyInfo proxy;
  proxy.type = PROXY_UNKNOWN;  // taken for an HTTPS proxy
  proxy.address = proxy_peer.address();
  factory.SetProxy(proxy);
  factory.UseSSL("secure.test");
  factory.SetIgnoreBadCert(true);

  std::unique_ptr<AsyncSocket> socket(factory.CreateAsyncSocket(SOCK_STREAM));
  ASSERT_TRUE(socket);
  auto* tls = dynamic_cast<SSLAdapter*>(socket.get());
  ASSERT_NE(nullptr, tls);
  EXPECT_TRUE(tls->ignore_bad_cert);  // the adapter itself honours it only in a testing build

  // Even port 80 is tunnelled, since TLS runs inside.
  ASSERT_EQ(0, socket->Connect(SocketAddress("secure.test", 80, false)));
  ASSERT_TRUE(Pump([&] { return proxy_peer.requests().size() == 1; }));
  EXPECT_EQ(0u, proxy_peer.requests()[0].find("CONNECT secure.test:80 HTTP/1.0\r\n"));
}

TEST_F(ProxyDetectionTest, RawLoggingNeverSeesTheProxyHandshake) {
  SslSocketFactory factory(&ss_, "factory-test");
  ProxyInfo proxy;
  proxy.type = PROXY_SOCKS5;
  proxy.address = SocketAddress("127.0.0.1", 1, false);
  factory.SetProxy(proxy);
  factory.SetLogging(LS_INFO, "proxy-log", true);
  std::unique_ptr<AsyncSocket> socket(factory.CreateAsyncSocket(SOCK_STREAM));
  // The logging layer wraps the proxy layer, not the other way round.
  EXPECT_NE(nullptr, dynamic_cast<LoggingSocketAdapter*>(socket.get()));
  EXPECT_EQ(nullptr, dynamic_cast<AsyncSocksProxySocket*>(socket.get()));

  factory.SetProxy(ProxyInfo());
  std::unique_ptr<AsyncSocket> direct(factory.CreateAsyncSocket(SOCK_STREAM));
  ASSERT_NE(nullptr, dynamic_cast<LoggingSocketAdapter*>(direct.get()));
}

TEST_F(ProxyDetectionTest, DetectingAdapterConnectsOnceTheProxyIsKnown) {
  int step = 0;
  ScriptedStreamPeer proxy_peer([&step](int c, const std::string& p) { return SocksEcho(c, p, &step); });
  WriteProfile("user_pref(\"network.proxy.type\", 1);\nuser_pref(\"network.proxy.socks\", \"127.0.0.1\");\n"
               "user_pref(\"network.proxy.socks_port\", " +
               std::to_string(proxy_peer.port()) + ");\n");
  SslSocketFactory factory(&ss_, "factory-test");
  ASSERT_TRUE(factory.autodetect_proxy());

  std::unique_ptr<AsyncSocket> socket(factory.CreateAsyncSocket(SOCK_STREAM));
  SocketRecorder recorder(socket.get());
  EXPECT_EQ(-1, socket->Connect(SocketAddress(0x0A000001, 5222)));
  EXPECT_EQ(EWOULDBLOCK, socket->GetError());
  EXPECT_EQ(Socket::CONN_CONNECTING, socket->GetState());

  ASSERT_TRUE(Pump([&] { return recorder.Saw("connect"); }));
  EXPECT_EQ(Socket::CONN_CONNECTED, socket->GetState());
  ASSERT_EQ(2, socket->Send("yo", 2));
  ASSERT_TRUE(Pump([&] { return proxy_peer.requests().size() == 3; }));
  EXPECT_EQ("yo", proxy_peer.requests()[2]);

  // Closing while detecting stops the detector; an address-less connect is refused.
  std::unique_ptr<AsyncSocket> early(factory.CreateAsyncSocket(SOCK_STREAM));
  EXPECT_EQ(-1, early->Connect(SocketAddress(0x0A000001, 5222)));
  EXPECT_EQ(0, early->Close());
  EXPECT_EQ(Socket::CONN_CLOSED, early->GetState());
  // The stopped detector goes away once its worker has reported to this thread.
  // Every message is looked at here: Pump's own dispatching could take the
  // report unseen.
  bool reported = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!reported && std::chrono::steady_clock::now() < deadline) {
    Message msg;
    while (!reported && thread_->Get(&msg, 0)) {
      reported = msg.message_id == SignalThread::ST_MSG_WORKER_DONE;
      thread_->Dispatch(&msg);
    }
    if (!reported) ss_.Wait(5, true);
  }
  EXPECT_TRUE(reported);
  std::unique_ptr<AsyncSocket> nowhere(factory.CreateAsyncSocket(SOCK_STREAM));
  EXPECT_EQ(-1, nowhere->Connect(SocketAddress()));
  EXPECT_EQ(Socket::CONN_CLOSED, nowhere->GetState());
}

}  // namespace
}  // namespace talk_base
