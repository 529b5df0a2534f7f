#include "GameLib/xmpp/session/CJabber.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/PingTasks.h"
#include "GameLib/xmpp/XmppClient.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using testsupport::GameServerHarness;
using testsupport::GameServerOptions;
using testsupport::ServerLogEvent;
using sessiontest::Hub;
using sessiontest::pumpUntil;

const char* const kGuestDomain = "guest.tivoka.test";
const char* const kUsersDomain = "tivoka.test";
const char* const kServiceHost = "game.tivoka.test";
const char* const kServerHost = "localhost";

talk_base::IPAddress loopback() { return talk_base::SocketAddress::StringToIP("127.0.0.1"); }

// Distinct cache entries that all reach the IPv4 loopback server: the address
// itself, then its IPv4-mapped IPv6 form.
void cacheServerAddresses(int count) {
  const char* const forms[] = {"127.0.0.1", "::ffff:127.0.0.1"};
  for (int i = 0; i < count && i < 2; ++i)
    talk_base::SocketAddress::AddCachedHost(kServerHost, talk_base::SocketAddress::StringToIP(forms[i]));
}

bool anyLineContains(const plat::RecordingSystemLog& log, const std::string& text) {
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

class JabberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::Log::getInstance()->setLogMask(0xFFFF);
    talk_base::SocketAddress::clearCache();
    buzz::SessionServices::installAnalytics(&analytics);
    zorva::DeviceHelper::destroyInstance();
    // The device bridge asks Java for the application's name.
    plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
        "com/zorva/DeviceHelper/Helper", "getApplicationName", "()Ljava/lang/String;",
        [](const std::vector<plat::jni::Value>&) { return plat::jni::Value(std::string("Tivoka")); });
    buzz::SessionServices::installPurchases(&purchases);
    buzz::SessionServices::installTasks(&tasks);
  }

  void TearDown() override {
    hub.reset();
    CJabber::destruct();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    buzz::SessionServices::installAnalytics(nullptr);
    zorva::DeviceHelper::destroyInstance();
    plat::jni::JavaRegistry::getInstance()->unregisterAll();
    buzz::SessionServices::installPurchases(nullptr);
    buzz::SessionServices::installTasks(nullptr);
    talk_base::SocketAddress::clearCache();
    talk_base::SSLAdapter::SetExtraTrustedRootFile("");
    zorva::Log::getInstance()->setLogMask(1);
  }

  // `cachedAddresses` copies of the server's address wait in the host cache.
  void startServer(const GameServerOptions& options, int cachedAddresses = 2) {
    server.reset(new GameServerHarness(options));
    ASSERT_TRUE(server->started());
    talk_base::SSLAdapter::SetExtraTrustedRootFile(server->caFile());
    cacheServerAddresses(cachedAddresses);
  }

  buzz::XmppClientSettings* makeSettings(int port, bool useTls, const char* domain) {
    auto* settings = new buzz::XmppClientSettings();
    settings->set_host(domain);
    settings->set_resource("Tivoka");
    settings->set_use_tls(useTls);
    settings->set_allow_plain(true);
    settings->set_server(talk_base::SocketAddress(kServerHost, port, false));
    settings->set_server_host(kServiceHost);
    settings->set_platform("android");
    settings->set_app_version("1.0.3");
    settings->set_store_public_key("store-key");
    return settings;
  }

  CJabber* createJabber(int port, bool useTls = true, const char* domain = kGuestDomain) {
    jabber = CJabber::init(makeSettings(port, useTls, domain));
    hub.reset(new Hub(jabber, &journal));
    // The start-up closure registers with analytics and the device.
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    return jabber;
  }

  bool waitLoggedIn(int count = 1) {
    return pumpUntil([&] { return hub->loggedIn >= count && jabber->IsLoggedIn(); });
  }
  bool waitLoggedOut(int count = 1) {
    return pumpUntil([&] { return hub->loggedOut >= count; });
  }
  // The state is stored before its time-out is posted: wait for the XMPP
  // thread to finish the change before moving the clock.
  bool waitState(int state) {
    if (!pumpUntil([&] { return jabber->GetJabberState() == state; })) return false;
    CJabberTestPeer::sync(*jabber);
    return jabber->GetJabberState() == state;
  }
  // Moves the driven clock and lets the XMPP thread see it.
  void advance(int ms) {
    clock.AdvanceMs(ms);
    CJabberTestPeer::wake(*jabber);
    CJabberTestPeer::sync(*jabber);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }

  testsupport::TestHome home;
  talk_base::ScopedFakeClock clock{100000};
  sessiontest::Journal journal;
  sessiontest::RecordingAnalytics analytics{&journal};
  sessiontest::RecordingPurchases purchases{&journal};
  sessiontest::RecordingTasks tasks;
  std::unique_ptr<GameServerHarness> server;
  CJabber* jabber = nullptr;
  std::unique_ptr<Hub> hub;
};

