#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/builtinroots.h"
#include "GameLib/talk/base/customopenssladapter.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"
#include "tests/GameLib/talk/base/TlsTestSupport.h"
#include "tests/support/TestHome.h"

namespace talk_base {

// The check made after a finished handshake, on its own.
class CustomOpenSSLAdapterTestPeer {
 public:
  static bool postConnectionCheck(CustomOpenSSLAdapter& adapter, SSL* ssl, const char* host) {
    return adapter.SSLPostConnectionCheck(ssl, host);
  }
};

namespace {

const char kHost[] = "server.test";

// Runs `look` inside the close signal and keeps what it returned.
class CloseWatcher : public sigslot::has_slots<> {
 public:
  CloseWatcher(AsyncSocket* socket, std::function<int()> look) : look_(std::move(look)) {
    socket->SignalCloseEvent.connect(this, &CloseWatcher::OnClose);
  }
  std::vector<int> seen;

 private:
  void OnClose(AsyncSocket*, int) { seen.push_back(look_()); }
  std::function<int()> look_;
};

class TlsAdapterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitializeSSL(nullptr)); }

  void SetUp() override {
    ca_ = MakeTestCA("Tivoka Test CA");
    ASSERT_TRUE(WritePem(ca_.cert.get(), home_.file("ca.pem")));
    SSLAdapter::SetExtraTrustedRootFile(home_.file("ca.pem"));
  }
  void TearDown() override { SSLAdapter::SetExtraTrustedRootFile(""); }

  // An adapter over a fresh socket, recorded, with data it reads collected.
  void MakeAdapter() {
    adapter_.reset(static_cast<CustomOpenSSLAdapter*>(
        SSLAdapter::Create(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM))));
    recorder_.reset(new SocketRecorder(adapter_.get()));
    recorder_->on_read = [this](AsyncSocket* s) {
      char buf[256];
      int n;
      while ((n = s->Recv(buf, sizeof(buf))) > 0) received_.append(buf, static_cast<size_t>(n));
    };
  }

  int ConnectTo(int port) { return adapter_->Connect(SocketAddress(0x7F000001u, port)); }

  // A fresh adapter with its (not restartable) session to the server open.
  void OpenSession(const TlsTestServer& server) {
    MakeAdapter();
    ASSERT_EQ(0, adapter_->StartSSL(kHost, false));
    ASSERT_EQ(0, ConnectTo(server.port()));
    ASSERT_TRUE(PumpUntilEvent("connect"));
  }

  bool PumpUntilEvent(const std::string& prefix) {
    return PumpUntil(&ss_, [&] {
      return std::any_of(recorder_->events.begin(), recorder_->events.end(),
                         [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
    });
  }

  int Count(const std::string& event) const {
    return static_cast<int>(std::count(recorder_->events.begin(), recorder_->events.end(), event));
  }

  testsupport::TestHome home_;
  TestCertificate ca_;
  PhysicalSocketServer ss_;
  std::unique_ptr<CustomOpenSSLAdapter> adapter_;
  std::unique_ptr<SocketRecorder> recorder_;
  std::string received_;
};

TEST_F(TlsAdapterTest, HandshakeWithTheRightNameCarriesDataBothWays) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost);
  TlsTestServer server(&cert);
  MakeAdapter();

  ASSERT_EQ(0, adapter_->StartSSL(kHost, false));
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_WAITING, adapter_->ssl_state());
  ASSERT_EQ(0, ConnectTo(server.port()));
  EXPECT_EQ(Socket::CONN_CONNECTING, adapter_->GetState());
  // A second start is refused and leaves the first alone.
  EXPECT_EQ(-1, adapter_->StartSSL(kHost, false));

  // Writes before the handshake is done wait for the connect event.
  const std::string line = "ping\n";
  EXPECT_EQ(-1, adapter_->Send(line.data(), line.size()));
  EXPECT_EQ(EWOULDBLOCK, adapter_->GetError());

  ASSERT_TRUE(PumpUntilEvent("connect"));
  EXPECT_EQ(1, Count("connect"));
  EXPECT_EQ(Socket::CONN_CONNECTED, recorder_->states.back());
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_CONNECTED, adapter_->ssl_state());

  EXPECT_EQ(0, adapter_->Send("", 0));
  ASSERT_EQ(static_cast<int>(line.size()), adapter_->Send(line.data(), line.size()));

  // The server answers, then ends the session in order: that is a close
  // without error, after the data.
  ASSERT_TRUE(PumpUntilEvent("close:"));
  EXPECT_EQ("helloecho:ping\n", received_);
  EXPECT_EQ("close:0", recorder_->events.back());
  EXPECT_EQ(1, Count("close:0"));
  char buf[8];
  EXPECT_EQ(-1, adapter_->Recv(buf, sizeof(buf)));
  EXPECT_EQ(EWOULDBLOCK, adapter_->GetError());

  adapter_->Close();
  server.Join();
  EXPECT_EQ("ping\n", server.received());
  EXPECT_EQ(line.size(), server.application_bytes());
  EXPECT_EQ(1, server.client_tls_closes()) << "the close answers the server's with our own";
  PumpBriefly(&ss_);
  EXPECT_EQ(1, Count("close:0"));
}

