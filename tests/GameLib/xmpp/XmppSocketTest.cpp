#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/xmpp/XmppSocket.h"

namespace buzz {
namespace {

// A transport that accepts as much as the test allows and raises the
// events the test asks for.
class FakeTransport : public talk_base::SSLAdapter {
 public:
  FakeTransport() : SSLAdapter(nullptr) {}
  int StartSSL(const char* host, bool restartable) override {
    ssl_hosts.push_back(host);
    restartable_seen = restartable;
    if (complete_at_once) SignalConnectEvent(this);
    return start_result;
  }
  int Connect(const talk_base::SocketAddress&) override {
    error_ = connect_error;
    return connect_result;
  }
  int Send(const void* pv, size_t cb) override {
    if (send_budget == 0) {
      error_ = EWOULDBLOCK;
      return -1;
    }
    size_t n = std::min(cb, std::min(send_chunk, send_budget));
    sent.append(static_cast<const char*>(pv), n);
    send_budget -= n;
    return static_cast<int>(n);
  }
  int Recv(void* pv, size_t cb) override { return -1; }
  int Close() override {
    ++closes;
    return close_result;
  }
  int GetError() const override { return error_; }
  void SetError(int error) override { error_ = error; }

  void RaiseConnect() { SignalConnectEvent(this); }
  void RaiseWrite() { SignalWriteEvent(this); }
  void RaiseClose(int error) { SignalCloseEvent(this, error); }

  std::vector<std::string> ssl_hosts;
  bool restartable_seen = true;
  int start_result = 0;
  bool complete_at_once = false;
  int connect_result = 0;
  int connect_error = 0;
  size_t send_chunk = 1 << 20;
  size_t send_budget = 1 << 20;
  std::string sent;
  int closes = 0;
  int close_result = 0;

 private:
  int error_ = 0;
};

class Events : public sigslot::has_slots<> {
 public:
  void Watch(XmppSocket* socket) {
    socket->SignalConnected.connect(this, &Events::OnConnected);
    socket->SignalSSLConnected.connect(this, &Events::OnSsl);
    socket->SignalClosed.connect(this, &Events::OnClosed);
    socket->SignalError.connect(this, &Events::OnError);
  }
  void OnConnected() { log.push_back("connected"); }
  void OnSsl() { log.push_back("ssl"); }
  void OnClosed() { log.push_back("closed"); }
  void OnError() { log.push_back("tls-failed"); }
  std::vector<std::string> log;
};

class XmppSocketTest : public ::testing::Test {
 protected:
  XmppSocketTest() {
    settings_.set_use_tls(true);
    transport_ = new FakeTransport();
    socket_.reset(new XmppSocket(&settings_, transport_));
    events_.Watch(socket_.get());
  }