// ---------------------------------------------------------------- singleton

TEST_F(JabberTest, SingletonAccess) {
  CJabber::destruct();
  EXPECT_FALSE(CJabber::isJabberInitialised());
  try {
    CJabber::getInstance();
    FAIL() << "no controller yet";
  } catch (const JabberException& e) {
    EXPECT_STREQ(e.what(), "Jabber not initialised. Call init() first");
  }
  CJabber* first = CJabber::init(makeSettings(1, true, kGuestDomain));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CJabber::getInstance(), first);
  EXPECT_EQ(CJabber::init(nullptr), nullptr);
  EXPECT_EQ(CJabber::getInstance(), first) << "null settings keep the controller";
  EXPECT_EQ(first->GetSettings()->app_name(), "Tivoka") << "taken from the device when empty";
  EXPECT_EQ(first->getBaseServer().Str(), kGuestDomain);
  EXPECT_EQ(first->getGameServer().Str(), kServiceHost);
  EXPECT_EQ(first->GetMyJid().Str(), "") << "no JID before the session is open";
  EXPECT_EQ(first->getLoginTypeValue(), "none");
  EXPECT_FALSE(first->isMainThreadActive());
  EXPECT_TRUE(first->IsLoggedOut());

  // A closure the first controller queued never reaches its successor.
  CJabber::init(makeSettings(1, true, kGuestDomain));
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "analytics:initialize"), 1);
  EXPECT_TRUE(journal.has("analytics:stop"));
  EXPECT_TRUE(journal.has("purchases:destruct"));
}

TEST_F(JabberTest, ErrorTexts) {
  CJabber* j = CJabber::init(makeSettings(1, true, kGuestDomain));
  const std::vector<std::pair<int, std::string>> table = {
      {0, ""},
      {1, "Malformed XML or encoding error"},
      {2, "XMPP stream error"},
      {3, "XMPP version error"},
      {4, "User is not authorized (Check your username and password)"},
      {5, "TLS could not be negotiated"},
      {6, "Authentication could not be negotiated"},
      {7, "Resource or session binding could not be negotiated"},
      {8, "Connection closed by output handler."},
      {9, "Closed by </stream:stream>"},
      {10, "Socket error"},
      {11, "Unknown error"},
      {12, "Unknown error"},
      {13, "TLS Not supported try plain"},
      {14, "TLS Not supported try plain"},
      {15, "Unknown error"},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(j->GetErrorStr(static_cast<buzz::XmppEngine::Error>(row.first)), row.second);
  }
}

TEST_F(JabberTest, NetworkChangeEmptiesTheHostCache) {
  createJabber(1);
  talk_base::SocketAddress::AddCachedHost(kServerHost, loopback());
  talk_base::SocketAddress::AddCachedHost("other.tivoka.test", loopback());
  ASSERT_EQ(talk_base::SocketAddress::CacheSize(), 2);
  // As the network-change receiver reports it; the device bridge calls its
  // listeners on the main thread.
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(false);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 0);

  // The device keeps the listener for good; once the controller is gone it
  // reaches nothing.
  CJabber::destruct();
  hub.reset();
  talk_base::SocketAddress::AddCachedHost(kServerHost, loopback());
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(true);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 1);
}

// ---------------------------------------------------------------- logins

