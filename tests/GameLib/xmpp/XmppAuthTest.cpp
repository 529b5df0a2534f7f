/*
 * Exercises the authenticators that run before an XMPP login, first alone and then inside a
 * client. The tests on XmppAuth alone start it, ask for a mechanism and decode what that sends.
 * The client tests pass an authenticator to Connect, run the task runner and watch a fake socket:
 * the client waits for the authenticator's done signal, then connects or closes with an error. A
 * scripted authenticator lets a test hold that moment back. Results are kept outside the client,
 * because client, socket and authenticator can be gone when the checks run.
 */
#include "GameLib/xmpp/XmppAuth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/base64.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/sasl/PlainSaslHandler.h"
#include "GameLib/xmpp/sasl/SaslCookieMechanism.h"
#include "tests/support/FakeXmppConnection.h"

namespace buzz {
namespace {

using testsupport::FakeXmppConnection;
using testsupport::FakeXmppSocket;

// password() gives access to the text inside impl, so it has to be filled before impl is wrapped.
talk_base::CryptString Secret(const std::string& text) {
  talk_base::InsecureCryptStringImpl impl;
  impl.password() = text;
  return talk_base::CryptString(impl);
}

// Returns a std::string because the decoded logins hold NUL bytes, at which a C string would end.
std::string Decoded(const std::string& base64) {
  std::string bytes;
  talk_base::Base64::DecodeFromArray(base64.data(), base64.size(), talk_base::Base64::DO_LAX,
                                     &bytes, nullptr);
  return bytes;
}

TEST(SaslCookieMechanism, SendsTheUserAndTheCookieUnderItsName) {
  SaslCookieMechanism mechanism("X-ZORVA-COOKIE", "u1", "c00kie");
  EXPECT_EQ("X-ZORVA-COOKIE", mechanism.GetMechanismName());
  std::unique_ptr<XmlElement> auth(mechanism.StartSaslAuth());
  EXPECT_EQ(QN_SASL_AUTH, auth->Name());
  EXPECT_EQ("X-ZORVA-COOKIE", auth->Attr(QN_MECHANISM));
  // The length is given because the literal starts with a NUL: 1 + 2 for u1 + 1 + 6 for c00kie
  // makes 10 bytes.
  EXPECT_EQ(std::string("\0u1\0c00kie", 10), Decoded(auth->BodyText()));
}

// With a cookie the token mechanism wins over the cookie mechanism, and both win over PLAIN;
// without one PLAIN is what remains. PLAIN also needs an encrypted stream or allow_plain, so PLAIN
// offered alone, unencrypted and not allowed, gives the empty string, which means no choice.
TEST(XmppAuth, ChoosesTheLeastLastingSecretTheServerTakes) {
  const std::vector<std::string> all = {"PLAIN", XmppAuth::kCookieMechanism,
                                        XmppAuth::kTokenMechanism};
  struct Case {
    const char* name;
    std::string cookie;
    std::vector<std::string> offered;
    bool encrypted;
    bool allowPlain;
    std::string chosen;
  } cases[] = {
      {"token first", "c", all, true, false, XmppAuth::kTokenMechanism},
      {"then cookie", "c", {"PLAIN", XmppAuth::kCookieMechanism}, true, false,
       XmppAuth::kCookieMechanism},
      {"no cookie: plain", "", all, true, false, "PLAIN"},
      {"plain over plain only when allowed", "", {"PLAIN"}, false, false, ""},
      {"allowed plain", "", {"PLAIN"}, false, true, "PLAIN"},
      {"cookie not offered", "c", {"PLAIN"}, true, false, "PLAIN"},
      {"nothing known", "c", {"SCRAM-SHA-1"}, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XmppClientSettings settings;
    settings.set_allow_plain(c.allowPlain);
    XmppAuth auth(settings);
    // Before StartPreXmppAuth the answer is empty for every row, even for those that choose a
    // mechanism a moment later.
    EXPECT_EQ("", auth.ChooseBestSaslMechanism(c.offered, c.encrypted)) << "nothing before it ran";
    auth.StartPreXmppAuth(Jid("u@guest.tivoka.test"), talk_base::SocketAddress(), Secret("p"),
                          c.cookie);
    EXPECT_EQ(c.chosen, auth.ChooseBestSaslMechanism(c.offered, c.encrypted));
  }
}

TEST(XmppAuth, MakesEachMechanismItChooses) {
  XmppClientSettings settings;
  settings.set_resource("Tivoka");
  settings.set_platform("android");
  settings.set_app_version("1.0");
  XmppAuth auth(settings);
  // Without a started login there is no user or secret to build from, so even a known name gives
  // null.
  EXPECT_EQ(nullptr, auth.CreateSaslMechanism("PLAIN"));
  auth.StartPreXmppAuth(Jid("u@guest.tivoka.test"), talk_base::SocketAddress(), Secret("p"), "c");

  // The mechanism and the element it returns are raw pointers that the caller owns, hence the
  // unique_ptr around both.
  std::unique_ptr<SaslMechanism> token(auth.CreateSaslMechanism(XmppAuth::kTokenMechanism));
  ASSERT_NE(nullptr, token);
  std::unique_ptr<XmlElement> tokenAuth(token->StartSaslAuth());
  EXPECT_EQ(XmppAuth::kTokenMechanism, tokenAuth->Attr(QN_MECHANISM));
  // The second field is the cookie c, not the password p, which tells the token mechanism's body
  // from PLAIN's.
  EXPECT_EQ(std::string("\0u\0c", 4), Decoded(tokenAuth->BodyText()));

  // PLAIN is the login dialect's, with the settings' texts.
  std::unique_ptr<SaslMechanism> plain(auth.CreateSaslMechanism("PLAIN"));
  ASSERT_NE(nullptr, plain);
  std::unique_ptr<XmlElement> wrapper(plain->StartSaslAuth());
  EXPECT_EQ(QN_SASL_ZORVAAUTH, wrapper->Name());
  // The auth element sits inside the wrapper here, and its second field is the password.
  EXPECT_EQ(std::string("\0u\0p", 4), Decoded(wrapper->FirstNamed(QN_SASL_AUTH)->BodyText()));
  EXPECT_EQ("android", wrapper->FirstNamed(QN_SASL_PLATFORM)->BodyText());
  EXPECT_EQ("Tivoka", wrapper->FirstNamed(QN_SASL_RESOURCE)->BodyText());
  EXPECT_EQ(nullptr, auth.CreateSaslMechanism("SCRAM-SHA-1"));

  XmppAuth noCookie(settings);
  noCookie.StartPreXmppAuth(Jid("u@guest.tivoka.test"), talk_base::SocketAddress(), Secret("p"), "");
  // A cookie mechanism cannot be made from an empty cookie, so the caller has to expect null for a
  // known name too.
  EXPECT_EQ(nullptr, noCookie.CreateSaslMechanism(XmppAuth::kCookieMechanism));
}

// A pre-login authenticator the test finishes by hand.
class ScriptedPreAuth : public PreXmppAuth {
 public:
  // Keeps user and password for CreateSaslMechanism and notes the call as one text, with the
  // password as its length: password p and cookie old-cookie end the text in "1 old-cookie". It
  // does not signal, so the client stays waiting until Finish.
  void StartPreXmppAuth(const Jid& user, const talk_base::SocketAddress& server,
                        const talk_base::CryptString& pass, const std::string& cookie) override {
    startedWith = user.Str() + " " + std::to_string(pass.GetLength()) + " " + cookie;
    user_ = user;
    pass_ = pass;
  }
  bool IsAuthDone() const override { return done; }
  bool IsAuthorized() const override { return authorized; }
  // Zero stands for no error, so a plain refusal is done, not authorized and without error.
  bool HadError() const override { return error != 0; }
  int GetError() const override { return error; }
  CaptchaChallenge GetCaptchaChallenge() const override { return captcha; }
  // Differs from the cookie in the settings, so a test can tell which of the two the client hands
  // out.
  std::string GetAuthCookie() const override { return "fresh-cookie"; }
  std::string ChooseBestSaslMechanism(const std::vector<std::string>&, bool) override {
    return "PLAIN";
  }
  // Whatever the name, the result is a new PLAIN mechanism, matching what ChooseBestSaslMechanism
  // answers.
  SaslMechanism* CreateSaslMechanism(const std::string& name) override {
    return new SaslPlainMechanism(user_, pass_, "android", "1.0", "Tivoka", "", "", "", "");
  }

  // The results are set before the signal because a listener may query them while it runs. The
  // client may delete this object once it has been told, so no member may be touched after the
  // signal.
  void Finish(bool isAuthorized, int errorCode = 0) {
    done = true;
    authorized = isAuthorized;
    error = errorCode;
    SignalAuthDone();
  }

  std::string startedWith;
  bool done = false;
  bool authorized = false;
  int error = 0;
  CaptchaChallenge captcha;

 private:
  Jid user_;
  talk_base::CryptString pass_;
};

// What the client said when it closed; it is the runner's to delete after.
struct CloseRecord : public sigslot::has_slots<> {
  // Has to be built before the client runs, or the closing could pass unheard.
  explicit CloseRecord(XmppClient* c) : client(c) {
    client->SignalStateChange.connect(this, &CloseRecord::OnState);
  }
  void OnState(XmppEngine::State state) {
    if (state != XmppEngine::STATE_CLOSED) return;
    ++closes;
    // Error and captcha are read inside the signal, while the client still exists; the checks
    // afterwards use the copies.
    error = client->GetError(&subcode);
    captcha = client->GetCaptchaChallenge().captcha_needed;
  }
  // Not owned, and dangling once the runner has deleted the client, so it is used inside OnState
  // and not by the tests.
  XmppClient* client;
  int closes = 0;
  XmppEngine::Error error = XmppEngine::ERROR_NONE;
  // Starts at -1 so that an expected subcode of 0 proves that GetError wrote it.
  int subcode = -1;
  bool captcha = false;
};

// Counts connection requests where the test can still read them after the
// client (and with it the socket) is gone.
class CountingSocket : public FakeXmppSocket {
 public:
  // The counter belongs to the test and has to outlive the socket.
  explicit CountingSocket(int* connects) : connects_(connects) {}
  bool Connect(const talk_base::SocketAddress& address) override {
    ++*connects_;
    return FakeXmppSocket::Connect(address);
  }

 private:
  int* connects_;
};

// Start hands over settings, socket and authenticator and gives the runner one turn, so the
// authenticator has been started when it returns. Changes to the settings therefore have to come
// before Start.
class PreLoginTest : public ::testing::Test {
 protected:
  void Start(PreXmppAuth* auth, const std::string& cookie = "old-cookie") {
    c_.settings.set_auth_cookie(cookie);
    c_.socket = new CountingSocket(&connects_);
    // A failed assertion here leaves Start but not the test that called it.
    ASSERT_EQ(XMPP_RETURN_OK, c_.client->Connect(c_.settings, "", c_.socket, auth));
    c_.client->Start();
    c_.runner.RunTasks();
  }

  FakeXmppConnection c_;
  int connects_ = 0;
};

TEST_F(PreLoginTest, TheLoginWaitsForTheAuthenticatorAndThenConnects) {
  auto* auth = new ScriptedPreAuth();
  Start(auth);
  EXPECT_EQ("u@guest.tivoka.test 1 old-cookie", auth->startedWith);
  EXPECT_EQ(0, c_.socket->connect_calls) << "nothing connects before it is done";
  EXPECT_TRUE(c_.states.empty());

  // Finish signals, and the following turn of the runner lets the client go on to connect.
  auth->Finish(true);
  c_.runner.RunTasks();
  EXPECT_EQ(1, c_.socket->connect_calls);
  EXPECT_EQ("fresh-cookie", c_.client->GetAuthCookie());
  c_.socket->ServerAccepts();
  EXPECT_NE(std::string::npos, c_.socket->TakeWritten().find("<zorvaauth"));
  c_.socket->ServerSends(std::string(testsupport::ServerStreamHeader()) +
                         testsupport::SaslSuccess(FakeXmppConnection::kBoundJid));
  EXPECT_EQ(XmppEngine::STATE_OPEN, c_.client->GetState());
}

// A refusal without an error code becomes ERROR_UNAUTHORIZED and passes the captcha on. With code
// 7 it becomes ERROR_AUTH with subcode 7, and no captcha is reported although the authenticator
// asked for one.
TEST(PreLogin, ARefusalEndsTheLoginBeforeAnyConnection) {
  struct Case {
    const char* name;
    int error;
    XmppEngine::Error expected;
    int subcode;
    bool captcha;
  } cases[] = {
      {"refused", 0, XmppEngine::ERROR_UNAUTHORIZED, 0, true},
      {"failed", 7, XmppEngine::ERROR_AUTH, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeXmppConnection conn;
    CloseRecord closed(conn.client);
    auto* auth = new ScriptedPreAuth();
    auth->captcha.captcha_needed = true;
    int connects = 0;
    conn.socket = new CountingSocket(&connects);
    conn.client->Connect(conn.settings, "", conn.socket, auth);
    conn.client->Start();
    conn.runner.RunTasks();
    auth->Finish(false, c.error);  // the client deletes it
    conn.runner.RunTasks();
    EXPECT_EQ(1, closed.closes);
    EXPECT_EQ(c.expected, closed.error);
    EXPECT_EQ(c.subcode, closed.subcode);
    EXPECT_EQ(c.captcha, closed.captcha);
    // OPENING is missing because the stream was never begun.
    EXPECT_EQ(std::vector<XmppEngine::State>{XmppEngine::STATE_CLOSED}, conn.states);
    EXPECT_EQ(0, connects);
  }
}

TEST_F(PreLoginTest, XmppAuthLogsInWithTheDialectsPlain) {
  // The authenticator is done within its own start, so one turn of the runner reaches the socket's
  // Connect.
  Start(new XmppAuth(c_.settings));
  EXPECT_EQ(1, c_.socket->connect_calls) << "it answers at once";
  EXPECT_EQ("old-cookie", c_.client->GetAuthCookie());
  c_.socket->ServerAccepts();
  const std::string written = c_.socket->TakeWritten();
  const size_t start = written.find("<zorvaauth");
  ASSERT_NE(std::string::npos, start) << written;
  // The stream header before the login is a tag left open and would not parse as an element, so
  // the text is cut from the wrapper on.
  std::unique_ptr<XmlElement> login(XmlElement::ForStr(written.substr(start)));
  ASSERT_NE(nullptr, login) << written;
  // The login carries the password although a cookie is set as well.
  EXPECT_EQ(std::string("\0u\0p", 4), Decoded(login->FirstNamed(QN_SASL_AUTH)->BodyText()));
  EXPECT_EQ("1.0", login->FirstNamed(QN_SASL_VERSION)->BodyText());
  c_.socket->ServerSends(std::string(testsupport::ServerStreamHeader()) +
                         testsupport::SaslSuccess(FakeXmppConnection::kBoundJid));
  EXPECT_EQ(XmppEngine::STATE_OPEN, c_.client->GetState());
}

TEST_F(PreLoginTest, XmppAuthRefusesAnAccountWithoutSecret) {
  CloseRecord closed(c_.client);
  // The password has to be cleared before XmppAuth is built from the settings; with the empty
  // cookie no secret is left.
  c_.settings.set_pass(talk_base::CryptString());
  Start(new XmppAuth(c_.settings), "");
  EXPECT_EQ(XmppEngine::ERROR_UNAUTHORIZED, closed.error);
  // Reads the fixture's counter and not c_.socket, which is gone with the client.
  EXPECT_EQ(0, connects_);
  EXPECT_EQ(std::vector<XmppEngine::State>{XmppEngine::STATE_CLOSED}, c_.states);
}

}  // namespace
}  // namespace buzz