  XmppClientSettings settings_;
  FakeTransport* transport_;
  std::unique_ptr<XmppSocket> socket_;
  Events events_;
};

TEST_F(XmppSocketTest, NothingLeavesDuringTheHandshakeAndAllInOrderAfter) {
  transport_->RaiseConnect();
  EXPECT_EQ(AsyncSocket::STATE_OPEN, socket_->state());
  ASSERT_TRUE(socket_->StartTls("guest.tivoka.test"));
  EXPECT_EQ(AsyncSocket::STATE_TLS_CONNECTING, socket_->state());
  EXPECT_EQ(std::vector<std::string>{"guest.tivoka.test"}, transport_->ssl_hosts);
  EXPECT_FALSE(transport_->restartable_seen);

  EXPECT_TRUE(socket_->Write("header", 6));
  EXPECT_TRUE(socket_->Write("+auth", 5));
  transport_->RaiseWrite();
  EXPECT_EQ("", transport_->sent);

  transport_->RaiseConnect();
  EXPECT_EQ(AsyncSocket::STATE_TLS_OPEN, socket_->state());
  EXPECT_EQ("header+auth", transport_->sent);
  EXPECT_EQ((std::vector<std::string>{"connected", "ssl"}), events_.log);
}

TEST_F(XmppSocketTest, AHandshakeCompletedInsideStartSslOpensTheConnection) {
  transport_->RaiseConnect();
  transport_->complete_at_once = true;
  ASSERT_TRUE(socket_->StartTls("guest.tivoka.test"));
  EXPECT_EQ(AsyncSocket::STATE_TLS_OPEN, socket_->state());
  socket_->Write("login", 5);
  EXPECT_EQ("login", transport_->sent);
  EXPECT_EQ((std::vector<std::string>{"connected", "ssl"}), events_.log);
}

TEST_F(XmppSocketTest, PartialSendsKeepTheRestForTheNextWriteEvent) {
  transport_->RaiseConnect();
  transport_->send_chunk = 3;
  transport_->send_budget = 7;
  socket_->Write("abcdefghij", 10);
  EXPECT_EQ("abcdefg", transport_->sent);
  transport_->send_budget = 100;
  transport_->RaiseWrite();
  EXPECT_EQ("abcdefghij", transport_->sent);
}

TEST_F(XmppSocketTest, StartTlsNeedsTheSettingAndTheAdapter) {
  transport_->RaiseConnect();
  settings_.set_use_tls(false);
  EXPECT_FALSE(socket_->StartTls("guest.tivoka.test"));
  EXPECT_EQ(AsyncSocket::STATE_OPEN, socket_->state());
  EXPECT_TRUE(transport_->ssl_hosts.empty());

  settings_.set_use_tls(true);
  transport_->start_result = -1;
  EXPECT_FALSE(socket_->StartTls("guest.tivoka.test"));
  EXPECT_EQ(AsyncSocket::STATE_OPEN, socket_->state());
}

TEST_F(XmppSocketTest, ConnectCountsInProgressAsAccepted) {
  struct Case {
    int result;
    int error;
    bool accepted;
  };
  const Case cases[] = {{0, 0, true},
                        {-1, EWOULDBLOCK, true},
                        {-1, EINPROGRESS, true},
                        {-1, ECONNREFUSED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    transport_->connect_result = c.result;
    transport_->connect_error = c.error;
    EXPECT_EQ(c.accepted, socket_->Connect(talk_base::SocketAddress()));
    EXPECT_EQ(AsyncSocket::STATE_CLOSED, socket_->state());
  }
}

TEST_F(XmppSocketTest, CloseActsOnTheOpenPlainConnection) {
  EXPECT_FALSE(socket_->Close());  // not open yet
  transport_->RaiseConnect();
  EXPECT_TRUE(socket_->Close());
  EXPECT_EQ(AsyncSocket::STATE_CLOSED, socket_->state());
  EXPECT_FALSE(socket_->Close());
  EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), events_.log);
}

TEST_F(XmppSocketTest, CloseOnceTlsIsOnReleasesTheConnectionQuietly) {
  transport_->RaiseConnect();
  socket_->StartTls("guest.tivoka.test");
  transport_->RaiseConnect();
  EXPECT_FALSE(socket_->Close());
  EXPECT_EQ(1, transport_->closes);
  EXPECT_EQ((std::vector<std::string>{"connected", "ssl"}), events_.log);
}

TEST_F(XmppSocketTest, APeerCloseIsReportedAtOnceWithItsCode) {
  transport_->RaiseConnect();
  transport_->RaiseClose(ECONNRESET);
  EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), events_.log);
  EXPECT_EQ(ECONNRESET, socket_->GetError());
  transport_->RaiseClose(0);  // reported once
  EXPECT_EQ(2u, events_.log.size());
}

TEST_F(XmppSocketTest, ARefusedConnectionIsAClose) {
  transport_->RaiseClose(ECONNREFUSED);
  EXPECT_EQ(std::vector<std::string>{"closed"}, events_.log);
  EXPECT_EQ(ECONNREFUSED, socket_->GetError());
}

TEST_F(XmppSocketTest, ACloseDuringTheHandshakeIsATlsFailure) {
  transport_->RaiseConnect();
  socket_->StartTls("guest.tivoka.test");
  socket_->Write("login", 5);
  transport_->RaiseClose(1);
  EXPECT_EQ((std::vector<std::string>{"connected", "tls-failed"}), events_.log);
  EXPECT_EQ("", transport_->sent);
}

TEST_F(XmppSocketTest, IgnoreCertificateFlagComesFromTheSettings) {
  transport_->RaiseConnect();
  settings_.set_ignore_cert_errors(false);
  transport_->ignore_bad_cert = true;
  socket_->StartTls("guest.tivoka.test");
  EXPECT_FALSE(transport_->ignore_bad_cert);
}

}  // namespace
}  // namespace buzz