TEST_F(JabberTest, GuestLoginSignalsPresenceSecondLoginAndLogout) {
  startServer(GameServerOptions());
  createJabber(server->tlsPort(), true);
  plat::RecordingSystemLog log;
  const std::string token = "device-1234";
  const std::string user = zorva::md5(token);

  jabber->LoginGuest(token);
  EXPECT_EQ(jabber->GetSettings()->user(), user) << "32 lower-case hex digits of the token's MD5";
  EXPECT_EQ(jabber->getLoginTypeValue(), "guest");
  EXPECT_TRUE(jabber->isMainThreadActive());
  ASSERT_TRUE(waitLoggedIn());

  // The order on the main thread: once logged in, the store listener comes
  // before the session start time, then the purchases table, then the rest.
  const std::vector<std::string> expected = {
      "analytics:initialize",     "purchases:load store-key", "state-changed",
      "state-changed",            "state-changed",            "logged-in",
      "purchases:store-listener", "analytics:session-start",  "purchases:data-store",
      "purchases:logged-in"};
  ASSERT_GE(journal.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(journal.lines.begin(), journal.lines.begin() + expected.size()),
            expected);
  EXPECT_TRUE(pumpUntil([&] { return journal.has("analytics:notify login"); }));

  // The listeners came up on the XMPP thread, before the login answer.
  EXPECT_EQ(hub->listenersReady.load(), 1);
  EXPECT_EQ(hub->listenersReadyOffThread.load(), 0);
  EXPECT_EQ(tasks.listenerStarts.load(), 1);
  EXPECT_EQ(tasks.listenerStartsOffThread.load(), 0);

  EXPECT_EQ(jabber->GetMyJid().node(), user);
  EXPECT_EQ(jabber->GetMyJid().domain(), kGuestDomain);

  std::vector<ServerLogEvent> auth = server->events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].str("outcome"), "success");
  EXPECT_EQ(auth[0].str("kind"), "guest");
  EXPECT_EQ(auth[0].str("user"), user);
  EXPECT_EQ(auth[0].str("transport"), "tls");

  // Presence goes out once the session is open.
  std::string presence;
  ASSERT_TRUE(pumpUntil([&] {
    for (const ServerLogEvent& s : server->events("stanza"))
      if (s.str("name") == "presence") presence = s.str("xml");
    return !presence.empty();
  }));
  EXPECT_NE(presence.find("<status>Available</status>"), std::string::npos) << presence;
  EXPECT_NE(presence.find("<priority>0</priority>"), std::string::npos) << presence;

  // A second login while this one runs is refused and changes nothing.
  jabber->LoginGuest("another-device");
  EXPECT_TRUE(anyLineContains(log, "Returning as Not LoggedOut"));
  EXPECT_EQ(jabber->GetSettings()->user(), user);

  // Logout: the address stays, the login screen is asked for; a login tried
  // while the closed session still has its thread is refused as well.
  hub->beforeClear = [&] { jabber->LoginGuest("another-device"); };
  journal.lines.clear();
  jabber->DoLogout(true);
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"purchases:logged-out", "state-changed",
                                                     "logged-out " + std::to_string(hub->lastError) +
                                                         " show-login"}));
  EXPECT_EQ(hub->stateInLoggedOut, 4) << "the state reads closed inside the receivers";
  EXPECT_TRUE(hub->lastShowLogin);
  // A clean logout: the server had the stream end before the connection went.
  EXPECT_EQ(hub->lastError, 0);
  ASSERT_TRUE(pumpUntil([&] { return !server->events("close").empty(); }));
  EXPECT_EQ(server->events("stream-end").size(), 1u);
  EXPECT_EQ(server->events("close")[0].str("reason"), "client ended the stream");
  // The whole session on the wire after the login: the keep-alive ping
  // first (it waited for the login's answer), then exactly one presence.
  std::vector<std::string> wire;
  for (const ServerLogEvent& s : server->events("stanza"))
    if (s.str("name") != "zorvaauth") wire.push_back(s.str("name") + (s.str("id").empty() ? "" : "#" + s.str("id")));
  ASSERT_FALSE(wire.empty());
  EXPECT_EQ(wire.front(), "iq#ping") << ::testing::PrintToString(wire);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "presence"), 1) << ::testing::PrintToString(wire);
  EXPECT_TRUE(anyLineContains(log, "Returning as Mainthread is not fully Destroyed"));
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 2);
  EXPECT_EQ(jabber->getLoginTypeValue(), "none");
  EXPECT_FALSE(jabber->isMainThreadActive());
  EXPECT_EQ(jabber->GetJabberState(), 0);
  EXPECT_EQ(server->events("auth").size(), 1u);

  // Neither the token nor its wire form was ever logged.
  std::string credential;
  talk_base::Base64::EncodeFromArray(("\0" + user + "\0" + token).data(), user.size() + token.size() + 2,
                                     &credential);
  EXPECT_FALSE(anyLineContains(log, token));
  EXPECT_FALSE(anyLineContains(log, credential));
}

