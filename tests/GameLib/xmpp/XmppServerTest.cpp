// The whole client stack (socket, TLS adapter, engine, login, tasks) against
// the loopback game server, over plain TCP and over TLS with its test CA.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/PingTasks.h"
#include "GameLib/xmpp/PresenceOutTask.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "platform/SystemLog.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/LoopbackServerFixture.h"
#include "tests/support/TestHome.h"

namespace buzz {
namespace {

using testsupport::GameServerHarness;

const char kGuestToken[] = "guest-token-4711";

// One login attempt on this (the test's) thread, as the session controller
// makes it on the XMPP thread.
class Session : public sigslot::has_slots<> {
 public:
  Session(const GameServerHarness& server, int port, bool tls) {
    testsupport::setGuestLogin(settings, server, port, tls, kGuestToken);
    pump.client()->SignalStateChange.connect(this, &Session::OnState);
  }

  void LogIn(bool withPeriodicPing = false) {
    pump.DoLogin(settings, new XmppSocket(&settings), nullptr);
    if (withPeriodicPing) {
      // Made when the login phase starts: its first ping waits for success.
      auto* ping = new PeriodicPingOutTask(pump.client());
      ping->SignalPingFailed.connect(this, &Session::OnPingFailed);
      ping->Send();
      ping->Start();
    }
  }

  bool RunUntil(const std::function<bool()>& done, int limitMs = 30000) {
    for (int waited = 0; waited < limitMs && !done(); waited += 10)
      talk_base::Thread::Current()->ProcessMessages(10);
    return done();
  }
  bool RunUntilOpenOrClosed() { return RunUntil([this] { return open || closed; }); }

  void OnState(XmppEngine::State state) {
    if (state == XmppEngine::STATE_OPEN) {
      open = true;
      bound = pump.client()->jid().Str();
    }
    if (state == XmppEngine::STATE_CLOSED) {
      closed = true;
      error = pump.client()->GetError(&subcode);
      streamError = pump.client()->GetStreamError() != nullptr;
    }
  }
  void OnPingFailed() { ++pingFailures; }

  XmppClientSettings settings;
  XmppPump pump;
  bool open = false;
  bool closed = false;
  std::string bound;
  XmppEngine::Error error = XmppEngine::ERROR_NONE;
  int subcode = 0;
  bool streamError = false;
  int pingFailures = 0;
};

class XmppServerTest : public testsupport::LoopbackServerFixture<> {
 protected:
  std::string GuestJid() const {
    return zorva::md5(kGuestToken) + "@" + server_->guestDomain() + "/Tivoka";
  }

  // Waits for a log event of the server while the client keeps running.
  bool WaitForServer(Session* session, const std::function<bool()>& done) {
    return session->RunUntil(done);
  }

  // The server's side of the story, for failure messages.
  std::string ServerLog() const {
    std::string text;
    for (const auto& e : server_->events()) text += e.line() + "\n";
    return text;
  }