struct BadPeer {
  const char* name;
  std::function<std::unique_ptr<TestCertificate>(const TestCertificate& ca)> make;  // null: anonymous
  const char* logged;  // what the log file says of it
};

TEST_F(TlsAdapterTest, BadPeersFailWithACloseAndNoApplicationByte) {
  const BadPeer cases[] = {
      {"wrong host name",
       [](const TestCertificate& ca) {
         return std::make_unique<TestCertificate>(MakeTestServerCertificate(ca, "other.test"));
       },
       "TLS with server.test failed in the handshake: certificate refused: name mismatch"},
      {"unknown root",
       [](const TestCertificate&) {
         TestCertificate stranger = MakeTestCA("Stranger CA");
         return std::make_unique<TestCertificate>(MakeTestServerCertificate(stranger, kHost));
       },
       "TLS with server.test failed in the handshake: certificate refused: unknown issuer"},
      {"expired",
       [](const TestCertificate& ca) {
         return std::make_unique<TestCertificate>(MakeTestServerCertificate(ca, kHost, -7200, -3600));
       },
       "TLS with server.test failed in the handshake: certificate refused: expired"},
      {"no certificate", [](const TestCertificate&) { return std::unique_ptr<TestCertificate>(); },
       "TLS with server.test failed in the handshake: "},
  };
  const std::string logFile = zorva::Log::getInstance()->getLogFileName();
  for (const BadPeer& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TestCertificate> cert = c.make(ca_);
    TlsTestServer server(cert.get());
    MakeAdapter();
    ASSERT_EQ(0, adapter_->StartSSL(kHost, false));
    ASSERT_EQ(0, ConnectTo(server.port()));
    EXPECT_EQ(-1, adapter_->Send("ping\n", 5));

    ASSERT_TRUE(PumpUntilEvent("close:"));
    EXPECT_EQ(0, Count("connect"));
    EXPECT_EQ(1u, recorder_->events.size());
    EXPECT_NE("close:0", recorder_->events.back());
    EXPECT_EQ(CustomOpenSSLAdapter::TLS_FAILED, adapter_->ssl_state());
    EXPECT_EQ(-1, adapter_->Send("ping\n", 5));
    PumpBriefly(&ss_);
    EXPECT_EQ(1u, recorder_->events.size());  // one close, nothing passed through

    adapter_->Close();
    server.Join();
    EXPECT_EQ(0u, server.application_bytes());
    EXPECT_EQ(0, server.handshakes());
    // The log file (which the default mask writes to) names the failed check.
    EXPECT_NE(std::string::npos, testsupport::readWholeFile(logFile).find(c.logged))
        << testsupport::readWholeFile(logFile);
  }
}

// A server that speaks only TLS 1.1, with an RSA key and a legacy cipher at
// the lowest security level: its certificate is good, only the version is
// too old. A client that allows TLS 1.1 completes the handshake with it; the
// adapter must refuse it.
TEST_F(TlsAdapterTest, AServerOfferingOnlyTls11IsRefused) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost, -3600, 86400, MakeTestRsaKey(2048));
  TlsTestServer server(&cert, 2, [](SSL_CTX* ctx) {
    SSL_CTX_set_security_level(ctx, 0);
    SSL_CTX_set_min_proto_version(ctx, TLS1_1_VERSION);
    SSL_CTX_set_max_proto_version(ctx, TLS1_1_VERSION);
    SSL_CTX_set_cipher_list(ctx, "AES128-SHA:@SECLEVEL=0");
  });

  // The peer is what it claims to be.
  {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_security_level(ctx, 0);
    SSL_CTX_set_min_proto_version(ctx, TLS1_1_VERSION);
    SSL_CTX_set_cipher_list(ctx, "AES128-SHA:@SECLEVEL=0");
    const int fd = RawConnect(AF_INET, server.port());
    ASSERT_GE(fd, 0);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    ASSERT_EQ(1, SSL_connect(ssl));
    EXPECT_STREQ("TLSv1.1", SSL_get_version(ssl));
    EXPECT_STREQ("AES128-SHA", SSL_get_cipher_name(ssl));
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
    SSL_CTX_free(ctx);
    ERR_clear_error();
  }

  MakeAdapter();
  ASSERT_EQ(0, adapter_->StartSSL(kHost, false));
  ASSERT_EQ(0, ConnectTo(server.port()));
  ASSERT_TRUE(PumpUntilEvent("close:"));
  EXPECT_EQ(0, Count("connect"));
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_FAILED, adapter_->ssl_state());
  adapter_->Close();
  server.Join();
  EXPECT_EQ(1, server.handshakes()) << "only the test's own client got through";
  EXPECT_EQ(0u, server.application_bytes());
}