TEST_F(JabberTest, SocialLoginOverPlain) {
  GameServerOptions options;
  options.scenarioJson = R"({"accounts": {"fb_1001": "token-1"}})";
  startServer(options);
  createJabber(server->plainPort(), false, kUsersDomain);
  plat::RecordingSystemLog log;
  jabber->LoginFacebook("fb_1001", "token-1");
  EXPECT_EQ(jabber->GetSettings()->user(), "fb_1001") << "the social user name is taken as it is";
  EXPECT_EQ(jabber->getLoginTypeValue(), "facebook");
  ASSERT_TRUE(waitLoggedIn());
  std::vector<ServerLogEvent> auth = server->events("auth");
  ASSERT_EQ(auth.size(), 1u);
  EXPECT_EQ(auth[0].str("kind"), "social");
  EXPECT_EQ(auth[0].str("user"), "fb_1001");
  EXPECT_EQ(auth[0].str("transport"), "plain");
  EXPECT_EQ(jabber->GetMyJid().Str().rfind("fb_1001@tivoka.test", 0), 0u);
  EXPECT_FALSE(anyLineContains(log, "token-1"));
}

// A refusal keeps the address and leaves the login-screen flag as the last
// construction, open or logout set it: true at first, so the hub shows the
// login screen; after a logout that asked for a new login, false (the hub
// shows the refusal either way).
TEST_F(JabberTest, ARefusedLoginKeepsTheAddressAndTheLoginScreenFlagAsItWas) {
  GameServerOptions options;
  options.scenarioJson = R"({"accounts": {"fb_1001": "token-1"}})";
  startServer(options);
  createJabber(server->plainPort(), false, kUsersDomain);
  jabber->LoginFacebook("fb_1001", "stale-token");
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_EQ(hub->lastError, 4);
  EXPECT_TRUE(hub->lastShowLogin);
  EXPECT_EQ(hub->loggedIn, 0);

  jabber->LoginFacebook("fb_1001", "token-1");
  ASSERT_TRUE(waitLoggedIn());
  jabber->DoLogout(false);
  ASSERT_TRUE(waitLoggedOut(2));
  ASSERT_FALSE(hub->lastShowLogin);

  jabber->LoginFacebook("fb_1001", "stale-token");
  ASSERT_TRUE(waitLoggedOut(3));
  EXPECT_EQ(hub->lastError, 4);
  EXPECT_FALSE(hub->lastShowLogin) << "the flag keeps its value";
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 2);
}

// ---------------------------------------------------------------- request queue

TEST_F(JabberTest, NotifierClosuresRunOnTheXmppThreadOnlyWhileLoggedIn) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  std::mutex mutex;
  std::vector<std::string> ran;
  std::atomic<int> offThread{0};
  auto closure = [&](const std::string& name) {
    return [&, name] {
      if (talk_base::Thread::Current() != CJabberTestPeer::thread(*jabber)) ++offThread;
      std::lock_guard<std::mutex> lock(mutex);
      ran.push_back(name);
    };
  };
  auto ranCopy = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return ran;
  };

  EXPECT_FALSE(jabber->StartNotifierTask(closure("before login")));
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  // "one" holds the XMPP thread until "three" is queued, so "four", queued
  // by "two", always comes after it.
  std::atomic<bool> threeQueued{false};
  jabber->StartNotifierTask([&] {
    closure("one")();
    // The limit only ends a hung run; the order relies on the flag alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!threeQueued.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  jabber->StartNotifierTask([&] {
    closure("two")();
    // A closure may queue another one from the XMPP thread.
    jabber->StartNotifierTask(closure("four"));
  });
  EXPECT_TRUE(jabber->StartNotifierTask(closure("three")));
  threeQueued = true;
  ASSERT_TRUE(pumpUntil([&] { return ranCopy().size() == 4; }));
  EXPECT_EQ(ranCopy(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(offThread.load(), 0);

  // Closures still waiting at the tear-down never run.
  CJabberTestPeer::queueUnposted(*jabber, closure("left over"));
  CJabberTestPeer::queueUnposted(*jabber, closure("left over"));
  jabber->DoLogout(true);
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_EQ(CJabberTestPeer::queued(*jabber), 0u);
  EXPECT_FALSE(jabber->StartNotifierTask(closure("after logout")));
  EXPECT_EQ(CJabberTestPeer::queued(*jabber), 0u);
  EXPECT_EQ(ranCopy().size(), 4u);
}

// Open, but its thread already on the way out: refused, and nothing is left
// in the queue for a message that never comes.
TEST_F(JabberTest, NotifierClosuresAreRefusedWhileTheThreadGoes) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  std::atomic<bool> ran{false};
  CJabberTestPeer::setTearingDown(*jabber, true);
  EXPECT_FALSE(jabber->StartNotifierTask([&] { ran = true; }));
  EXPECT_EQ(CJabberTestPeer::queued(*jabber), 0u);
  CJabberTestPeer::setTearingDown(*jabber, false);
  EXPECT_TRUE(jabber->StartNotifierTask([&] { ran = true; }));
  EXPECT_TRUE(pumpUntil([&] { return ran.load(); }));
}

