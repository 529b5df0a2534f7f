/*
 * Runs the engine without a socket: server text goes in through HandleInput, and two recorders
 * keep the bytes, TLS starts, closes and states that come out. The fixture wires up an engine
 * before each test, and LogIn takes it to the open state and clears the recorded writes and
 * states. The engine gathers stanzas and state changes during an outer call and passes them on at
 * its end, so the tests count writes and notifications per call. The first cause of closing fixes
 * the error, and a closed engine refuses further work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/sasl/PlainSaslHandler.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

// Compared byte for byte with the engine's first output, so attribute order and the closing line
// break count.
const char kHeader[] =
    "<stream:stream to=\"guest.tivoka.test\" xml:lang=\"*\" version=\"1.0\" oversion=\"2.0\" "
    "xmlns:stream=\"http://etherx.jabber.org/streams\" xmlns=\"jabber:client\">\r\n";
// The stream tag stays open, so all later input is parsed as its children. Its default namespace
// is why the tests can write a bare message element and have it taken as a jabber:client stanza.
const char kServerHeader[] =
    "<?xml version='1.0'?><stream:stream xmlns=\"jabber:client\" "
    "xmlns:stream=\"http://etherx.jabber.org/streams\" id=\"s1\" from=\"guest.tivoka.test\" "
    "version=\"1.0\" oversion=\"2.0\">";
// The jid inside is the address the engine takes as its own after the login.
const char kSuccess[] =
    "<success xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"><jid>u@guest.tivoka.test/Tivoka</jid>"
    "</success>";

// The fake channel below the engine: records every write, TLS start and close.
class RecordingOutput : public XmppOutputHandler {
 public:
  // One entry per call, which lets the tests check how output is grouped and not just its text.
  void WriteOutput(const char* bytes, size_t len) override { writes.emplace_back(bytes, len); }
  bool StartTls(const std::string& domain) override {
    tls.push_back(domain);
    // Judged at the moment TLS starts: true means that no byte had gone out before.
    tls_started_before_write = writes.empty();
    return accept_tls;
  }
  // Counts only and does not call back into the engine, so a test decides itself whether
  // ConnectionClosed follows.
  void CloseConnection() override { ++closes; }
  std::string All() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }
  std::vector<std::string> writes;
  std::vector<std::string> tls;
  bool accept_tls = true;
  bool tls_started_before_write = false;
  int closes = 0;
};

class RecordingSession : public XmppSessionHandler {
 public:
  void OnStateChange(int state) override { states.push_back(state); }
  std::vector<int> states;
};

// A stanza handler that records what it saw and answers as told.
class Handler : public XmppStanzaHandler {
 public:
  // The log is not owned. It may be null for a handler that is never called; take is the answer to
  // each stanza, where true means consumed.
  Handler(std::vector<std::string>* log, std::string name, bool take)
      : log_(log), name_(std::move(name)), take_(take) {}
  bool HandleStanza(const XmlElement* stanza) override {
    // The name is logged before the action, so the log shows the order of calls even when an
    // action sends or changes handlers.
    log_->push_back(name_);
    if (action) action();
    return take_;
  }
  std::function<void()> action;

 private:
  std::vector<std::string>* log_;
  std::string name_;
  bool take_;
};

// Keeps the answer as text, so nothing depends on how long the element lives. Cookies and answers
// grow together: equal indexes belong to the same call.
class RecordingIqHandler : public XmppIqHandler {
 public:
  void HandleIqAnswer(XmppIqCookie cookie, const XmlElement* answer) override {
    cookies.push_back(cookie);
    answers.push_back(answer->Str());
  }
  std::vector<XmppIqCookie> cookies;
  std::vector<std::string> answers;
};


talk_base::CryptString Secret(const std::string& text) {
  talk_base::InsecureCryptStringImpl impl;
  impl.password() = text;
  return talk_base::CryptString(impl);
}

class XmppEngineTest : public ::testing::Test {
 protected:
  // The engine takes these settings only before Connect, so a test that wants TLS or another login
  // changes them between SetUp and Connect.
  void SetUp() override {
    engine_.reset(XmppEngine::Create());
    engine_->SetOutputHandler(&output_);
    engine_->SetSessionHandler(&session_);
    engine_->SetUser(Jid("u", "guest.tivoka.test", ""));
    engine_->SetUseTls(false);
    SetSasl("u", "p", "Tivoka", "english");
  }

  // A new engine with fresh recorders, for table rows.
  void Fresh() {
    // The recorders are assigned in place, so their addresses stay the same. SetUp then replaces
    // the engine, because a used one cannot be connected or configured again.
    output_ = RecordingOutput();
    session_ = RecordingSession();
    SetUp();
  }

  void SetSasl(const std::string& user, const std::string& pass, const std::string& resource,
               const std::string& language) {
    // A second call before Connect replaces the handler from SetUp, which the test with empty
    // texts relies on.
    engine_->SetSaslHandler(new PlainSaslHandler(Jid(user, "guest.tivoka.test", ""), Secret(pass),
                                                 true, "android", "1.0", resource, language, "0.0",
                                                 "0.0", "wifi"));
  }

  // Drops the return code; tests about refused input call HandleInput themselves.
  void Input(const std::string& text) { engine_->HandleInput(text.data(), text.size()); }

  // Must follow SetUp or Fresh with no Connect between. A failed assertion ends LogIn but not the
  // calling test.
  void LogIn() {
    ASSERT_EQ(XMPP_RETURN_OK, engine_->Connect());
    Input(std::string(kServerHeader) + kSuccess);
    ASSERT_EQ(XmppEngine::STATE_OPEN, engine_->GetState());
    // Clears the login's own output, so later checks see what the test itself caused. The counters
    // for closes and TLS starts are left alone.
    output_.writes.clear();
    session_.states.clear();
  }

  XmppEngine::Error Error() { return engine_->GetError(nullptr); }

  RecordingOutput output_;
  RecordingSession session_;
  // Declared after the recorders and so destroyed first, while the pointers it was given still
  // lead to live objects.
  std::unique_ptr<XmppEngine> engine_;
};

// The engine does not wait for the server's header: Connect alone produces header and login,
// joined in a single write.
TEST_F(XmppEngineTest, FirstWriteIsTheHeaderAndTheWrappedLoginInOnePiece) {
  ASSERT_EQ(XMPP_RETURN_OK, engine_->Connect());
  ASSERT_EQ(1u, output_.writes.size());
  const std::string sasl = "xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"";
  // Base64 of NUL "u" NUL "p".
  EXPECT_EQ(std::string(kHeader) + "<zorvaauth " + sasl + "><auth " + sasl +
                " mechanism=\"PLAIN\">AHUAcA==</auth><version " + sasl + ">1.0</version><platform " +
                sasl + ">android</platform><resource " + sasl + ">Tivoka</resource><language " +
                sasl + ">english</language></zorvaauth>",
            output_.writes[0]);
  EXPECT_EQ(XmppEngine::STATE_OPENING, engine_->GetState());
  // Compared as a whole list, so a repeated OPENING would fail as well.
  EXPECT_EQ(std::vector<int>{XmppEngine::STATE_OPENING}, session_.states);
  EXPECT_TRUE(output_.tls.empty());
}

// Empty texts give empty elements; they are not left out of the login.
TEST_F(XmppEngineTest, EmptyResourceAndLanguageStillGetTheirChildren) {
  SetSasl("u", "p", "", "");
  engine_->Connect();
  ASSERT_EQ(1u, output_.writes.size());
  EXPECT_NE(std::string::npos,
            output_.writes[0].find("<resource xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>"
                                   "<language xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>"));
}

TEST_F(XmppEngineTest, TlsStartsBeforeAnythingIsWrittenAndOnlyOnce) {
  engine_->SetUseTls(true);
  engine_->Connect();
  ASSERT_EQ(std::vector<std::string>{"guest.tivoka.test"}, output_.tls);
  EXPECT_TRUE(output_.tls_started_before_write);
  EXPECT_TRUE(engine_->IsEncrypted());
  // The wish for TLS is cleared once TLS runs, while IsEncrypted keeps the result. The list of one
  // domain above shows that there was a single start.
  EXPECT_FALSE(engine_->GetUseTls());
  ASSERT_EQ(1u, output_.writes.size());
  // The header goes out after the TLS start, so even the first byte is encrypted.
  EXPECT_EQ(0u, output_.writes[0].find(kHeader));
}

TEST_F(XmppEngineTest, TlsThatCannotStartEndsTheLoginBeforeAnyByte) {
  engine_->SetUseTls(true);
  // Stands for a channel that cannot begin the handshake; the engine has to give up rather than go
  // on in plain text.
  output_.accept_tls = false;
  engine_->Connect();
  EXPECT_TRUE(output_.writes.empty());
  EXPECT_EQ(XmppEngine::STATE_CLOSED, engine_->GetState());
  EXPECT_EQ(XmppEngine::ERROR_TLS, Error());
  EXPECT_FALSE(engine_->IsEncrypted());
  EXPECT_EQ(1, output_.closes);
  // OPENING is not reported, because the engine opened and closed within the same Connect call and
  // the handler hears the last state.
  EXPECT_EQ(std::vector<int>{XmppEngine::STATE_CLOSED}, session_.states);
}

// Each row feeds the whole server side in one call after Connect and names the state and error it
// must end in.
TEST_F(XmppEngineTest, LoginOutcomes) {
  const std::string sasl = "urn:ietf:params:xml:ns:xmpp-sasl";
  // The children inherit the SASL namespace of the failure element unless they bring their own
  // xmlns, as missing-username does.
  auto failure = [&](const std::string& children) {
    return "<failure xmlns=\"" + sasl + "\">" + children + "</failure>";
  };
  struct Case {
    const char* name;
    std::string input;
    XmppEngine::State state;
    XmppEngine::Error error;
  };
  const std::string header = kServerHeader;
  // A header with the wrong namespace, a version of 0.9 or no id is ERROR_VERSION. In a failure
  // the child picks the error: tls_not_supported wins over use_tls when both are there, and no
  // child at all means ERROR_UNAUTHORIZED. Another element in place of the result, such as
  // features, counts as a refusal too.
  const std::vector<Case> cases = {
      {"success", header + kSuccess, XmppEngine::STATE_OPEN, XmppEngine::ERROR_NONE},
      {"header xmlns",
       "<stream:stream xmlns=\"jabber:server\" xmlns:stream=\"http://etherx.jabber.org/streams\" "
       "id=\"1\" version=\"1.0\">",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_VERSION},
      {"header version",
       "<stream:stream xmlns=\"jabber:client\" xmlns:stream=\"http://etherx.jabber.org/streams\" "
       "id=\"1\" version=\"0.9\">",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_VERSION},
      {"header without id",
       "<stream:stream xmlns=\"jabber:client\" xmlns:stream=\"http://etherx.jabber.org/streams\" "
       "version=\"1.0\">",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_VERSION},
      {"not-authorized instead of a header", failure("<not-authorized/>"),
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_UNAUTHORIZED},
      {"not-authorized", header + failure("<not-authorized/>"), XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_UNAUTHORIZED},
      {"missing-username",
       header + failure("<missing-username xmlns=\"google:auth\"/>"), XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_MISSING_USERNAME},
      {"tls_not_supported", header + failure("<tls_not_supported/>"), XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_TLS_NOT_SUPPORTED},
      {"use_tls", header + failure("<use_tls/>"), XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_TLS_REQUIRED},
      {"both tls children", header + failure("<use_tls/><tls_not_supported/>"),
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_TLS_NOT_SUPPORTED},
      {"empty failure", header + failure(""), XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_UNAUTHORIZED},
      {"features first", header + "<stream:features/>" + kSuccess, XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_UNAUTHORIZED},
      // A complete header element where the result belongs is a refusal; one
      // with its XML declaration is malformed at any point.
      {"second header during login",
       header + "<stream:stream xmlns:stream=\"http://etherx.jabber.org/streams\" id=\"2\" "
                "version=\"1.0\"/>",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_UNAUTHORIZED},
      {"second header with declaration", header + header, XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_XML},
      {"second header after login", header + kSuccess + header, XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_XML},
      {"stream error",
       header + "<stream:error><conflict xmlns=\"urn:ietf:params:xml:ns:xmpp-streams\"/>"
                "</stream:error>",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_STREAM},
      {"malformed", header + "<a></b>", XmppEngine::STATE_CLOSED, XmppEngine::ERROR_XML},
      {"stream end", header + "</stream:stream>", XmppEngine::STATE_CLOSED,
       XmppEngine::ERROR_DOCUMENT_CLOSED},
      {"stream end after login", header + kSuccess + "</stream:stream>",
       XmppEngine::STATE_CLOSED, XmppEngine::ERROR_DOCUMENT_CLOSED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    engine_->Connect();
    Input(c.input);
    EXPECT_EQ(c.state, engine_->GetState());
    EXPECT_EQ(c.error, Error());
    // A closed engine has asked for the connection's end exactly once; an open one has not.
    EXPECT_EQ(c.state == XmppEngine::STATE_CLOSED ? 1 : 0, output_.closes);
    // The stream error element is there for ERROR_STREAM and absent for every other error.
    EXPECT_EQ(c.error == XmppEngine::ERROR_STREAM, engine_->GetStreamError() != nullptr);
    // The handler hears the net change of each outer call.
    EXPECT_EQ((std::vector<int>{XmppEngine::STATE_OPENING, c.state}), session_.states);
  }
}

TEST_F(XmppEngineTest, BoundAddressComesFromTheSuccessElement) {
  struct Case {
    const char* success;
    const char* bound;
  };
  // The address is optional: with no jid, or with one that does not parse such as @@, the login
  // still succeeds and FullJid is empty.
  const Case cases[] = {
      {kSuccess, "u@guest.tivoka.test/Tivoka"},
      {"<success xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>", ""},
      {"<success xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"><jid>@@</jid></success>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.success);
    Fresh();
    engine_->Connect();
    Input(std::string(kServerHeader) + c.success);
    EXPECT_EQ(XmppEngine::STATE_OPEN, engine_->GetState());
    EXPECT_EQ(c.bound, engine_->FullJid().Str());
  }
}

TEST_F(XmppEngineTest, ConnectionClosedSetsTheClosedOrSocketError) {
  engine_->Connect();
  engine_->ConnectionClosed(0);
  EXPECT_EQ(XmppEngine::ERROR_CONNECTION_CLOSED, Error());

  // The first close has fixed the error, so the second case needs an engine of its own.
  Fresh();
  engine_->Connect();
  engine_->ConnectionClosed(104);
  int subcode = 0;
  EXPECT_EQ(XmppEngine::ERROR_SOCKET, engine_->GetError(&subcode));
  EXPECT_EQ(104, subcode);
  // The first error wins.
  engine_->ConnectionClosed(0);
  engine_->TlsFailed(1);
  EXPECT_EQ(XmppEngine::ERROR_SOCKET, Error());
  // The socket error itself caused one close request; the two later reports add none.
  EXPECT_EQ(1, output_.closes);
}

TEST_F(XmppEngineTest, ClosedEngineRefusesEverything) {
  engine_->Connect();
  engine_->Disconnect();
  XmlElement iq(QN_IQ);
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SendStanza(&iq));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->HandleInput("x", 1));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SendRaw("x"));
  // The null log is never used, because the engine refuses the handler and so never calls it.
  Handler h(nullptr, "h", false);
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->AddStanzaHandler(&h, XmppEngine::HL_ALL));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SendStanzaError(&iq, XSE_BAD_REQUEST, ""));
}

// OPENING is enough to lock the settings; no answer from the server is needed.
TEST_F(XmppEngineTest, SettersOnlyBeforeConnect) {
  engine_->Connect();
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetUseTls(true));
  // A refused setter must also leave the old value in place, here and for the user below.
  EXPECT_FALSE(engine_->GetUseTls());
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetUser(Jid("x", "y.test", "")));
  EXPECT_EQ("u@guest.tivoka.test", engine_->GetUser().Str());
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetRequestedResource("r"));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetTlsServer("h", "d"));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetOutputHandler(&output_));
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SetSessionHandler(&session_));
  // The same engine cannot be connected twice either.
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->Connect());
}

TEST_F(XmppEngineTest, InputBeforeConnectIsRefused) {
  // The size is reduced by one to leave out the literal's terminating NUL, which is not part of
  // the stream.
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->HandleInput(kServerHeader, sizeof(kServerHeader) - 1));
  EXPECT_EQ(XmppEngine::STATE_START, engine_->GetState());
}

// While the login is under way, Disconnect closes without writing anything; once open, it sends
// the closing tag first. In both cases the user asked for it, so no error is set.
TEST_F(XmppEngineTest, DisconnectWritesTheClosingTagOnlyWhenOpen) {
  engine_->Connect();
  output_.writes.clear();
  engine_->Disconnect();
  EXPECT_TRUE(output_.writes.empty());
  EXPECT_EQ(1, output_.closes);
  EXPECT_EQ(XmppEngine::ERROR_NONE, Error());

  Fresh();
  LogIn();
  engine_->Disconnect();
  EXPECT_EQ(std::vector<std::string>{"</stream:stream>"}, output_.writes);
  EXPECT_EQ(1, output_.closes);
  EXPECT_EQ(std::vector<int>{XmppEngine::STATE_CLOSED}, session_.states);
}

TEST_F(XmppEngineTest, StanzasSentDuringLoginFollowTheSuccessInOrder) {
  engine_->Connect();
  output_.writes.clear();
  std::unique_ptr<XmlElement> a(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" id=\"a\"/>"));
  auto b(testsupport::ParseStanza("<message xmlns=\"jabber:client\" id=\"b\"/>"));
  // OK means accepted, not sent: the stanza waits until the login has succeeded.
  EXPECT_EQ(XMPP_RETURN_OK, engine_->SendStanza(a.get()));
  EXPECT_EQ(XMPP_RETURN_OK, engine_->SendStanza(b.get()));
  EXPECT_TRUE(output_.writes.empty());
  Input(std::string(kServerHeader) + kSuccess);
  // Both waiting stanzas leave in one write in the order they were sent. The xmlns is gone from
  // the text because jabber:client is the stream's default namespace.
  EXPECT_EQ(std::vector<std::string>{"<iq id=\"a\"/><message id=\"b\"/>"}, output_.writes);
}

// The sender was told OK, so a failed login loses the stanza without a second return code; the
// error is what reports it.
TEST_F(XmppEngineTest, StanzasSentDuringAFailedLoginAreNeverSent) {
  engine_->Connect();
  output_.writes.clear();
  std::unique_ptr<XmlElement> a(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" id=\"a\"/>"));
  engine_->SendStanza(a.get());
  Input(std::string(kServerHeader) +
        "<failure xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"><not-authorized/></failure>");
  EXPECT_EQ(XmppEngine::ERROR_UNAUTHORIZED, Error());
  EXPECT_TRUE(output_.writes.empty());
}

TEST_F(XmppEngineTest, EachOuterCallWritesOnce) {
  LogIn();
  std::vector<std::string> log;
  Handler sender(&log, "sender", true);
  // These calls are nested in HandleInput, so they must not write by themselves but add to the
  // output of the outer call.
  sender.action = [&] {
    auto one(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" id=\"1\"/>"));
    auto two(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" id=\"2\"/>"));
    engine_->SendStanza(one.get());
    engine_->SendStanza(two.get());
  };
  engine_->AddStanzaHandler(&sender, XmppEngine::HL_ALL);
  Input("<message/><message/>");
  // Two messages with two stanzas each make four, all in a single write.
  EXPECT_EQ(std::vector<std::string>{"<iq id=\"1\"/><iq id=\"2\"/><iq id=\"1\"/><iq id=\"2\"/>"},
            output_.writes);
  engine_->RemoveStanzaHandler(&sender);

  auto three(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" id=\"3\"/>"));
  engine_->SendStanza(three.get());
  // Sent from outside a dispatch, the call is an outer one itself and writes at once, as a second
  // entry.
  EXPECT_EQ("<iq id=\"3\"/>", output_.writes.back());
  EXPECT_EQ(2u, output_.writes.size());
}

TEST_F(XmppEngineTest, HandlerLevelsInOrderPeekCannotConsume) {
  LogIn();
  std::vector<std::string> log;
  Handler all(&log, "all", true), type(&log, "type", false), sender(&log, "sender", false);
  Handler single(&log, "single", false), peek(&log, "peek", true);
  // Added in the reverse of the expected order, to show that the level decides and not the time of
  // adding.
  engine_->AddStanzaHandler(&all, XmppEngine::HL_ALL);
  engine_->AddStanzaHandler(&type, XmppEngine::HL_TYPE);
  engine_->AddStanzaHandler(&sender, XmppEngine::HL_SENDER);
  engine_->AddStanzaHandler(&single, XmppEngine::HL_SINGLE);
  engine_->AddStanzaHandler(&peek, XmppEngine::HL_PEEK);
  Input("<message/>");
  // peek answers true, and still the others are called: a taking answer is ignored at that level.
  EXPECT_EQ((std::vector<std::string>{"peek", "single", "sender", "type", "all"}), log);

  // A taking handler at level 2 hides the stanza from levels 3 to 5.
  log.clear();
  Handler taker(&log, "taker", true);
  engine_->AddStanzaHandler(&taker, XmppEngine::HL_SINGLE);
  Input("<message/>");
  // Within one level the older handler goes first, so single sees the stanza before taker consumes
  // it.
  EXPECT_EQ((std::vector<std::string>{"peek", "single", "taker"}), log);

  EXPECT_EQ(XMPP_RETURN_OK, engine_->RemoveStanzaHandler(&taker));
  // A handler that is no longer registered is a bad argument, not a silent success.
  EXPECT_EQ(XMPP_RETURN_BADARGUMENT, engine_->RemoveStanzaHandler(&taker));
}

// Changes made by a running handler must neither upset the walk over the handlers nor call a
// removed one. second is skipped although it was registered when the stanza came in, and late has
// to wait for the next stanza.
TEST_F(XmppEngineTest, HandlersChangedDuringADispatch) {
  LogIn();
  std::vector<std::string> log;
  Handler first(&log, "first", false), second(&log, "second", false), late(&log, "late", false);
  // The first removes itself and its neighbour and adds a new handler.
  first.action = [&] {
    engine_->RemoveStanzaHandler(&first);
    engine_->RemoveStanzaHandler(&second);
    engine_->AddStanzaHandler(&late, XmppEngine::HL_SINGLE);
  };
  engine_->AddStanzaHandler(&first, XmppEngine::HL_SINGLE);
  engine_->AddStanzaHandler(&second, XmppEngine::HL_SINGLE);
  Input("<message/>");
  EXPECT_EQ(std::vector<std::string>{"first"}, log);
  log.clear();
  Input("<message/>");
  EXPECT_EQ(std::vector<std::string>{"late"}, log);
}

TEST_F(XmppEngineTest, UnhandledRequestsGetFeatureNotImplemented) {
  LogIn();
  // The reply turns the request's from into its to, keeps id and children and adds the error. It
  // has no from of its own.
  Input("<iq type=\"get\" id=\"7\" from=\"game.tivoka.test\" to=\"u@guest.tivoka.test/Tivoka\">"
        "<query xmlns=\"q:ns\"><a>t</a></query></iq>");
  ASSERT_EQ(1u, output_.writes.size());
  EXPECT_EQ(
      "<iq type=\"error\" id=\"7\" to=\"game.tivoka.test\"><query xmlns=\"q:ns\"><a>t</a></query>"
      "<error code=\"501\" type=\"cancel\"><feature-not-implemented "
      "xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>",
      output_.writes[0]);

  output_.writes.clear();
  // Results, errors, messages and presence get no reply when nobody handles them. Answering an
  // error with an error could go back and forth without end.
  Input("<iq type=\"result\" id=\"8\"/><iq type=\"error\" id=\"9\"/><message><body>x</body>"
        "</message><presence/>");
  EXPECT_TRUE(output_.writes.empty());
}

TEST_F(XmppEngineTest, StanzaErrorRepliesFollowTheConditionTable) {
  LogIn();
  // Has no children, so each expected reply shows just what SendStanzaError adds.
  auto request(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"set\" id=\"r\" from=\"a@b.test/c\"/>"));
  struct Case {
    int condition;
    const char* text;
    const char* expected;
  };
  // The condition selects code, type and element name, and a non-empty text adds a text element.
  // The value 21 has no entry, so its reply carries the bare text and no error element.
  const Case cases[] = {
      {XSE_BAD_REQUEST, "",
       "<iq type=\"error\" id=\"r\" to=\"a@b.test/c\"><error code=\"400\" type=\"modify\">"
       "<bad-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>"},
      {XSE_FORBIDDEN, "why",
       "<iq type=\"error\" id=\"r\" to=\"a@b.test/c\"><error code=\"403\" type=\"auth\">"
       "<forbidden xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/><text "
       "xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\">why</text></error></iq>"},
      {XSE_SERVER_TIMEOUT, "",
       "<iq type=\"error\" id=\"r\" to=\"a@b.test/c\"><error code=\"502\" type=\"wait\">"
       "<remote-server-timeout xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>"},
      {XSE_UNEXPECTED_REQUEST, "",
       "<iq type=\"error\" id=\"r\" to=\"a@b.test/c\"><error code=\"400\" type=\"wait\">"
       "<unexpected-request xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>"},
      {21, "odd", "<iq type=\"error\" id=\"r\" to=\"a@b.test/c\">odd</iq>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    output_.writes.clear();
    // The cast lets the table pass 21 as a condition as well.
    EXPECT_EQ(XMPP_RETURN_OK, engine_->SendStanzaError(
                                  request.get(), static_cast<XmppStanzaError>(c.condition), c.text));
    ASSERT_EQ(1u, output_.writes.size());
    EXPECT_EQ(c.expected, output_.writes[0]);
  }
}

// An answer belongs to a request if its type is result or error, its id is the same and its from
// equals the request's to exactly, including case and resource.
TEST_F(XmppEngineTest, IqAnswersMatchIdAndExactSender) {
  LogIn();
  RecordingIqHandler handler;
  auto toService(testsupport::ParseStanza(
      "<iq xmlns=\"jabber:client\" type=\"get\" id=\"1\" to=\"game.tivoka.test\"/>"));
  // Sent without a to, so its answer has to come without a from; even the server's own name does
  // not match.
  auto toServer(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"get\" id=\"2\"/>"));
  XmppIqCookie serviceCookie = nullptr, serverCookie = nullptr;
  ASSERT_EQ(XMPP_RETURN_OK, engine_->SendIq(toService.get(), &handler, &serviceCookie));
  ASSERT_EQ(XMPP_RETURN_OK, engine_->SendIq(toServer.get(), &handler, &serverCookie));
  EXPECT_EQ(2u, output_.writes.size());

  std::vector<std::string> log;
  // Takes whatever no iq entry claims. That makes misses visible, and the unmatched get draws no
  // error reply.
  Handler fallback(&log, "fallback", true);
  engine_->AddStanzaHandler(&fallback, XmppEngine::HL_ALL);
  struct Case {
    const char* answer;
    bool matched;
  };
  // The misses come first, so the matching answer for id 1 also proves that none of them used up
  // its entry.
  const Case cases[] = {
      {"<iq type=\"result\" id=\"1\" from=\"game.tivoka.test/x\"/>", false},
      {"<iq type=\"result\" id=\"1\" from=\"GAME.tivoka.test\"/>", false},
      {"<iq type=\"result\" id=\"1\"/>", false},
      {"<iq type=\"get\" id=\"1\" from=\"game.tivoka.test\"/>", false},
      {"<iq type=\"result\" id=\"2\" from=\"guest.tivoka.test\"/>", false},
      {"<iq type=\"result\" id=\"1\" from=\"game.tivoka.test\"/>", true},
      {"<iq type=\"error\" id=\"2\"/>", true},
      {"<iq type=\"result\" id=\"2\"/>", false},  // entry already used
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    size_t answers = handler.answers.size();
    log.clear();
    Input(c.answer);
    EXPECT_EQ(c.matched, handler.answers.size() == answers + 1);
    // Each answer goes to exactly one side: a matched one must not reach the fallback as well.
    EXPECT_EQ(!c.matched, log.size() == 1);
  }
  // The handler is shared by both requests, and the cookie tells it which one was answered.
  EXPECT_EQ((std::vector<XmppIqCookie>{serviceCookie, serverCookie}), handler.cookies);
}

TEST_F(XmppEngineTest, OlderIqEntryTakesTheFirstAnswerAndRemovedEntriesNone) {
  LogIn();
  RecordingIqHandler first, second;
  auto iq(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"set\" id=\"d\" to=\"t.test\"/>"));
  XmppIqCookie c1 = nullptr, c2 = nullptr;
  // The same stanza is sent twice, so both entries wait for the same id and sender and differ in
  // cookie and handler.
  engine_->SendIq(iq.get(), &first, &c1);
  engine_->SendIq(iq.get(), &second, &c2);
  Input("<iq type=\"result\" id=\"d\" from=\"t.test\"/>");
  EXPECT_EQ(1u, first.answers.size());
  EXPECT_TRUE(second.answers.empty());

  XmppIqHandler* removed = nullptr;
  // Hands the handler back through the second argument, so the caller can dispose of it; null is
  // accepted there, as the next call shows.
  EXPECT_EQ(XMPP_RETURN_OK, engine_->RemoveIqHandler(c2, &removed));
  EXPECT_EQ(&second, removed);
  EXPECT_EQ(XMPP_RETURN_BADARGUMENT, engine_->RemoveIqHandler(c2, nullptr));
  // Would have matched the second entry if it had not been removed.
  Input("<iq type=\"result\" id=\"d\" from=\"t.test\"/>");
  EXPECT_TRUE(second.answers.empty());
}

TEST_F(XmppEngineTest, SendIqArgumentChecks) {
  // Logged in first, so that a refusal is about the arguments and not about the state.
  LogIn();
  RecordingIqHandler handler;
  // In turn: not an iq, an answer instead of a request, no type, and no id. Without an id no
  // answer could be matched.
  const char* bad[] = {
      "<message xmlns=\"jabber:client\" type=\"get\" id=\"1\"/>",
      "<iq xmlns=\"jabber:client\" type=\"result\" id=\"1\"/>",
      "<iq xmlns=\"jabber:client\" id=\"1\"/>",
      "<iq xmlns=\"jabber:client\" type=\"get\"/>",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    auto iq(testsupport::ParseStanza(text));
    EXPECT_EQ(XMPP_RETURN_BADARGUMENT, engine_->SendIq(iq.get(), &handler, nullptr));
  }
  auto good(testsupport::ParseStanza("<iq xmlns=\"jabber:client\" type=\"get\" id=\"1\"/>"));
  EXPECT_EQ(XMPP_RETURN_BADARGUMENT, engine_->SendIq(good.get(), nullptr, nullptr));
  EXPECT_EQ(XMPP_RETURN_BADARGUMENT, engine_->SendIq(nullptr, &handler, nullptr));
  EXPECT_TRUE(output_.writes.empty());
}

TEST_F(XmppEngineTest, StanzasAfterAStreamErrorAreIgnored) {
  LogIn();
  std::vector<std::string> log;
  Handler all(&log, "all", true);
  engine_->AddStanzaHandler(&all, XmppEngine::HL_ALL);
  // Error and message come in one input, so the engine has to stop dispatching in the middle of
  // it, not just refuse the next call.
  Input("<stream:error><conflict xmlns=\"urn:ietf:params:xml:ns:xmpp-streams\"/>"
        "<text xmlns=\"urn:ietf:params:xml:ns:xmpp-streams\">replaced</text></stream:error>"
        "<message/>");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(XmppEngine::ERROR_STREAM, Error());
  // The element is kept after closing, so its condition and text can still be read.
  ASSERT_NE(nullptr, engine_->GetStreamError());
  EXPECT_EQ(QN_STREAM_ERROR, engine_->GetStreamError()->Name());
}

// Ids are decimal texts from a counter in the engine and are available before Connect.
TEST_F(XmppEngineTest, IdsCountFromZero) {
  EXPECT_EQ("0", engine_->NextId());
  EXPECT_EQ("1", engine_->NextId());
}

TEST_F(XmppEngineTest, RawTextOnlyAfterLogin) {
  engine_->Connect();
  // Unlike SendStanza, raw text is not kept for later: during the login it is refused.
  EXPECT_EQ(XMPP_RETURN_BADSTATE, engine_->SendRaw(" "));
  Input(std::string(kServerHeader) + kSuccess);
  output_.writes.clear();
  EXPECT_EQ(XMPP_RETURN_OK, engine_->SendRaw(" "));
  EXPECT_EQ(std::vector<std::string>{" "}, output_.writes);
}

}  // namespace
}  // namespace buzz