// A session whose handshake checked the chain but no name (the adapter's
// own handshake checks the name too, so a wrong one never gets this far):
// the check after it still refuses a certificate made out to another host.
TEST_F(TlsAdapterTest, TheCheckAfterTheHandshakeRefusesACertificateForAnotherHost) {
  TestCertificate cert = MakeTestServerCertificate(ca_, "other.test");
  TlsTestServer server(&cert);
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(CustomOpenSSLAdapter::LoadBuiltinSSLRootCertificates(ctx));
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  const int fd = RawConnect(AF_INET, server.port());
  ASSERT_GE(fd, 0);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  ASSERT_EQ(1, SSL_connect(ssl));
  EXPECT_EQ(X509_V_OK, SSL_get_verify_result(ssl)) << "the chain itself is good";

  MakeAdapter();
  EXPECT_FALSE(CustomOpenSSLAdapterTestPeer::postConnectionCheck(*adapter_, ssl, kHost));
  EXPECT_FALSE(CustomOpenSSLAdapterTestPeer::postConnectionCheck(*adapter_, ssl, "test"));
  EXPECT_FALSE(CustomOpenSSLAdapterTestPeer::postConnectionCheck(*adapter_, ssl, ""));
  EXPECT_TRUE(CustomOpenSSLAdapterTestPeer::postConnectionCheck(*adapter_, ssl, "other.test"));

  SSL_shutdown(ssl);
  SSL_free(ssl);
  ::close(fd);
  SSL_CTX_free(ctx);
  ERR_clear_error();
  server.Join();
}

TEST_F(TlsAdapterTest, IgnoreBadCertificateFlagWorksOnlyInATestingBuild) {
  TestCertificate cert = MakeTestServerCertificate(ca_, "other.test");
  TlsTestServer server(&cert);
  MakeAdapter();
  adapter_->ignore_bad_cert = true;
  ASSERT_EQ(0, adapter_->StartSSL(kHost, false));
  ASSERT_EQ(0, ConnectTo(server.port()));
#if defined(TIVOKA_TESTING_BUILD) && TIVOKA_TESTING_BUILD
  ASSERT_TRUE(PumpUntilEvent("connect"));
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_CONNECTED, adapter_->ssl_state());
#else
  ASSERT_TRUE(PumpUntilEvent("close:"));
  EXPECT_EQ(0, Count("connect"));
#endif
  adapter_->Close();
}

TEST_F(TlsAdapterTest, RestartableCloseRunsTheHandshakeAgainOnReconnect) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost);
  TlsTestServer server(&cert, 2);
  MakeAdapter();
  ASSERT_EQ(0, adapter_->StartSSL(kHost, true));
  ASSERT_EQ(0, ConnectTo(server.port()));
  ASSERT_TRUE(PumpUntilEvent("connect"));

  adapter_->Close();
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_WAITING, adapter_->ssl_state());
  EXPECT_EQ(Socket::CONN_CLOSED, adapter_->GetState());

  ASSERT_EQ(0, ConnectTo(server.port()));
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return Count("connect") == 2; }));
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_CONNECTED, adapter_->ssl_state());
  adapter_->Close();
  server.Join();
  EXPECT_EQ(2, server.handshakes());
  EXPECT_EQ(2, server.client_tls_closes());
}

TEST_F(TlsAdapterTest, NonRestartableCloseReturnsToIdle) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost);
  TlsTestServer server(&cert);
  ASSERT_NO_FATAL_FAILURE(OpenSession(server));

  // The server's greeting is still unread: the close ends the session with
  // the TLS close message all the same.
  EXPECT_EQ(0, adapter_->Close());
  EXPECT_EQ(CustomOpenSSLAdapter::TLS_IDLE, adapter_->ssl_state());
  EXPECT_EQ(Socket::CONN_CLOSED, adapter_->GetState());
  EXPECT_EQ(0, adapter_->SendTlsClose()) << "no session left to end";
  server.Join();
  EXPECT_EQ(1, server.client_tls_closes());
}