TEST_F(JabberTest, NotifierClosuresAreDroppedWhileLoggingIn) {
  GameServerOptions options;
  options.scenarioJson = R"({"login": "no-answer"})";
  startServer(options);
  createJabber(server->plainPort(), false);
  std::atomic<bool> ran{false};
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitState(2));
  EXPECT_FALSE(jabber->StartNotifierTask([&] { ran = true; }));
  EXPECT_EQ(CJabberTestPeer::queued(*jabber), 0u);
  CJabberTestPeer::sync(*jabber);
  EXPECT_FALSE(ran.load());
}

TEST_F(JabberTest, ATimedOutRequestClosesTheSessionAndNamesItsTask) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  journal.lines.clear();
  jabber->StartNotifierTask([&] {
    // As a request's time-out reports it.
    std::unique_ptr<buzz::PingOutTask> task(new buzz::PingOutTask(CJabber::getXmppClient()));
    jabber->OnPingmeBackFailed(task.get());
  });
  ASSERT_TRUE(waitLoggedOut());
  const auto timedOut = std::find(journal.lines.begin(), journal.lines.end(),
                                  std::string("task-timed-out ") + typeid(buzz::PingOutTask).name());
  const auto out = std::find_if(journal.lines.begin(), journal.lines.end(),
                                [](const std::string& l) { return l.rfind("logged-out", 0) == 0; });
  ASSERT_NE(timedOut, journal.lines.end());
  EXPECT_LT(timedOut - journal.lines.begin(), out - journal.lines.begin());
  EXPECT_FALSE(hub->lastShowLogin) << "the session had been open: the address goes";
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 1);
}

// ---------------------------------------------------------------- time-outs

// The engine reaches "opening" as soon as the connection is up and the
// client's stream header is written; the 15 s connect time-out runs on to the
// server's stream header, and the 30 s login time-out from there to the
// login answer.
struct SilenceCase {
  const char* scenario;
  bool headerComes;
  int closesAfterMs;  // from the connection, or from the server's header
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.scenario; }

class LoginTimeoutTest : public JabberTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(LoginTimeoutTest, TheSessionClosesWhenTheServerFallsSilent) {
  const SilenceCase& c = GetParam();
  GameServerOptions options;
  options.scenarioJson = std::string(R"({"login": ")") + c.scenario + "\"}";
  startServer(options);
  createJabber(server->tlsPort());
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitState(2));
  int waitedMs = 0;
  if (c.headerComes) {
    ASSERT_TRUE(pumpUntil([&] { return CJabberTestPeer::streamOpened(*jabber); }));
    advance(15000);
    waitedMs = 15000;
    EXPECT_EQ(jabber->GetJabberState(), 2) << "the connect time-out ended with the server's header";
  } else {
    EXPECT_FALSE(CJabberTestPeer::streamOpened(*jabber));
  }
  advance(c.closesAfterMs - waitedMs - 1);
  EXPECT_EQ(hub->loggedOut, 0);
  EXPECT_EQ(jabber->GetJabberState(), 2);
  advance(1);
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_FALSE(hub->lastShowLogin);
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 1) << "a dead login drops the address";
}

