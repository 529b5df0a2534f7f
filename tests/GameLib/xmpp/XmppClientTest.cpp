/*
 * Drives a client over a fake socket and checks what its user sees: return codes, signalled
 * states, the error with its subcode, and the bytes written. A test calls Connect, Start and
 * RunTasks itself or leaves that to the helpers of the fake connection, then plays the server
 * through the socket. Server events take effect inside the call, while the end of the task needs a
 * turn of the runner. That turn deletes an ended client, so the checks after it use the recorded
 * states and the task count.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppPump.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;
using testsupport::FakeXmppSocket;

// The guest login's account name: the token's MD5 digest, lower-case hex.
TEST(XmppUserSettings, SetUserMD5StoresTheDigestAsLowerCaseHex) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
  };
  for (const auto& [text, digest] : cases) {
    SCOPED_TRACE(text);
    XmppClientSettings settings;
    // An earlier name has to be replaced. The row with the empty text shows that it is hashed like
    // any other and does not give an empty name.
    settings.set_user("earlier");
    settings.set_user_MD5(text);
    EXPECT_EQ(settings.user(), digest);
  }
}

TEST(XmppClient, ReportsNothingBeforeConnect) {
  FakeXmppConnection c;
  // Starts at 7 so that the 0 below shows GetError writing the subcode even when there is no
  // error.
  int subcode = 7;
  EXPECT_EQ(XmppEngine::ERROR_NONE, c.client->GetError(&subcode));
  EXPECT_EQ(0, subcode);
  EXPECT_EQ(XmppEngine::STATE_NONE, c.client->GetState());
  EXPECT_EQ(nullptr, c.client->GetStreamError());
  EXPECT_EQ(XMPP_RETURN_BADSTATE, c.client->Disconnect());
  // A missing socket is a bad argument, while Disconnect without a connection is a bad state.
  EXPECT_EQ(XMPP_RETURN_BADARGUMENT, c.client->Connect(c.settings, "", nullptr, nullptr));
}

TEST(XmppClient, ConnectsToTheServerAndLogsInFromTheSocketsConnectEvent) {
  FakeXmppConnection c;
  c.settings.set_server(talk_base::SocketAddress("127.0.0.1", 5222, false));
  c.settings.set_app_name("Tivoka");
  c.Open();
  EXPECT_EQ(1, c.socket->connect_calls);
  EXPECT_EQ(5222, c.socket->connected_to.port());
  // Header and login leave in one write, before the server has said anything.
  ASSERT_EQ(1u, c.socket->writes.size());
  EXPECT_EQ(0u, c.socket->writes[0].find("<stream:stream to=\"guest.tivoka.test\""));
  EXPECT_NE(std::string::npos, c.socket->writes[0].find("<zorvaauth"));
  EXPECT_EQ(std::vector<XmppEngine::State>{XmppEngine::STATE_OPENING}, c.states);
  EXPECT_EQ("Tivoka", c.client->appName());
  EXPECT_EQ("android", c.client->platform());
  EXPECT_EQ("1.0", c.client->appVersion());

  // A second socket is refused while one is set.
  FakeXmppSocket other;
  // The refused call must not take the socket over: this one lives on the stack and cannot be
  // deleted.
  EXPECT_EQ(XMPP_RETURN_BADSTATE, c.client->Connect(c.settings, "", &other, nullptr));

  // Stream header and login result arrive in one piece, and the client has to work through both to
  // become open.
  c.socket->ServerSends(std::string(testsupport::ServerStreamHeader()) +
                        testsupport::SaslSuccess(FakeXmppConnection::kBoundJid));
  EXPECT_EQ(XmppEngine::STATE_OPEN, c.client->GetState());
  EXPECT_EQ(FakeXmppConnection::kBoundJid, c.client->jid().Str());
  EXPECT_EQ((std::vector<XmppEngine::State>{XmppEngine::STATE_OPENING, XmppEngine::STATE_OPEN}),
            c.states);
}

// Two causes follow each other here. The stream end comes first and fixes the error, so the socket
// close after it neither changes it to ERROR_CONNECTION_CLOSED nor signals a second CLOSED.
TEST(XmppClient, ClosedIsSignalledOnceWhateverCloses) {
  FakeXmppConnection c;
  c.LogIn();
  c.socket->ServerSends("</stream:stream>");
  c.socket->ServerCloses(0);
  EXPECT_EQ(XmppEngine::ERROR_DOCUMENT_CLOSED, c.client->GetError(nullptr));
  EXPECT_EQ((std::vector<XmppEngine::State>{XmppEngine::STATE_OPENING, XmppEngine::STATE_OPEN,
                                            XmppEngine::STATE_CLOSED}),
            c.states);
  // The task ends (and the runner deletes it) once closed was delivered.
  c.runner.RunTasks();
  EXPECT_EQ(0u, c.runner.task_count());
}

TEST(XmppClient, APeerCloseEndsTheSessionAtOnce) {
  struct Case {
    int code;
    XmppEngine::Error error;
  };
  // Code 0 is an orderly close; another code, such as 104, makes it a socket error and is passed
  // on as the subcode.
  const Case cases[] = {{0, XmppEngine::ERROR_CONNECTION_CLOSED}, {104, XmppEngine::ERROR_SOCKET}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    FakeXmppConnection conn;
    conn.LogIn();
    conn.socket->ServerCloses(c.code);
    int subcode = -1;
    EXPECT_EQ(c.error, conn.client->GetError(&subcode));
    EXPECT_EQ(c.code, subcode);
    // Checked without another turn of the runner, which is what shows that the close acts at once.
    EXPECT_EQ(XmppEngine::STATE_CLOSED, conn.states.back());
  }
}

TEST(XmppClient, ARefusedConnectionRequestEndsTheTaskInError) {
  FakeXmppConnection c;
  c.socket = new FakeXmppSocket();
  // Makes the socket's Connect fail, so the task ends in its first run and OPENING is never
  // signalled.
  c.socket->accept_connect = false;
  c.client->Connect(c.settings, "", c.socket, nullptr);
  c.client->Start();
  c.runner.RunTasks();
  EXPECT_EQ(std::vector<XmppEngine::State>{XmppEngine::STATE_CLOSED}, c.states);
  EXPECT_EQ(0u, c.runner.task_count());
}

TEST(XmppClient, TlsThatCannotStartFailsWithoutSendingTheLogin) {
  FakeXmppConnection c;
  c.settings.set_use_tls(true);
  c.socket = new FakeXmppSocket();
  // The connection itself succeeds, but starting TLS on it fails.
  c.socket->accept_tls = false;
  c.client->Connect(c.settings, "", c.socket, nullptr);
  c.client->Start();
  c.runner.RunTasks();
  c.socket->ServerAccepts();
  EXPECT_EQ(std::vector<std::string>{"guest.tivoka.test"}, c.socket->tls_domains);
  // Nothing may be written at this point, since the login would otherwise leave unencrypted.
  EXPECT_TRUE(c.socket->writes.empty());
  EXPECT_EQ(XmppEngine::ERROR_TLS, c.client->GetError(nullptr));
  EXPECT_EQ(XmppEngine::STATE_CLOSED, c.states.back());
}

TEST(XmppClient, AFailedHandshakeIsTheTlsError) {
  FakeXmppConnection c;
  c.settings.set_use_tls(true);
  c.Open();
  // TLS could start this time and the socket fails later, which has to be reported as a TLS error
  // and not as a socket error.
  c.socket->SignalError();
  EXPECT_EQ(XmppEngine::ERROR_TLS, c.client->GetError(nullptr));
}

TEST(XmppClient, LargeInputIsReadInChunksOfAtMost4096Bytes) {
  FakeXmppConnection c;
  c.LogIn();
  // Drops the reads of the login, so the list below holds the sizes for this input alone.
  c.socket->read_sizes.clear();
  // White space between stanzas is legal in a stream, so the size is tested without changing the
  // state: 10000 = 4096 + 4096 + 1808.
  c.socket->ServerSends(std::string(10000, ' '));
  EXPECT_EQ((std::vector<size_t>{4096, 4096, 1808}), c.socket->read_sizes);
  EXPECT_EQ(XmppEngine::STATE_OPEN, c.client->GetState());
}

// Appends by the given length, so the bytes need no terminating NUL.
struct OutputLog : public sigslot::has_slots<> {
  void OnOutput(const char* bytes, int len) { out.append(bytes, static_cast<size_t>(len)); }
  std::string out;
};

TEST(XmppClient, DisconnectClosesTheStreamAndDropsTheSocket) {
  FakeXmppConnection c;
  c.LogIn();
  // Declared after the connection and so destroyed before it; has_slots then disconnects itself
  // from the client's signal.
  OutputLog log;
  // Connected after the login, so the log holds just what Disconnect sends. The log is used
  // because the socket is dropped by then.
  c.client->SignalLogOutput.connect(&log, &OutputLog::OnOutput);
  EXPECT_EQ(XMPP_RETURN_OK, c.client->Disconnect());
  EXPECT_EQ("</stream:stream>", log.out);
  EXPECT_EQ(XmppEngine::STATE_CLOSED, c.client->GetState());
  EXPECT_EQ(XmppEngine::ERROR_NONE, c.client->GetError(nullptr));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, c.client->Disconnect());
  EXPECT_EQ(XMPP_RETURN_BADSTATE, c.client->SendRaw(" "));
}

// A logout whose stream end could not leave is no clean logout.
TEST(XmppClient, ADisconnectWhoseLastBytesCannotLeaveIsASocketError) {
  FakeXmppConnection c;
  c.LogIn();
  c.socket->error_at_close = EWOULDBLOCK;
  // The call still returns OK; the lost bytes show up in GetError alone, with the socket's code as
  // subcode.
  EXPECT_EQ(XMPP_RETURN_OK, c.client->Disconnect());
  int subcode = 0;
  EXPECT_EQ(XmppEngine::ERROR_SOCKET, c.client->GetError(&subcode));
  EXPECT_EQ(EWOULDBLOCK, subcode);
  EXPECT_EQ(XmppEngine::STATE_CLOSED, c.states.back());
}

TEST(XmppPump, SendStanzaAfterTheClientEndedIsRefused) {
  XmppPump pump;
  XmppClientSettings settings;
  settings.set_user("u");
  settings.set_host("guest.tivoka.test");
  FakeXmppSocket* socket = new FakeXmppSocket();
  // The refused connection ends the client inside RunTasks, so the stanza below comes too late and
  // has to be turned down with a code.
  socket->accept_connect = false;
  pump.DoLogin(settings, socket, nullptr);
  pump.RunTasks();
  XmlElement presence(QName("jabber:client", "presence"));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, pump.SendStanza(&presence));
}

}  // namespace
}  // namespace buzz
