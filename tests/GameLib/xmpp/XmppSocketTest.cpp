/*
 * Drives XmppSocket from both sides. Many tests give it a scripted transport, raise the
 * transport's events by hand, and then compare the state, the bytes that left and the signals that
 * came out; others run it over loopback TCP or TLS against a real peer. In the scripted tests the
 * order of events carries the meaning: the first connect event opens the plain connection, and one
 * raised after StartTls completes the handshake. Signals that the socket puts off to a message
 * appear in the log only after the thread's queue has been dispatched.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "GameLib/xmpp/XmppTask.h"
#include "platform/SystemLog.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"
#include "tests/GameLib/talk/base/TlsTestSupport.h"
#include "tests/support/FakeXmppConnection.h"
#include "tests/support/TestHome.h"

namespace buzz {
namespace {

// A transport that accepts as much as the test allows and raises the
// events the test asks for.
class FakeTransport : public talk_base::SSLAdapter {
 public:
  // The base gets no socket to wrap, so the overrides below answer from the fields instead of
  // passing calls down.
  FakeTransport() : SSLAdapter(nullptr) {}
  int StartSSL(const char* host, bool restartable) override {
    ssl_hosts.push_back(host);
    restartable_seen = restartable;
    // Fires before StartSSL returns, so the socket hears of the finished handshake while it is
    // still inside its own StartTls call.
    if (complete_at_once) SignalConnectEvent(this);
    return start_result;
  }
  int Connect(const talk_base::SocketAddress&) override {
    // Stored beside the result, because a -1 can mean a connect under way or a refusal, and the
    // error alone tells them apart.
    error_ = connect_error;
    return connect_result;
  }
  int Send(const void* pv, size_t cb) override {
    // A spent budget acts like a full send buffer on a non-blocking socket: -1 with EWOULDBLOCK,
    // and nothing is taken.
    if (send_budget == 0) {
      error_ = EWOULDBLOCK;
      return -1;
    }
    // The smallest of the three limits wins. With a chunk of 3 and a budget of 7, ten bytes leave
    // as 3, 3 and 1, and the next call blocks.
    size_t n = std::min(cb, std::min(send_chunk, send_budget));
    sent.append(static_cast<const char*>(pv), n);
    send_budget -= n;
    return static_cast<int>(n);
  }
  int Recv(void* pv, size_t cb) override {
    // The supply is asked only once the earlier bytes are used up. If it has nothing either, the
    // call blocks; returning 0 would read as the peer's end of stream.
    if (inbound.empty() && supply) inbound = supply();
    if (inbound.empty()) {
      error_ = EWOULDBLOCK;
      return -1;
    }
    size_t n = std::min(cb, inbound.size());
    std::memcpy(pv, inbound.data(), n);
    // Bytes handed out are removed and counted, so a test can compare what the socket took from
    // here with what its reader received.
    inbound.erase(0, n);
    received += n;
    return static_cast<int>(n);
  }
  int SendTlsClose() override {
    ++tls_closes;
    return tls_close_result;
  }
  int SetOption(Option opt, int value) override {
    options.push_back(opt);
    return 0;
  }
  int Close() override {
    ++closes;
    return close_result;
  }
  int GetError() const override { return error_; }
  void SetError(int error) override { error_ = error; }

  // A finished TCP connect and a finished TLS handshake arrive through this same signal; the
  // socket has to tell them apart by its own state.
  void RaiseConnect() { SignalConnectEvent(this); }
  void RaiseRead() { SignalReadEvent(this); }
  void RaiseWrite() { SignalWriteEvent(this); }
  void RaiseClose(int error) { SignalCloseEvent(this, error); }

  std::vector<std::string> ssl_hosts;
  // Starts as true, so that finding false later proves StartTls passed it.
  bool restartable_seen = true;
  int start_result = 0;
  bool complete_at_once = false;
  int connect_result = 0;
  int connect_error = 0;
  size_t send_chunk = 1 << 20;
  size_t send_budget = 1 << 20;
  std::string sent;
  std::string inbound;                  // what the server has sent
  std::function<std::string()> supply;  // more when `inbound` runs dry; "" when done
  size_t received = 0;
  int closes = 0;
  int close_result = 0;
  int tls_closes = 0;
  int tls_close_result = 0;
  std::vector<Option> options;

 private:
  // Holds the last error set. A successful Send or Recv does not clear it, so a test that blocked
  // the transport earlier can still read EWOULDBLOCK here.
  int error_ = 0;
};

class Events : public sigslot::has_slots<> {
 public:
  // Each signal becomes one word in a single log, so a test checks the order and the number of
  // signals with one comparison. A repeated or missing signal fails it just as a wrong one does.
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

// Dispatches what this thread has queued; false when nothing was.
bool DispatchOne() {
  talk_base::Message message;
  // A wait of 0 makes Get return at once, so a loop over this function ends when the queue is
  // empty instead of blocking. Messages posted by a handler are picked up by the next pass.
  if (!talk_base::Thread::Current()->Get(&message, 0)) return false;
  talk_base::Thread::Current()->Dispatch(&message);
  return true;
}

class XmppSocketTest : public ::testing::Test {
 protected:
  XmppSocketTest() {
    settings_.set_use_tls(true);
    // Handed to the socket and not deleted by the fixture; the pointer is kept so that tests can
    // script the transport while the socket lives.
    transport_ = new FakeTransport();
    socket_.reset(new XmppSocket(&settings_, transport_));
    events_.Watch(socket_.get());
  }

  // Declared before the socket, which is given its address and so must be destroyed first. Tests
  // also change the settings after construction and expect StartTls to see the new values.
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

  // Both writes are accepted although nothing may leave yet: the socket holds the bytes until the
  // handshake is over.
  EXPECT_TRUE(socket_->Write("header", 6));
  EXPECT_TRUE(socket_->Write("+auth", 5));
  // The transport could take data now, but a flush at this point would put the login on the wire
  // unencrypted.
  transport_->RaiseWrite();
  EXPECT_EQ("", transport_->sent);

  // The second connect event ends the handshake and releases the held bytes in the order they were
  // written, with no further write event needed.
  transport_->RaiseConnect();
  EXPECT_EQ(AsyncSocket::STATE_TLS_OPEN, socket_->state());
  EXPECT_EQ("header+auth", transport_->sent);
  EXPECT_EQ((std::vector<std::string>{"connected", "ssl"}), events_.log);
}

TEST_F(XmppSocketTest, AHandshakeCompletedInsideStartSslOpensTheConnection) {
  transport_->RaiseConnect();
  transport_->complete_at_once = true;
  // The connect event arrives inside this call. If the socket set its handshake state after
  // StartSSL returned, it would overwrite the open state, and the write below would be held with
  // no event left to release it.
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
  // Three sends take 3, 3 and 1 bytes and a fourth blocks, so "hij" stays in the socket.
  socket_->Write("abcdefghij", 10);
  EXPECT_EQ("abcdefg", transport_->sent);
  transport_->send_budget = 100;
  // The larger budget alone moves nothing; the write event tells the socket to try again. It has
  // to resume after "g", without repeating or skipping a byte.
  transport_->RaiseWrite();
  EXPECT_EQ("abcdefghij", transport_->sent);
}

TEST_F(XmppSocketTest, StartTlsNeedsTheSettingAndTheAdapter) {
  transport_->RaiseConnect();
  // With the setting off, StartTls fails before it reaches the adapter, as the empty host list
  // shows.
  settings_.set_use_tls(false);
  EXPECT_FALSE(socket_->StartTls("guest.tivoka.test"));
  EXPECT_EQ(AsyncSocket::STATE_OPEN, socket_->state());
  EXPECT_TRUE(transport_->ssl_hosts.empty());

  settings_.set_use_tls(true);
  // Now the adapter is asked and refuses. The state must read open afterwards, or later writes
  // would be held for a handshake that is not running.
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
  // A non-blocking connect usually reports -1 with one of the two in-progress codes, so those rows
  // count as accepted; a refusal does not.
  const Case cases[] = {{0, 0, true},
                        {-1, EWOULDBLOCK, true},
                        {-1, EINPROGRESS, true},
                        {-1, ECONNREFUSED, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    transport_->connect_result = c.result;
    transport_->connect_error = c.error;
    EXPECT_EQ(c.accepted, socket_->Connect(talk_base::SocketAddress()));
    // Acceptance only means that the attempt has begun. The state stays closed until the connect
    // event, which also lets one socket serve all the rows.
    EXPECT_EQ(AsyncSocket::STATE_CLOSED, socket_->state());
  }
}

TEST_F(XmppSocketTest, CloseActsOnTheOpenPlainConnection) {
  EXPECT_FALSE(socket_->Close());  // not open yet
  transport_->RaiseConnect();
  // Closing an open plain connection returns true and raises the signal. The calls before and
  // after it return false and add nothing to the log.
  EXPECT_TRUE(socket_->Close());
  EXPECT_EQ(AsyncSocket::STATE_CLOSED, socket_->state());
  EXPECT_FALSE(socket_->Close());
  EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), events_.log);
}

TEST_F(XmppSocketTest, CloseOnceTlsIsOnReleasesTheConnectionQuietly) {
  transport_->RaiseConnect();
  socket_->StartTls("guest.tivoka.test");
  transport_->RaiseConnect();
  // Under TLS the result is false even though the transport is closed once, and no closed signal
  // follows. A caller cannot take false to mean that nothing happened.
  EXPECT_FALSE(socket_->Close());
  EXPECT_EQ(1, transport_->closes);
  EXPECT_EQ((std::vector<std::string>{"connected", "ssl"}), events_.log);
}

TEST_F(XmppSocketTest, APeerCloseIsReportedAtOnceWithItsCode) {
  transport_->RaiseConnect();
  transport_->RaiseClose(ECONNRESET);
  EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), events_.log);
  // The code passed with the close event stays readable after the signal, so a listener can ask
  // for the reason.
  EXPECT_EQ(ECONNRESET, socket_->GetError());
  transport_->RaiseClose(0);  // reported once
  EXPECT_EQ(2u, events_.log.size());
}

TEST_F(XmppSocketTest, ARefusedConnectionIsAClose) {
  // No connect event came first, so a listener must be ready for a close without an earlier
  // "connected".
  transport_->RaiseClose(ECONNREFUSED);
  EXPECT_EQ(std::vector<std::string>{"closed"}, events_.log);
  EXPECT_EQ(ECONNREFUSED, socket_->GetError());
}

TEST_F(XmppSocketTest, ACloseDuringTheHandshakeIsATlsFailure) {
  transport_->RaiseConnect();
  socket_->StartTls("guest.tivoka.test");
  socket_->Write("login", 5);
  // During the handshake the same transport event comes out as the error signal instead of the
  // closed one. The held login is dropped and never leaves in the clear.
  transport_->RaiseClose(1);
  EXPECT_EQ((std::vector<std::string>{"connected", "tls-failed"}), events_.log);
  EXPECT_EQ("", transport_->sent);
}

TEST_F(XmppSocketTest, IgnoreCertificateFlagComesFromTheSettings) {
  transport_->RaiseConnect();
  settings_.set_ignore_cert_errors(false);
  // Set to the opposite of the setting beforehand, so the check proves that StartTls copies the
  // setting over the adapter's flag and does not merely leave a default.
  transport_->ignore_bad_cert = true;
  socket_->StartTls("guest.tivoka.test");
  EXPECT_FALSE(transport_->ignore_bad_cert);
}

TEST_F(XmppSocketTest, ACloseThatCannotSendEverythingSaysSo) {
  struct Case {
    const char* name;
    bool tls;
    size_t sendBudget;
    int tlsCloseResult;
    int error;  // GetError() after the close
  };
  const Case cases[] = {
      {"plain, all sent", false, 100, 0, 0},
      {"plain, the stream end stuck", false, 4, 0, EWOULDBLOCK},
      {"TLS, all sent", true, 100, 0, 0},
      {"TLS, the stream end stuck", true, 4, 0, EWOULDBLOCK},
      {"TLS, its close message stuck", true, 100, -1, EWOULDBLOCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* transport = new FakeTransport();
    XmppSocket socket(&settings_, transport);
    transport->RaiseConnect();
    if (c.tls) {
      socket.StartTls("guest.tivoka.test");
      transport->RaiseConnect();
    }
    // Keeps the 16 bytes inside the socket, so that Close itself has to send them under the budget
    // set next. With 4, "</st" leaves and the other 12 bytes are stuck.
    transport->send_budget = 0;
    socket.Write("</stream:stream>", 16);
    transport->send_budget = c.sendBudget;
    transport->tls_close_result = c.tlsCloseResult;
    // The fake's SendTlsClose returns a result without touching the error, so the reason for the
    // failure is planted here for the socket to pick up.
    if (c.tlsCloseResult != 0) transport->SetError(EWOULDBLOCK);
    socket.Close();
    EXPECT_EQ(c.error, socket.GetError());
    EXPECT_EQ(c.sendBudget >= 16 ? "</stream:stream>" : "</st", transport->sent);
    // In the TLS rows the close message is tried once, even when the stream end before it got
    // stuck.
    EXPECT_EQ(c.tls ? 1 : 0, transport->tls_closes);
    // Nothing waits behind unacknowledged bytes at the end.
    EXPECT_EQ(std::vector<talk_base::Socket::Option>{talk_base::Socket::OPTION_NO_DELAY},
              transport->options);
  }
}

// Closing with the peer's bytes unread makes the system answer with a reset,
// which also throws away what is still waiting to leave: a stream end held
// back behind an unacknowledged stanza never reached the server, and it saw
// a reset where the client counted a clean logout. Here the peer holds back
// its acknowledgements, so the stream end waits, and the peer's push is
// unread when the client closes.
TEST(XmppSocketOverTcp, TheStreamEndReachesThePeerBeforeAnOrderlyEnd) {
  talk_base::PhysicalSocketServer server;
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, ::listen(listener, 1));
  socklen_t length = sizeof address;
  // The port was left at 0, so the system picked a free one; it is read back here for the client
  // to connect to.
  ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));

  XmppClientSettings settings;
  XmppSocket socket(&settings, talk_base::SSLAdapter::Create(server.CreateAsyncSocket(AF_INET, SOCK_STREAM)));
  Events events;
  events.Watch(&socket);
  struct Reads : public sigslot::has_slots<> {
    void OnRead() { ++count; }  // the bytes are left unread
    int count = 0;
  } reads;
  socket.SignalRead.connect(&reads, &Reads::OnRead);
  auto pumpUntil = [&](const std::function<bool()>& done) {
    // Gives up after 500 rounds of up to 10 ms, about five seconds, so a condition that never
    // comes true fails the test instead of hanging it.
    for (int i = 0; i < 500 && !done(); ++i) server.Wait(10, true);
    return done();
  };

  ASSERT_TRUE(socket.Connect(talk_base::SocketAddress(0x7F000001u, ntohs(address.sin_port))));
  // This may block before the client has been pumped: the system completes the loopback connect on
  // its own, and the client merely has not noticed yet.
  const int peer = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(pumpUntil([&] { return socket.state() == AsyncSocket::STATE_OPEN; }));
  ASSERT_EQ(6, ::send(peer, "<push>", 6, 0));
  // Waits until the push has arrived, since unread bytes at the time of the close are what would
  // provoke a reset.
  ASSERT_TRUE(pumpUntil([&] { return reads.count > 0; }));

  const int off = 0;
  // Turns off immediate acknowledgements at the peer. The small stanza then stays unacknowledged
  // for a while, and a small write after it would normally be held back.
  ASSERT_EQ(0, ::setsockopt(peer, IPPROTO_TCP, TCP_QUICKACK, &off, sizeof off));
  const std::string presence = "<presence/>";
  const std::string end = "</stream:stream>";
  socket.Write(presence.data(), presence.size());
  socket.Write(end.data(), end.size());
  socket.Close();
  EXPECT_EQ(0, socket.GetError());

  std::string received;
  char bytes[256];
  ssize_t n;
  // Five seconds at most for a receive, so a connection that is never ended shows up as -1 instead
  // of blocking the test.
  timeval timeout = {5, 0};
  ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  while ((n = ::recv(peer, bytes, sizeof bytes, 0)) > 0) received.append(bytes, static_cast<size_t>(n));
  // Saved at once, because the checks below may run library calls that change errno.
  const int lastError = n < 0 ? errno : 0;
  EXPECT_EQ(presence + end, received);
  // A result of 0 is an orderly end; a reset would give -1 with its own error code.
  EXPECT_EQ(0, n) << "the connection ended with " << std::strerror(lastError);
  ::close(peer);
  ::close(listener);
}

// The connection's two ends over a real TLS session to a loopback peer that
// notes the client's TLS close: our own close (a logout) sends what was
// written, then the TLS close; the server's close is answered with ours
// while nothing here has closed the connection yet.
class XmppSocketOverTls : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  // The server certificate is issued for this name and StartTls asks for it, so the names agree
  // although the client connects by loopback address.
  static constexpr const char* kHost = "server.test";

  static void SetUpTestSuite() { ASSERT_TRUE(talk_base::InitializeSSL(nullptr)); }
  void SetUp() override {
    // The test CA must be on disk and registered before a handshake starts, or the server's
    // certificate would have no trusted issuer. The registration is static, so it reaches beyond
    // this fixture and TearDown sets it again.
    ASSERT_TRUE(talk_base::WritePem(ca_.cert.get(), home_.file("ca.pem")));
    talk_base::SSLAdapter::SetExtraTrustedRootFile(home_.file("ca.pem"));
    settings_.set_use_tls(true);
    socket_ = std::make_unique<XmppSocket>(&settings_,
                                           talk_base::SSLAdapter::Create(ss_.CreateAsyncSocket(AF_INET, SOCK_STREAM)));
    events_.Watch(socket_.get());
    socket_->SignalRead.connect(this, &XmppSocketOverTls::OnRead);
  }
  void TearDown() override {
    socket_.reset();
    talk_base::SSLAdapter::SetExtraTrustedRootFile("");
  }
  void OnRead() {
    char bytes[256];
    // Reads until the socket has nothing more to give. The text piles up in one string, so the
    // greeting and later echoes are compared together.
    size_t n = 0;
    while (socket_->Read(bytes, sizeof bytes, &n) && n > 0) received_.append(bytes, n);
  }
  bool pumpUntil(const std::function<bool()>& done) { return talk_base::PumpUntil(&ss_, done); }
  // Connects, runs the handshake and reads the server's greeting.
  void open(const talk_base::TlsTestServer& server) {
    ASSERT_TRUE(socket_->Connect(talk_base::SocketAddress(0x7F000001u, server.port())));
    ASSERT_TRUE(pumpUntil([&] { return socket_->state() == AsyncSocket::STATE_OPEN; }));
    ASSERT_TRUE(socket_->StartTls(kHost));
    // Waiting for the greeting rather than for the state shows that decrypted data really comes
    // through.
    ASSERT_TRUE(pumpUntil([&] { return received_ == "hello"; }));
    EXPECT_EQ(AsyncSocket::STATE_TLS_OPEN, socket_->state());
  }

  testsupport::TestHome home_;
  talk_base::TestCertificate ca_ = talk_base::MakeTestCA("Tivoka Test CA");
  // Members are built in this order: the CA signs the certificate, and the socket server has to
  // exist before the socket made from it and outlive it.
  talk_base::TestCertificate cert_ = talk_base::MakeTestServerCertificate(ca_, kHost);
  talk_base::PhysicalSocketServer ss_;
  XmppClientSettings settings_;
  std::unique_ptr<XmppSocket> socket_;
  Events events_;
  std::string received_;
};

TEST_F(XmppSocketOverTls, OurCloseSendsWhatWasWrittenThenTheTlsClose) {
  talk_base::TlsTestServer server(&cert_);
  open(server);
  const std::string end = "</stream:stream>";
  EXPECT_TRUE(socket_->Write(end.data(), end.size()));
  // Nothing pumps the client after this call, so the stream end and the TLS close both have to
  // leave inside it.
  socket_->Close();
  EXPECT_EQ(0, socket_->GetError());
  // The server's notes are read after Join, when its thread has finished writing them.
  server.Join();
  EXPECT_EQ(end, server.received());
  EXPECT_EQ(1, server.client_tls_closes());
}

TEST_F(XmppSocketOverTls, TheServersTlsCloseIsAnsweredBeforeTheConnectionIsReleased) {
  talk_base::TlsTestServer server(&cert_);
  open(server);
  EXPECT_TRUE(socket_->Write("bye\n", 4));
  // The server echoes the line and then closes, so the wait ends on the closed signal, with the
  // echo already in the received text.
  ASSERT_TRUE(pumpUntil([&] { return !events_.log.empty() && events_.log.back() == "closed"; }));
  EXPECT_EQ("helloecho:bye\n", received_);
  EXPECT_EQ(0, socket_->GetError());
  // The socket still exists here, so the answering TLS close cannot come from its destruction. The
  // last check then shows that releasing the socket does not send a second one.
  EXPECT_TRUE(pumpUntil([&] { return server.client_tls_closes() == 1; }));
  socket_.reset();
  server.Join();
  EXPECT_EQ(1, server.client_tls_closes());
}

TEST_F(XmppSocketTest, ABacklogPastTheCapClosesTheConnectionWithNoBufferSpace) {
  plat::RecordingSystemLog systemLog;
  transport_->RaiseConnect();
  transport_->send_budget = 0;  // the server takes nothing more
  const std::string chunk(64 * 1024, 'x');
  // Fills the backlog in 64 KiB steps up to exactly the cap, which still counts as allowed. The
  // equality below holds because the cap is a multiple of the step.
  for (size_t held = 0; held < XmppSocket::kMaxUnsentBytes; held += chunk.size()) {
    ASSERT_TRUE(socket_->Write(chunk.data(), chunk.size()));
  }
  EXPECT_EQ(XmppSocket::kMaxUnsentBytes, socket_->unsent());

  // The refused byte ends the session: the transport is closed, the whole backlog is dropped, and
  // ENOBUFS stays as the reason.
  EXPECT_FALSE(socket_->Write("y", 1));  // one byte past the cap
  EXPECT_EQ(1, transport_->closes);
  EXPECT_EQ(AsyncSocket::STATE_CLOSED, socket_->state());
  EXPECT_EQ(ENOBUFS, socket_->GetError());
  EXPECT_EQ(0u, socket_->unsent());
  // Writes come from inside the engine: the close is told on the next message.
  EXPECT_EQ(std::vector<std::string>{"connected"}, events_.log);
  while (DispatchOne()) {
  }
  EXPECT_EQ((std::vector<std::string>{"connected", "closed"}), events_.log);
  // A write after the close is refused and not stored, so the backlog cannot start growing again.
  EXPECT_FALSE(socket_->Write("z", 1));
  EXPECT_EQ(0u, socket_->unsent());
  transport_->RaiseClose(0);  // still told once
  EXPECT_EQ(2u, events_.log.size());
  bool logged = false;
  for (const auto& line : systemLog.lines())
    logged = logged || line.text.find("the server takes no data") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(XmppSocketTest, OneReadSignalHandsOutAtMostTheBudgetThenReadingResumes) {
  transport_->RaiseConnect();
  // Two full budgets and ten bytes more, which should take three signals.
  transport_->inbound = std::string(XmppSocket::kReadBudget * 2 + 10, 'r');
  size_t got = 0;
  std::vector<size_t> perSignal;
  struct Reader : sigslot::has_slots<> {
    XmppSocket* socket;
    std::vector<size_t>* perSignal;
    // Reads until Read refuses, as a real reader would. On the first signal it refuses with data
    // still left, because the budget for that signal is spent.
    void OnRead() {
      char bytes[4096];
      size_t n = 0, total = 0;
      while (socket->Read(bytes, sizeof bytes, &n)) total += n;
      perSignal->push_back(total);
    }
  } reader;
  reader.socket = socket_.get();
  reader.perSignal = &perSignal;
  socket_->SignalRead.connect(&reader, &Reader::OnRead);
  transport_->RaiseRead();
  EXPECT_EQ(std::vector<size_t>{XmppSocket::kReadBudget}, perSignal);
  // The transport raises no further read event, so the remaining two signals have to come from
  // messages the socket posted to itself.
  while (DispatchOne()) {
  }
  EXPECT_EQ((std::vector<size_t>{XmppSocket::kReadBudget, XmppSocket::kReadBudget, 10}), perSignal);
  for (size_t n : perSignal) got += n;
  // Equal totals show that the socket took nothing from the transport that it failed to pass on.
  EXPECT_EQ(transport_->received, got);
}

// Acknowledges every pushed "set", as the game's push listeners do, and
// counts how many pushes wait in its queue.
class AckingListener : public XmppTask {
 public:
  explicit AckingListener(talk_base::TaskParent* parent) : XmppTask(parent, XmppEngine::HL_TYPE) {}
  bool HandleStanza(const XmlElement* stanza) override {
    if (stanza->Name() != QN_IQ || stanza->Attr(QN_TYPE) != STR_SET) return false;
    QueueStanza(stanza);
    ++queued;
    // Queued minus acknowledged is what waits now. It is measured on arrival, because the number
    // can only grow there.
    most_waiting = std::max(most_waiting, queued - acked);
    return true;
  }
  int ProcessStart() override {
    const XmlElement* stanza = NextStanza();
    // Blocks while the queue is empty. Otherwise it answers one stanza and returns to the same
    // state, so one run of the task empties the queue.
    if (!stanza) return STATE_BLOCKED;
    std::unique_ptr<XmlElement> ack(MakeIqResult(stanza));
    SendStanza(ack.get());
    ++acked;
    return STATE_START;
  }
  size_t queued = 0, acked = 0, most_waiting = 0;
};

// A server that pushes without a pause and reads nothing: what the client
// holds stays bounded (stanzas waiting for their task, bytes waiting to be
// sent) and the session ends with ENOBUFS once the acknowledgements pass the
// cap. Driven message by message, no clock.
TEST(XmppSocketBacklog, APushingServerThatNeverReadsKeepsTheClientBounded) {
  testsupport::ManualTaskRunner runner;  // first: it owns the client and the task
  XmppClientSettings settings;
  testsupport::FillGuestSettings(&settings);
  // Without TLS the login goes straight to authentication, so the scripted replies below can be
  // plain text.
  settings.set_use_tls(false);

  auto* transport = new FakeTransport();
  auto* socket = new XmppSocket(&settings, transport);
  auto* client = new XmppClient(&runner);
  ASSERT_EQ(XMPP_RETURN_OK, client->Connect(settings, "", socket, nullptr));
  client->Start();
  runner.RunTasks();
  transport->RaiseConnect();
  transport->inbound = std::string(testsupport::ServerStreamHeader()) +
                       testsupport::SaslSuccess(testsupport::FakeXmppConnection::kBoundJid);
  transport->RaiseRead();
  runner.RunTasks();
  ASSERT_EQ(XmppEngine::STATE_OPEN, client->GetState());
  auto* listener = new AckingListener(client);
  listener->Start();

  // Pushes with a long sender, so that each acknowledgement is about as
  // large as the push; far more than the cap's worth of them.
  const std::string from = "table@game.tivoka.test/" + std::string(200, 'r');
  // Has the shortest id a push can carry, so dividing the read budget by its size gives an upper
  // bound on the pushes in one budget.
  const std::string smallestPush = "<iq type='set' id='p0' from='" + from + "'><q xmlns='x'/></iq>";
  // An acknowledgement repeats the 223-character sender as its recipient, so it is larger than
  // that sender alone. Half of these pushes would therefore be enough to pass the cap.
  const size_t kPushes = XmppSocket::kMaxUnsentBytes / from.size() * 2;
  size_t made = 0;
  transport->supply = [&] {
    std::string batch;
    // Makes batches of about 16 KiB, and an empty one after the last push, which the transport
    // treats as no more data.
    while (made < kPushes && batch.size() < 16 * 1024)
      batch += "<iq type='set' id='p" + std::to_string(made++) + "' from='" + from + "'><q xmlns='x'/></iq>";
    return batch;
  };
  transport->send_budget = 0;  // from here the server reads nothing
  transport->RaiseRead();

  size_t mostUnsent = 0;
  for (int step = 0; step < 100000 && client->GetState() != XmppEngine::STATE_CLOSED; ++step) {
    // Tasks run first and queue their acknowledgements, then the backlog is measured, and then one
    // message lets the socket read on. Measuring at each step catches the peak before the close
    // drops the backlog.
    runner.RunTasks();
    mostUnsent = std::max(mostUnsent, socket->unsent());
    if (!DispatchOne()) break;
  }
  int subcode = 0;
  EXPECT_EQ(XmppEngine::STATE_CLOSED, client->GetState());
  EXPECT_EQ(XmppEngine::ERROR_SOCKET, client->GetError(&subcode));
  // The engine reports a general socket error, and the socket's own code travels along as the
  // subcode.
  EXPECT_EQ(ENOBUFS, subcode);
  EXPECT_LE(mostUnsent, XmppSocket::kMaxUnsentBytes);
  // Closed by the backlog, not for running out of pushes.
  EXPECT_LT(made, kPushes);
  // Allows 64 bytes of markup and id around the sender, so filling the cap must have taken more
  // than this many acknowledgements.
  EXPECT_GT(listener->acked, XmppSocket::kMaxUnsentBytes / (from.size() + 64));
  // At most one read budget of stanzas (and one cut at each end) waits for
  // its task at a time.
  EXPECT_LE(listener->most_waiting, XmppSocket::kReadBudget / smallestPush.size() + 2);
  runner.RunTasks();
}

}  // namespace
}  // namespace buzz