INSTANTIATE_TEST_SUITE_P(Silence, LoginTimeoutTest,
                         ::testing::Values(SilenceCase{"no-header", false, 15000},
                                           SilenceCase{"no-answer", true, 30000}),
                         [](const ::testing::TestParamInfo<SilenceCase>& info) {
                           return std::string(info.param.headerComes ? "AfterTheHeader" : "BeforeTheHeader");
                         });

// A listener whose accept queue is full: connects to it never complete.
class StuckListener {
 public:
  StuckListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(fd_, 0);
    socklen_t len = sizeof(addr);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    for (int i = 0; i < 3; ++i) {
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
      fillers_.push_back(c);
    }
  }
  ~StuckListener() {
    for (int c : fillers_) ::close(c);
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

TEST_F(JabberTest, FifteenSecondsToGetAConnection) {
  StuckListener listener;
  cacheServerAddresses(2);
  createJabber(listener.port());
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitState(1));
  advance(14999);
  EXPECT_EQ(jabber->GetJabberState(), 1);
  EXPECT_EQ(hub->loggedOut, 0);
  advance(1);
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_FALSE(hub->lastShowLogin);
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 1);
  EXPECT_TRUE(journal.has("state-changed"));
}

// ---------------------------------------------------------------- close rules

struct CloseCase {
  const char* what;
  const char* scenario;
  const char* cert;        // the certificate of the port used
  bool tls;
  const char* afterLogin;  // "" / "close" / "stream_error" / "logout-show" / "logout-again"
  bool plainFallback;
  int cached;              // addresses of the server in the cache
  int error;               // expected engine error, -1: any
  bool showLogin;
  int cachedAfter;
  bool exhausted;
};

// Test names stay the same from discovery to run.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class CloseRuleTest : public JabberTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRuleTest, AddressAndLoginScreen) {
  const CloseCase& c = GetParam();
  GameServerOptions options;
  options.scenarioJson = c.scenario;
  startServer(options, c.cached);
  if (c.plainFallback) plat::UserDefault::getInstance()->setBoolForKey("allow_plain_fallback", true);
  const int port = c.tls ? server->certPort(c.cert) : server->plainPort();
  createJabber(port, c.tls);
  jabber->LoginGuest("device-1");
  const std::string after = c.afterLogin;
  if (!after.empty()) {
    ASSERT_TRUE(waitLoggedIn());
    if (after == "logout-show") {
      jabber->DoLogout(true);
    } else if (after == "logout-again") {
      jabber->DoLogout(false);
    } else {
      server->sendCommand(R"({"cmd": "action", "action": ")" + after + "\"}");
    }
  }
  ASSERT_TRUE(waitLoggedOut());
  if (c.error >= 0) {
    EXPECT_EQ(hub->lastError, c.error);
  }
  EXPECT_EQ(hub->lastShowLogin, c.showLogin);
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), c.cachedAfter);
  EXPECT_EQ(journal.has("servers-exhausted"), c.exhausted);
  if (c.exhausted) {
    // Raised before the closed-state signals.
    auto exhausted = std::find(journal.lines.begin(), journal.lines.end(), "servers-exhausted");
    auto out = std::find_if(journal.lines.begin(), journal.lines.end(),
                            [](const std::string& l) { return l.rfind("logged-out", 0) == 0; });
    EXPECT_LT(exhausted - journal.lines.begin(), out - journal.lines.begin());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloseRuleTest,
    ::testing::Values(
        CloseCase{"refused login keeps the address", R"({"login": "not-authorized"})", "good", false,
                  "", false, 2, 4, true, 2, false},
        CloseCase{"stream error before open keeps it", R"({"login": "stream-error"})", "good", false,
                  "", false, 2, 2, true, 2, false},
        CloseCase{"version error before open keeps it", R"({"login": "header-version"})", "good",
                  false, "", false, 2, 3, true, 2, false},
        // The server ends the stream and closes at once: the error read is 2
        // or 10, and after open both drop the address.
        CloseCase{"stream error after open drops it", "{}", "good", false, "stream_error", false, 2,
                  -1, false, 1, false},
        CloseCase{"connection dropped after open drops it", "{}", "good", false, "close", false, 2, -1,
                  false, 1, false},
        // A stanza the stream cannot take is no refusal, before open or after.
        CloseCase{"malformed stanza after open drops it", "{}", "good", false, "malformed", false, 2, 1,
                  false, 1, false},
        CloseCase{"malformed answer to the login drops it", R"({"login": "malformed"})", "good", false, "",
                  false, 2, 1, false, 1, false},
        CloseCase{"the last address dropped: servers exhausted", "{}", "good", false, "close", false,
                  1, -1, false, 0, true},
        CloseCase{"TLS failure keeps it", "{}", "untrusted", true, "", false, 2, 5, true, 2, false},
        CloseCase{"logout keeps it and shows the login screen", "{}", "good", false, "logout-show",
                  false, 2, -1, true, 2, false},
        CloseCase{"logout keeps it and may ask for a new login", "{}", "good", false, "logout-again",
                  false, 2, -1, false, 2, false},
        CloseCase{"TLS refused, plain not allowed: kept, the user sees the error",
                  R"({"login": "tls_not_supported"})", "good", true, "", false, 2, 13, true, 2, false},
        CloseCase{"TLS refused, plain allowed: dropped for a new login",
                  R"({"login": "tls_not_supported"})", "good", true, "", true, 2, 13, false, 1, false},
        CloseCase{"TLS required: dropped for a new login over TLS", R"({"login": "use_tls"})", "good",
                  false, "", false, 2, 14, false, 1, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::to_string(info.index); });

TEST_F(JabberTest, AStreamErrorIsLoggedWithTheServersOwnText) {
  GameServerOptions options;
  options.scenarioJson = R"({"login": "stream-error", "stream_error_text": "Replaced by new connection"})";
  startServer(options);
  createJabber(server->plainPort(), false);
  plat::RecordingSystemLog log;
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_EQ(hub->lastError, 2);
  EXPECT_TRUE(anyLineContains(log, "Logged Out...  Replaced by new connection"));
  // The reason stays the engine's sub-code; the address stays (not open yet).
  EXPECT_NE(hub->lastReason, 100);
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 2);
}