  size_t StanzasWithId(const std::string& id) const {
    size_t n = 0;
    for (const auto& e : server_->events("stanza"))
      if (e.str("id") == id) ++n;
    return n;
  }
};

TEST_F(XmppServerTest, GuestLoginPresenceAndAnsweredPingsOverPlainTcp) {
  Session session(*server_, server_->plainPort(), false);
  session.LogIn(true);
  ASSERT_TRUE(session.RunUntilOpenOrClosed());
  ASSERT_TRUE(session.open) << "error " << session.error;
  EXPECT_EQ(GuestJid(), session.bound);

  auto auth = server_->events("auth");
  ASSERT_EQ(1u, auth.size());
  EXPECT_EQ("guest", auth[0].str("kind"));
  EXPECT_EQ("plain", auth[0].str("transport"));
  EXPECT_EQ("Tivoka", auth[0].str("resource"));
  EXPECT_EQ("english", auth[0].str("language"));
  EXPECT_EQ("android", auth[0].str("platform"));
  auto header = server_->events("header");
  ASSERT_EQ(1u, header.size());
  EXPECT_TRUE(header[0].boolean("ok"));
  EXPECT_EQ("2.0", header[0].str("oversion"));
  EXPECT_EQ("*", header[0].str("lang"));

  auto* presence = new PresenceOutTask(session.pump.client());
  Status status;
  status.available = true;
  status.status = "Available";
  status.show = Status::SHOW_ONLINE;
  presence->Send(status);
  presence->Start();

  // The awaited ping is answered, so its pair's second ping follows.
  ASSERT_TRUE(WaitForServer(&session, [&] {
    return StanzasWithId("ping") >= 2 && !server_->events("stanza").empty() &&
           [&] {
             for (const auto& e : server_->events("stanza"))
               if (e.str("name") == "presence") return true;
             return false;
           }();
  }));
  for (const auto& e : server_->events("stanza")) {
    if (e.str("name") != "presence") continue;
    EXPECT_NE(std::string::npos, e.str("xml").find("<status>Available</status><priority>0</priority>"));
  }
  EXPECT_EQ(0, session.pingFailures);
  EXPECT_FALSE(session.closed);
}

TEST_F(XmppServerTest, AnUnansweredPingReportsFailure) {
  server_->writeScenario("{\"ping\": \"ignore\"}");
  Session session(*server_, server_->plainPort(), false);
  session.LogIn();
  ASSERT_TRUE(session.RunUntilOpenOrClosed());
  ASSERT_TRUE(session.open);

  auto* ping = new PingOutTask(session.pump.client());
  ping->SignalPingFailed.connect(&session, &Session::OnPingFailed);
  ping->Send();
  ping->Start();
  ASSERT_TRUE(WaitForServer(&session, [&] { return StanzasWithId("pingx") == 1; }));

  // The time-out is found by polling on the driven clock.
  talk_base::ScopedFakeClock clock(talk_base::Time());
  clock.AdvanceMs(14000);
  session.pump.PollTasks();
  session.pump.RunTasks();
  EXPECT_EQ(0, session.pingFailures);
  clock.AdvanceMs(1000);
  session.pump.PollTasks();
  session.pump.RunTasks();
  EXPECT_EQ(1, session.pingFailures);
}

TEST_F(XmppServerTest, EveryRefusalAndStreamEnding) {
  struct Case {
    const char* login;
    XmppEngine::Error error;
  };
  const Case cases[] = {
      {"not-authorized", XmppEngine::ERROR_UNAUTHORIZED},
      {"missing-username", XmppEngine::ERROR_MISSING_USERNAME},
      {"tls_not_supported", XmppEngine::ERROR_TLS_NOT_SUPPORTED},
      {"use_tls", XmppEngine::ERROR_TLS_REQUIRED},
      {"both-tls", XmppEngine::ERROR_TLS_NOT_SUPPORTED},
      {"failure-empty", XmppEngine::ERROR_UNAUTHORIZED},
      {"features", XmppEngine::ERROR_UNAUTHORIZED},
      {"other", XmppEngine::ERROR_UNAUTHORIZED},
      {"header-xmlns", XmppEngine::ERROR_VERSION},
      {"header-version", XmppEngine::ERROR_VERSION},
      {"header-no-id", XmppEngine::ERROR_VERSION},
      {"header-not-authorized", XmppEngine::ERROR_UNAUTHORIZED},
      {"second-header", XmppEngine::ERROR_XML},
      {"stream-error", XmppEngine::ERROR_STREAM},
      {"end-stream", XmppEngine::ERROR_DOCUMENT_CLOSED},
      {"malformed", XmppEngine::ERROR_XML},
      // The server closes without ending the stream: noticed at once.
      {"close", XmppEngine::ERROR_CONNECTION_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.login);
    server_->writeScenario(std::string("{\"login\": \"") + c.login + "\"}");
    Session session(*server_, server_->plainPort(), false);
    session.LogIn();
    ASSERT_TRUE(session.RunUntil([&] { return session.closed; }));
    EXPECT_FALSE(session.open);
    EXPECT_EQ(c.error, session.error);
    EXPECT_EQ(c.error == XmppEngine::ERROR_STREAM, session.streamError);
  }

  // Wrong guest credentials are refused by the server's own check.
  server_->writeScenario("{}");
  Session session(*server_, server_->plainPort(), false);
  session.settings.set_user("not-the-digest");
  session.LogIn();
  ASSERT_TRUE(session.RunUntil([&] { return session.closed; }));
  EXPECT_EQ(XmppEngine::ERROR_UNAUTHORIZED, session.error);
}

TEST_F(XmppServerTest, SuccessWithoutAddress) {
  server_->writeScenario("{\"login\": \"success-nojid\"}");
  Session session(*server_, server_->plainPort(), false);
  session.LogIn();
  ASSERT_TRUE(session.RunUntilOpenOrClosed());
  EXPECT_TRUE(session.open);
  EXPECT_EQ("", session.bound);
}

TEST_F(XmppServerTest, TheServerEndingAnOpenSession) {
  struct Case {
    const char* action;
    XmppEngine::Error error;
  };
  const Case cases[] = {
      {"close", XmppEngine::ERROR_CONNECTION_CLOSED},
      {"reset", XmppEngine::ERROR_SOCKET},
      {"end_stream", XmppEngine::ERROR_DOCUMENT_CLOSED},
      {"stream_error", XmppEngine::ERROR_STREAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Session session(*server_, server_->plainPort(), false);
    session.LogIn();
    ASSERT_TRUE(session.RunUntilOpenOrClosed());
    ASSERT_TRUE(session.open);
    server_->sendCommand(std::string("{\"cmd\": \"action\", \"action\": \"") + c.action + "\"}");
    ASSERT_TRUE(session.RunUntil([&] { return session.closed; }));
    EXPECT_EQ(c.error, session.error);
    if (c.error == XmppEngine::ERROR_SOCKET) {
      EXPECT_NE(0, session.subcode);
    }
  }
}

TEST_F(XmppServerTest, GuestLoginOverTlsKeepsTheCredentialsOutOfTheLog) {
  plat::RecordingSystemLog systemLog;
  const uint32_t mask = zorva::Log::getInstance()->getLogMask();
  zorva::Log::getInstance()->setLogMask(0xffffffffu);

  Session session(*server_, server_->tlsPort(), true);
  session.LogIn(true);
  ASSERT_TRUE(session.RunUntilOpenOrClosed()) << ServerLog();
  zorva::Log::getInstance()->setLogMask(mask);
  ASSERT_TRUE(session.open) << "error " << session.error << " sub " << session.subcode;
  EXPECT_EQ(GuestJid(), session.bound);
  auto connect = server_->events("connect");
  ASSERT_EQ(1u, connect.size());
  EXPECT_EQ("tls", connect[0].str("transport"));
  EXPECT_EQ(server_->guestDomain(), connect[0].str("sni"));
  auto auth = server_->events("auth");
  ASSERT_EQ(1u, auth.size());
  EXPECT_EQ("tls", auth[0].str("transport"));
  ASSERT_TRUE(WaitForServer(&session, [&] { return StanzasWithId("ping") >= 2; }));

  std::string payload("\0", 1);
  payload += zorva::md5(kGuestToken) + std::string("\0", 1) + kGuestToken;
  std::string encoded;
  talk_base::Base64::EncodeFromArray(payload.data(), payload.size(), &encoded);
  for (const auto& line : systemLog.lines()) {
    EXPECT_EQ(std::string::npos, line.text.find(kGuestToken)) << line.text;
    EXPECT_EQ(std::string::npos, line.text.find(encoded)) << line.text;
  }
}

// The session sees the TLS error (5) alone; the log file, at the level the
// default mask writes, says which check refused the server.
TEST_F(XmppServerTest, ARefusedCertificateEndsTheConnectionBeforeAnyLoginByte) {
  testsupport::TestHome home;
  const struct {
    const char* kind;
    const char* logged;
  } cases[] = {
      {"wronghost", "certificate refused: name mismatch"},
      {"untrusted", "certificate refused: unknown issuer"},
      {"expired", "certificate refused: expired"},
  };
  ASSERT_EQ(zorva::Log::getInstance()->getLogMask(), 1u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const size_t before = server_->events("tls-failed").size();
    Session session(*server_, server_->certPort(c.kind), true);
    session.LogIn();
    ASSERT_TRUE(session.RunUntil([&] { return session.closed; }));
    EXPECT_FALSE(session.open);
    EXPECT_EQ(XmppEngine::ERROR_TLS, session.error);
    ASSERT_TRUE(session.RunUntil([&] { return server_->events("tls-failed").size() > before; }));
    const std::string logged = testsupport::readWholeFile(zorva::Log::getInstance()->getLogFileName());
    EXPECT_NE(std::string::npos, logged.find(c.logged)) << logged;
  }
  // Nothing of the login reached the server in any form.
  EXPECT_TRUE(server_->events("connect").empty());
  EXPECT_TRUE(server_->events("recv").empty());
  EXPECT_TRUE(server_->events("header").empty());
  EXPECT_TRUE(server_->events("auth").empty());
}

}  // namespace
}  // namespace buzz