// The session ends with our TLS close however it ends: the server's own
// close is answered before the owner hears of it, and an adapter let go
// without Close still sends it before its socket goes.
TEST_F(TlsAdapterTest, ThePeersTlsCloseIsAnsweredBeforeTheOwnerCloses) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost);
  TlsTestServer server(&cert);
  ASSERT_NO_FATAL_FAILURE(OpenSession(server));
  const std::string line = "bye\n";
  ASSERT_EQ(static_cast<int>(line.size()), adapter_->Send(line.data(), line.size()));

  // What the server has of our close at the moment the owner hears of the
  // server's: an owner may well let go of the socket right there.
  CloseWatcher watcher(adapter_.get(), [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.client_tls_closes() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return server.client_tls_closes();
  });
  ASSERT_TRUE(PumpUntilEvent("close:"));
  EXPECT_EQ("close:0", recorder_->events.back());
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0], 1) << "our close was on its way before the owner heard of the server's";
  // The owner has not closed yet.
  EXPECT_TRUE(PumpUntil(&ss_, [&] { return server.client_tls_closes() == 1; }));
  adapter_->Close();
  server.Join();
  EXPECT_EQ(1, server.client_tls_closes()) << "sent once";
}

TEST_F(TlsAdapterTest, AnAdapterLetGoWithoutCloseStillEndsItsSession) {
  TestCertificate cert = MakeTestServerCertificate(ca_, kHost);
  TlsTestServer server(&cert);
  ASSERT_NO_FATAL_FAILURE(OpenSession(server));

  recorder_.reset();
  adapter_.reset();
  server.Join();
  EXPECT_EQ(1, server.client_tls_closes());
}

TEST_F(TlsAdapterTest, IdleAdapterPassesEverythingStraightThrough) {
  int port = 0;
  int listener = RawListen(AF_INET, &port);
  ASSERT_GE(listener, 0);
  MakeAdapter();
  ASSERT_EQ(0, ConnectTo(port));
  int peer = RawAccept(listener);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(PumpUntilEvent("connect"));

  RawSendAll(peer, "abc", 3);
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return received_ == "abc"; }));
  EXPECT_EQ(3, adapter_->Send("xyz", 3));
  EXPECT_EQ("xyz", RawRecvExactly(peer, 3));
  EXPECT_EQ(0, adapter_->Send("", 0));

  ::close(peer);
  ASSERT_TRUE(PumpUntilEvent("close:"));
  EXPECT_EQ("close:0", recorder_->events.back());
  for (AsyncSocket* sender : recorder_->senders) EXPECT_EQ(adapter_.get(), sender);
  adapter_->Close();
  ::close(listener);
}

TEST_F(TlsAdapterTest, EveryBuiltinRootDecodesAndLoads) {
  SSLAdapter::SetExtraTrustedRootFile("");
  ASSERT_GT(kBuiltinRootCertificateCount, 0u);
  for (size_t i = 0; i < kBuiltinRootCertificateCount; ++i) {
    SCOPED_TRACE(kBuiltinRootCertificateNames[i]);
    const unsigned char* der = kBuiltinRootCertificates[i];
    X509Ptr cert(d2i_X509(nullptr, &der, static_cast<long>(kBuiltinRootCertificateLengths[i])));
    ASSERT_TRUE(cert);
    EXPECT_EQ(kBuiltinRootCertificates[i] + kBuiltinRootCertificateLengths[i], der);
  }
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_TRUE(CustomOpenSSLAdapter::LoadBuiltinSSLRootCertificates(ctx));
  EXPECT_EQ(static_cast<int>(kBuiltinRootCertificateCount),
            sk_X509_OBJECT_num(X509_STORE_get0_objects(SSL_CTX_get_cert_store(ctx))));
  SSL_CTX_free(ctx);
}

TEST(TlsSetupTest, CleanupOnlyAfterInitialize) {
  ASSERT_TRUE(InitializeSSL(nullptr));
  EXPECT_TRUE(CleanupSSL());
  EXPECT_FALSE(CleanupSSL());
  EXPECT_TRUE(InitializeSSLThread());
  EXPECT_TRUE(CustomOpenSSLAdapter::InitializeSSLThread());
  EXPECT_TRUE(CleanupSSL());
  EXPECT_TRUE(InitializeSSL(nullptr));
}

}  // namespace
}  // namespace talk_base