// ---------------------------------------------------------------- reconnect

TEST_F(JabberTest, ReconnectAfterTheServerDropsTheConnection) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  hub->loginAgain = [&] { jabber->LoginGuest("device-1"); };
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  EXPECT_EQ(hub->listenersReady.load(), 1);
  server->sendCommand(R"({"cmd": "action", "action": "close"})");
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_FALSE(hub->lastShowLogin);
  ASSERT_TRUE(waitLoggedIn(2));
  EXPECT_EQ(hub->listenersReady.load(), 2) << "the listeners come up again with the new login";
  EXPECT_EQ(hub->listenersReadyOffThread.load(), 0);
  EXPECT_EQ(tasks.listenerStarts.load(), 2);
  EXPECT_EQ(server->events("auth").size(), 2u);
  EXPECT_EQ(talk_base::SocketAddress::CacheSize(), 1);
}

// A request posted just before the server's close is handled after the
// client has finished and its pump has deleted it: it is dropped, and never
// reaches the deleted client.
TEST_F(JabberTest, ARequestArrivingAfterTheCloseFindsNoClient) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  bool finished = false;
  hub->beforeClear = [&] {
    // The closed session keeps its thread until the hub clears it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(finished = CJabberTestPeer::clientFinished(*jabber)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    CJabberTestPeer::postUnchecked(*jabber, CJabber::MSG_GET_VCARD,
                                   new talk_base::TypedMessageData<VCardInfoStrt*>(nullptr));
    CJabberTestPeer::drain(*jabber);
  };
  server->sendCommand(R"({"cmd": "action", "action": "close"})");
  ASSERT_TRUE(waitLoggedOut());
  ASSERT_TRUE(finished);
  EXPECT_EQ(tasks.vcardRequests.load(), 0);
}

// A request made just before a logout goes out before the stream ends, also
// when the logout was posted before the request's task first ran (a busy
// XMPP thread): the logout does not overtake it.
TEST_F(JabberTest, ARequestMadeBeforeALogoutIsSentBeforeTheStreamEnds) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  std::atomic<bool> logoutPosted{false};
  jabber->StartNotifierTask([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!logoutPosted.load() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  jabber->StartSinglePing();
  jabber->DoLogout(true);
  logoutPosted = true;
  ASSERT_TRUE(waitLoggedOut());
  ASSERT_TRUE(pumpUntil([&] { return !server->events("close").empty(); }));
  bool pinged = false;
  for (const ServerLogEvent& st : server->events("stanza"))
    if (st.str("id") == "pingx") pinged = true;
  EXPECT_TRUE(pinged);
}

TEST_F(JabberTest, PostingMethodsReachTheXmppThreadOnlyWhileOpen) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  // Not open yet: nothing is posted, no payload is made (or leaked).
  jabber->SendMessageW(buzz::Jid("t1@table.tivoka.test/seat"), "too early");
  jabber->SetPushToken("too early");
  EXPECT_FALSE(journal.has("analytics:push-token too early"));

  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  jabber->SendMessageW(buzz::Jid("t1@table.tivoka.test/seat"), "hello table");
  jabber->StartSinglePing();
  // Messages the session ignores change nothing; their payloads are freed.
  jabber->performChatActionFor("t1@table.tivoka.test", "p1", "block");
  jabber->GetThemeStoreHash();
  jabber->GetThemeStoreItems("hash");
  jabber->purchaseTheme("a", "b", "c", "d");

  std::string message;
  bool pinged = false;
  ASSERT_TRUE(pumpUntil([&] {
    for (const ServerLogEvent& st : server->events("stanza")) {
      if (st.str("name") == "message") message = st.str("xml");
      if (st.str("id") == "pingx") pinged = true;
    }
    return !message.empty() && pinged;
  }));
  EXPECT_NE(message.find("to=\"t1@table.tivoka.test\""), std::string::npos)
      << "a chat message goes to the bare address: " << message;
  EXPECT_NE(message.find("hello table"), std::string::npos);
  CJabberTestPeer::sync(*jabber);
  EXPECT_TRUE(jabber->IsLoggedIn());
  EXPECT_EQ(hub->loggedOut, 0);
}

// ---------------------------------------------------------------- deliveries

TEST_F(JabberTest, ContactsPushMergesIntoTheFriendStore) {
  startServer(GameServerOptions());
  createJabber(server->plainPort(), false);
  jabber->LoginGuest("device-1");
  ASSERT_TRUE(waitLoggedIn());
  const std::string user = jabber->GetSettings()->user();
  CFriend* known = new CFriend("Known", "fb7", "fb_7@tivoka.test", "online");
  jabber->GetFriendStore()->AddFriend(known);
  ASSERT_TRUE(pumpUntil([&] { return journal.has("analytics:notify login"); }));
  journal.lines.clear();

  auto* push = new FriendInfoStrct();
  push->end = true;
  push->friends->emplace_back("Known", "fb7", "fb_7@tivoka.test", "", "10", "online", true);
  push->friends->emplace_back("New", "fb8", "fb_8@tivoka.test", "", "0", "offline", true);
  push->friends->emplace_back("Other", "fb9", "fb_9@tivoka.test", "", "0", "online", true);
  push->friends->emplace_back("Me", user.substr(3, 6), "", "", "0", "online", true);
  push->friends->emplace_back("Nobody", "", "", "", "0", "online", true);
  jabber->OnFriendsList(push);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();

  // A friend whose status already was the pushed one is reported; a new one
  // starts offline.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"friend-status fb7", "friend-status fb8",
                                                     "friends-info fb7 fb8 fb9 " + user.substr(3, 6) +
                                                         "  end"}));
  CFriendStore* store = jabber->GetFriendStore();
  EXPECT_EQ(store->size(), 3u) << "no friend for the user himself nor for an empty id";
  ASSERT_NE(store->GetFriend("fb9"), nullptr);
  EXPECT_TRUE(store->GetFriend("fb9")->isOnline());

  // Chat messages and the push-token report arrive on the main thread.
  jabber->OnMessageReceived(buzz::Jid("t1@table.tivoka.test/x"), "hello", MESSAGE_CHAT, false);
  jabber->SetPushToken("");
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(journal.has("message t1@table.tivoka.test/x hello 1"));
  EXPECT_TRUE(journal.has("analytics:push-token "));
  EXPECT_TRUE(pumpUntil([&] {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    return tasks.pushTokens.size() == 1 && tasks.pushTokens[0].empty();
  })) << "an empty token is sent like any other";

  // The store empties at logout.
  jabber->DoLogout(true);
  ASSERT_TRUE(waitLoggedOut());
  EXPECT_EQ(store->size(), 0u);
}

}  // namespace
