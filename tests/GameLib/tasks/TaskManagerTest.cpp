/*
 * Runs the task manager and the session controller without a game server and checks what they pass
 * on. Stored values and run overrides go in first, then start() builds the singletons, and the
 * tests read the client settings or the lines the recording hub has written. Logins aim at a
 * closed loopback port, so they begin and then end in a logout. Work posted to the scheduler
 * reaches the hub only when its queue is run, and several tests check both sides of that turn.
 * Since the manager, controller, store and overrides are shared by the process, table tests undo
 * them after each row.
 */
#include "GameLib/tasks/TaskManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/lobby/AdminMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionRecords.h"
#include "GameLib/xmpp/session/SessionSecrets.h"
#include "platform/ProtectedStorage.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

using taskstest::kDeviceId;
using taskstest::pumpUntil;

// The fixture keeps one home and one hub for a whole test, so a test that loops over rows must
// itself reset what a row leaves in the store or in the hub. Members are destroyed in reverse
// order, after TearDown has ended the session: first the hub, then the home.
class TaskManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::Log::getInstance()->setLogMask(0xFFFF);
    talk_base::SocketAddress::clearCache();
    // The helper is dropped before the Java side is installed, so device answers held from an
    // earlier test do not carry over.
    zorva::DeviceHelper::destroyInstance();
    taskstest::installDeviceJava();
  }

  void TearDown() override {
    taskstest::endSession();
    // The log is a singleton that outlives the fixture, so the wide mask set for this test is
    // narrowed again for the next one.
    zorva::Log::getInstance()->setLogMask(1);
  }

  // Store entries and run overrides have to be in place before this call, because the tests expect
  // the client settings to reflect them as soon as it returns. Running the scheduler queue here
  // finishes work posted during start-up, so it does not mix with what a test raises later.
  TaskManager* start() {
    TaskManager* manager = TaskManager::getInstance();
    manager->InitializeJabber();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    return manager;
  }

  // Looks the instance up on each call instead of keeping a pointer, because the login test
  // destroys the store halfway through a row and goes on using store().
  plat::UserDefault* store() { return plat::UserDefault::getInstance(); }

  testsupport::TestHome home;
  taskstest::RecordingHub hub;
};

TEST_F(TaskManagerTest, ClientSettingsFromDefaultsStoreAndRunOverrides) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> storedTexts;
    std::map<std::string, int> storedNumbers;
    std::map<std::string, std::string> overrides;
    std::string tls;    // host:port
    std::string plain;  // host:port
    std::string guestDomain;
    std::string serviceHost;
  };
  // Each setting falls back on its own. The second row stores a plain port but no plain host, so
  // the result is the built-in host with the stored port, tivoka.test:6001. In the last row 70000
  // is above the highest port, 65535, so the built-in 5222 is used.
  const std::vector<Row> rows = {
      {"built-in defaults", {}, {}, {}, "tivoka.test:5223", "tivoka.test:5222",
       "guest.tivoka.test", "game.tivoka.test"},
      {"stored by the game",
       {{kTlsServerHostKey, "tls.example.test"}, {kGuestDomainKey, "g.example.test"},
        {kGameServiceHostKey, "svc.example.test"}},
       {{kTlsServerPortKey, 6000}, {kPlainServerPortKey, 6001}},
       {},
       "tls.example.test:6000", "tivoka.test:6001", "g.example.test", "svc.example.test"},
      {"a run's overrides win over the store",
       {{kTlsServerHostKey, "tls.example.test"}},
       {{kTlsServerPortKey, 6000}},
       {{kTlsServerHostKey, "127.0.0.1"}, {kTlsServerPortKey, "40001"},
        {kPlainServerHostKey, "127.0.0.1"}, {kPlainServerPortKey, "40002"}},
       "127.0.0.1:40001", "127.0.0.1:40002", "guest.tivoka.test", "game.tivoka.test"},
      {"a stored port out of range falls back", {}, {{kPlainServerPortKey, 70000}}, {},
       "tivoka.test:5223", "tivoka.test:5222", "guest.tivoka.test", "game.tivoka.test"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& [key, value] : row.storedTexts) store()->setStringForKey(key.c_str(), value);
    for (const auto& [key, value] : row.storedNumbers) store()->setIntegerForKey(key.c_str(), value);
    // Overrides are given as text even for ports, while the store holds ports as integers. A
    // refused override stops the test here, since the expectations below would then compare the
    // wrong source.
    for (const auto& [key, value] : row.overrides) ASSERT_TRUE(ServerSettings::OverrideForRun(key, value));

    TaskManager* manager = start();
    buzz::XmppClientSettings* settings = manager->GetClientSettings();
    ASSERT_NE(settings, nullptr);
    // Compares pointers, not contents: manager and controller share one settings object, so a
    // later change by the manager, such as another transport, is seen by both.
    EXPECT_EQ(CJabber::getInstance()->GetSettings(), settings) << "handed to the controller";
    EXPECT_EQ(manager->getTlsSupportedServer().ToString(), row.tls);
    EXPECT_EQ(manager->getPlainSupportedServer().ToString(), row.plain);
    EXPECT_EQ(settings->server().ToString(), row.tls) << "TLS unless stored otherwise";
    EXPECT_TRUE(settings->use_tls());
    EXPECT_EQ(settings->host(), row.guestDomain);
    EXPECT_EQ(settings->server_host(), row.serviceHost);
    EXPECT_EQ(CJabber::getInstance()->getGameServer().Str(), row.serviceHost);
    EXPECT_EQ(settings->platform(), "android");
    EXPECT_EQ(settings->resource(), "Tivoka");
    EXPECT_EQ(settings->app_version(), taskstest::kAppVersion);
    EXPECT_EQ(settings->language(), "english");
    EXPECT_TRUE(settings->allow_plain());
    EXPECT_FALSE(settings->ignore_cert_errors()) << "the certificate is always checked";

    // The next row must start from nothing. If the 6000 stored by the third row stayed, the fourth
    // would give tivoka.test:6000 and not 5223. The manager is destroyed before the controller
    // whose signals it listens to.
    TaskManager::destroyInstance();
    CJabber::destruct();
    ServerSettings::ClearRunOverrides();
    for (const auto& [key, value] : row.storedTexts) store()->deleteValueForKey(key.c_str());
    for (const auto& [key, value] : row.storedNumbers) store()->deleteValueForKey(key.c_str());
  }
}

TEST_F(TaskManagerTest, RunOverridesRefuseUnknownKeysAndBadPorts) {
  EXPECT_FALSE(ServerSettings::OverrideForRun("no_such_setting", "x"));
  // The refused values lie around the valid range of 1 to 65535: 0 and 65536 are one step outside
  // it, and 12a begins with digits but is not a number as a whole. The highest port is then
  // accepted below.
  for (const char* port : {"", "0", "65536", "12a", "-1", "999999"}) {
    SCOPED_TRACE(port);
    EXPECT_FALSE(ServerSettings::OverrideForRun(kTlsServerPortKey, port));
  }
  EXPECT_TRUE(ServerSettings::OverrideForRun(kTlsServerPortKey, "65535"));
  EXPECT_EQ(ServerSettings::Current().tlsPort, 65535);
  EXPECT_FALSE(store()->hasKey(kTlsServerPortKey)) << "an override is not stored";
}

// Whoever can write the settings file must not add a root the session
// trusts: in the build users get, the stored value is ignored and only the
// host's command line (a run's override) names one.
TEST_F(TaskManagerTest, TheExtraTrustedRootComesFromTheStoreOnlyInATestBuild) {
  // Only paths are compared in this test; neither certificate file is created.
  store()->setStringForKey(kExtraTrustedRootKey, home.file("stored-ca.pem"));
  ASSERT_TRUE(store()->flush());
#if defined(TIVOKA_TESTING_BUILD) && TIVOKA_TESTING_BUILD
  const std::string fromStore = home.file("stored-ca.pem");
#else
  const std::string fromStore = "";
#endif
  EXPECT_EQ(ServerSettings::Current().extraTrustedRoot, fromStore);
  start();
  EXPECT_EQ(talk_base::SSLAdapter::ExtraTrustedRootFile(), fromStore);
  TaskManager::destroyInstance();
  CJabber::destruct();

  // The stored path is still there, so this also shows the order of precedence: the override wins
  // in both kinds of build.
  ASSERT_TRUE(ServerSettings::OverrideForRun(kExtraTrustedRootKey, home.file("run-ca.pem")));
  EXPECT_EQ(ServerSettings::Current().extraTrustedRoot, home.file("run-ca.pem"));
  start();
  EXPECT_EQ(talk_base::SSLAdapter::ExtraTrustedRootFile(), home.file("run-ca.pem"));
  EXPECT_EQ(store()->getStringForKey(kExtraTrustedRootKey), home.file("stored-ca.pem"))
      << "the override is not stored";
  ServerSettings::ClearRunOverrides();
}

TEST_F(TaskManagerTest, TransportAndPortFollowUseTls) {
  struct Row {
    const char* name;
    int stored;  // -1: never stored
    bool tls;
    int port;
  };
  for (const Row& row : std::vector<Row>{{"never stored", -1, true, 5223},
                                         {"stored true", 1, true, 5223},
                                         {"stored false", 0, false, 5222}}) {
    SCOPED_TRACE(row.name);
    // For -1 the key is left out altogether, which tests the default and not a stored value.
    if (row.stored >= 0) store()->setBoolForKey("use_tls", row.stored == 1);
    TaskManager* manager = start();
    EXPECT_EQ(manager->isUsingTLS(), row.tls);
    EXPECT_EQ(manager->GetClientSettings()->use_tls(), row.tls);
    EXPECT_EQ(manager->GetClientSettings()->server().port(), row.port);
    TaskManager::destroyInstance();
    CJabber::destruct();
    store()->deleteValueForKey("use_tls");
  }

  // The key was deleted after the last row, so this manager starts with TLS. The calls below then
  // switch a running manager, which must change its settings and the store together.
  TaskManager* manager = start();
  manager->setUseTls(false);
  EXPECT_FALSE(manager->isUsingTLS());
  EXPECT_EQ(manager->GetClientSettings()->server().ToString(), "tivoka.test:5222");
  // The second argument is the value returned for a missing key. It is the opposite of what is
  // expected, here and in the check after switching back, so the test fails if setUseTls stores
  // nothing.
  EXPECT_FALSE(store()->getBoolForKey("use_tls", true));
  manager->setUseTls(true);
  EXPECT_TRUE(manager->isUsingTLS());
  EXPECT_EQ(manager->GetClientSettings()->server().ToString(), "tivoka.test:5223");
  EXPECT_TRUE(store()->getBoolForKey("use_tls", false));
}

// The stored keys decide the login; the servers point at a closed port, so
// every login that starts ends at once. Secrets are read from the protected
// store, or moved there from the plain store an older version wrote them to;
// a protected store that does not open is no stored login.
TEST_F(TaskManagerTest, LoginChoiceFromStoredKeys) {
  // Says where a row's secrets lie before the login: in the protected store, in the plain store,
  // or in a protected store whose file is then cut short.
  enum class Kept { kSealed, kOldPlainStore, kSealedThenDamaged };
  struct Row {
    const char* name;
    bool networkUp;
    std::string loginKey, socialToken, socialId, user, pass;
    const char* login;  // "guest", "facebook", or "none"
    std::string settingsUser;
    const char* settingsHost;
    std::string storedUserAfter;
    const char* lastDialog;
    Kept kept = Kept::kSealed;
  };
  // Without a usable guest token the device id takes its place: the login user is its MD5, while
  // the protected store keeps the id itself under "user". That is why the two expected columns
  // differ.
  const std::string deviceMd5 = zorva::md5(kDeviceId);
  // A guest token counts only with a password and without the fb_ prefix: tok-9 with pw-guest-1
  // logs in as md5("tok-9"), while fb_1001, or tok-9 alone, falls back to the device id. A social
  // login needs its token but not its user id, so a missing id gives the bare user "fb_". Without
  // the token no login starts, though the connecting dialog is still shown.
  const std::vector<Row> rows = {
      {"nothing stored", true, "", "", "", "", "", "guest", deviceMd5, "guest.tivoka.test",
       kDeviceId, "dialog Connecting..."},
      {"stored guest token", true, "GUEST", "", "", "tok-9", "pw-guest-1", "guest", zorva::md5("tok-9"),
       "guest.tivoka.test", "tok-9", "dialog Connecting..."},
      {"empty login key: guest", true, "", "", "", "tok-9", "pw-guest-1", "guest", zorva::md5("tok-9"),
       "guest.tivoka.test", "tok-9", "dialog Connecting..."},
      {"user left by a social login", true, "GUEST", "", "", "fb_1001", "pw-guest-1", "guest", deviceMd5,
       "guest.tivoka.test", kDeviceId, "dialog Connecting..."},
      {"guest token without password", true, "GUEST", "", "", "tok-9", "", "guest", deviceMd5,
       "guest.tivoka.test", kDeviceId, "dialog Connecting..."},
      {"social", true, "Facebook", "tkn-1-social", "1001", "", "", "facebook", "fb_1001", "tivoka.test",
       kDeviceId, "dialog Connecting..."},
      {"social without user id", true, "Facebook", "tkn-1-social", "", "", "", "facebook", "fb_",
       "tivoka.test", kDeviceId, "dialog Connecting..."},
      {"social without token", true, "Facebook", "", "1001", "", "", "none", "", "guest.tivoka.test",
       "", "dialog Connecting..."},
      {"no network", false, "", "", "", "", "", "none", "", "guest.tivoka.test", "",
       "dialog Waiting for network..."},
      {"guest token in the old plain store", true, "GUEST", "", "", "tok-9", "pw-guest-1", "guest",
       zorva::md5("tok-9"), "guest.tivoka.test", "tok-9", "dialog Connecting...", Kept::kOldPlainStore},
      {"social token in the old plain store", true, "Facebook", "tkn-1-social", "1001", "", "",
       "facebook", "fb_1001", "tivoka.test", kDeviceId, "dialog Connecting...", Kept::kOldPlainStore},
      {"damaged protected store: guest", true, "GUEST", "", "", "tok-9", "pw-guest-1", "guest",
       deviceMd5, "guest.tivoka.test", kDeviceId, "dialog Connecting...", Kept::kSealedThenDamaged},
      {"damaged protected store: social", true, "Facebook", "tkn-1-social", "1001", "", "", "none",
       "", "guest.tivoka.test", "", "dialog Connecting...", Kept::kSealedThenDamaged},
  };
  const char* const secretKeys[] = {"FB_AccessTokenKey", "user", "pass"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zorva::DeviceHelper::destroyInstance();
    taskstest::installDeviceJava(row.networkUp);
    // Recording has to begin before start(), so that a device-id line written during start-up is
    // caught too.
    plat::RecordingSystemLog log;
    const int port = taskstest::closedLoopbackPort();
    ServerSettings::OverrideForRun(kTlsServerHostKey, "127.0.0.1");
    ServerSettings::OverrideForRun(kTlsServerPortKey, std::to_string(port));
    // An empty value leaves the key out. The login kind and the social user id are not treated as
    // secrets and go to the plain store in each row; the token, user and password follow the row's
    // Kept value.
    auto storeIf = [&](const char* key, const std::string& value) {
      if (value.empty()) return;
      if (key == std::string("LoginKey") || key == std::string("FB_AccountUserIdIdKey") ||
          row.kept == Kept::kOldPlainStore) {
        store()->setStringForKey(key, value);
      } else {
        ASSERT_TRUE(buzz::SessionSecrets::store(key, value));
      }
    };
    storeIf("LoginKey", row.loginKey);
    storeIf("FB_AccessTokenKey", row.socialToken);
    storeIf("FB_AccountUserIdIdKey", row.socialId);
    storeIf("user", row.user);
    storeIf("pass", row.pass);
    ASSERT_TRUE(store()->flush());
    if (row.kept == Kept::kSealedThenDamaged) {
      const std::string sealed = plat::ProtectedStorage::getInstance()->filePath();
      // The first 40 bytes are kept, so the file exists but can no longer be opened as a whole.
      // Dropping the instance afterwards matters, because the one in memory still holds the good
      // values.
      testsupport::writeWholeFile(sealed, testsupport::readWholeFile(sealed).substr(0, 40));
      plat::ProtectedStorage::destroyInstance();  // the next launch reads it
    }
    // The hub is shared by the rows. Without this reset, the logout of the row before would
    // satisfy the wait below at once.
    hub.lines.clear();
    hub.loggedOut = 0;

    TaskManager* manager = start();
    CJabber* jabber = CJabber::getInstance();
    manager->DoLoginMainApp();
    // These are read before events are pumped, so they show the choice DoLoginMainApp made and not
    // the state after the connection has failed.
    const std::string login = jabber->getLoginTypeValue();
    const std::string user = manager->GetClientSettings()->user();
    const std::string host = manager->GetClientSettings()->host();
    EXPECT_EQ(login, row.login);
    EXPECT_EQ(user, row.settingsUser);
    EXPECT_EQ(host, row.settingsHost);
    // Read through the protected store, so for the rows that began in the plain store this also
    // proves the move.
    EXPECT_EQ(buzz::SessionSecrets::read("user"), row.storedUserAfter);
    if (std::string(row.login) == "facebook") {
      EXPECT_TRUE(hub.has("restore " + row.settingsUser));
    }
    // Rows that start no login have no logout to wait for.
    if (std::string(row.login) != "none") {
      EXPECT_TRUE(pumpUntil([&] { return hub.loggedOut >= 1; }));
    }
    EXPECT_TRUE(hub.has(row.lastDialog));
    bool deviceLine = false;
    for (const plat::SystemLogLine& line : log.lines()) {
      deviceLine = deviceLine || line.text.find("DEVICE ID IS...(set)") != std::string::npos;
      EXPECT_EQ(line.text.find(kDeviceId), std::string::npos) << line.text;
      if (!row.socialToken.empty()) {
        EXPECT_EQ(line.text.find(row.socialToken), std::string::npos);
      }
    }
    EXPECT_TRUE(deviceLine) << "the device-id line is written, without the id";

    // The secrets are nowhere in the clear: not in the plain store, in
    // memory or on disk, nor in any other file of the writable folder.
    plat::UserDefault::destroyInstance();
    for (const char* key : secretKeys) EXPECT_FALSE(store()->hasKey(key)) << key;
    for (const std::string& secret : {row.socialToken, row.user, row.pass, std::string(kDeviceId)}) {
      // An empty value would match any file, so short ones are skipped. The shortest secret in the
      // rows, tok-9, has exactly five characters and is still searched for.
      if (secret.size() < 5) continue;
      EXPECT_EQ(testsupport::filesContaining(home.path(), secret), std::vector<std::string>()) << secret;
    }

    TaskManager::destroyInstance();
    CJabber::destruct();
    // Runs what the two singletons left in the queue, so that it cannot reach the hub during the
    // next row.
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    ServerSettings::ClearRunOverrides();
    // Erasing must also succeed for a key that was never stored, as with the social token in the
    // guest rows, and after the protected file was damaged.
    for (const char* key : secretKeys) EXPECT_TRUE(buzz::SessionSecrets::erase(key));
    for (const char* key : {"LoginKey", "FB_AccountUserIdIdKey"}) store()->deleteValueForKey(key);
  }
}

TEST_F(TaskManagerTest, SecondLoginWhileOneRunsOnlyLogs) {
  ServerSettings::OverrideForRun(kTlsServerHostKey, "127.0.0.1");
  ServerSettings::OverrideForRun(kTlsServerPortKey, std::to_string(taskstest::closedLoopbackPort()));
  TaskManager* manager = start();
  manager->DoLoginMainApp();
  const size_t dialogs = hub.count("dialog Connecting...");
  // Nothing may pump events between the two calls. The first login counts as running until its
  // close has been handled, and after that a second call would be a new login with its own dialog.
  manager->DoLoginMainApp();  // the first has not been seen closing yet
  EXPECT_EQ(hub.count("dialog Connecting..."), static_cast<int>(dialogs));
  EXPECT_TRUE(pumpUntil([&] { return hub.loggedOut >= 1; }));
}

// There is no pumping here: with no session to close, the hub must have its line by the time the
// call returns. The argument picks the last word, login for a logout the user asked for and again
// otherwise.
TEST_F(TaskManagerTest, LogoutWithoutSessionIsReportedAtOnce) {
  TaskManager* manager = start();
  manager->DoLogoutMainApp(true);
  EXPECT_TRUE(hub.has("logged-out 0 0 login"));
  manager->DoLogoutMainApp(false);
  EXPECT_TRUE(hub.has("logged-out 0 0 again"));
}

TEST_F(TaskManagerTest, ControllerSignalsReachTheHub) {
  start();
  CJabber* jabber = CJabber::getInstance();
  std::vector<FriendInfo> friends{FriendInfo("Ann", "1", "1@tivoka.test", "", "10", "online", false)};
  struct Row {
    const char* name;
    std::function<void()> raise;
    std::string expected;
  };
  // The lambdas hold jabber and friends by reference, and both outlive the loop. The vcard row
  // passes null and still expects a line, unlike the null product list and purchase at the end of
  // this test.
  const std::vector<Row> rows = {
      {"logged in", [&] { jabber->SignalLoggedIn(); }, "logged-in"},
      {"state", [&] { jabber->SignalStateChanged(); }, "state"},
      {"logged out", [&] { jabber->SignalLoggedOut(4, 7, true); }, "logged-out 4 7 login"},
      {"friends", [&] { jabber->SignalFriendsInfo(&friends, true); }, "friends 1 more"},
      {"vcard", [&] { jabber->SignalVcardInfoSuccess(nullptr); }, "vcard"},
      {"purchase error", [&] { jabber->SignalPurchaseError("declined"); }, "purchase-error declined"},
      {"chat", [&] { jabber->SignalMessageReceived(buzz::Jid("a@tivoka.test"), "hi", MessageReceivedType(), false); },
       "message a@tivoka.test hi"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    hub.lines.clear();
    row.raise();
    // Comparing the whole list, not searching it, makes a signal connected twice fail as well as
    // one not connected.
    EXPECT_EQ(hub.lines, std::vector<std::string>{row.expected}) << "exactly once";
  }
  // The admin message is copied for the hub, which gets it on a later turn;
  // the controller keeps its own.
  hub.lines.clear();
  AdminMessageInfo admin;
  admin.type = "daily_reward";
  admin.heading = "Hi";
  admin.today = 3;
  admin.timeLeft = 90;
  // Day 2 is given before day 1, while the expected line has them in day order, 1:100 2:200.
  admin.loyaltyBonus = {{2, 200}, {1, 100}};
  jabber->SignalAdminMessage(&admin);
  // Still empty, because the message waits in the scheduler; the signals in the table above
  // reached the hub within the call.
  EXPECT_TRUE(hub.lines.empty());
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_EQ(hub.lines, std::vector<std::string>{"admin daily_reward Hi today 3 days 1:100 2:200"});
  std::unique_ptr<CPPAdminMessage> copy = CopyAdminMessage(admin);
  EXPECT_EQ(copy->timeLeft, 90.0);
  EXPECT_EQ(copy->extraText, "");

  // No record, nothing handed on; no client, no listeners.
  hub.lines.clear();
  // A null record must be dropped before it reaches the hub, and SignalListenersReady must cope
  // with there being no client yet.
  jabber->SignalProductList(nullptr);
  jabber->SignalPurchaseSuccess(nullptr);
  jabber->SignalListenersReady();
  EXPECT_TRUE(hub.lines.empty());
}

// A hub that installs itself and goes without taking itself out.
class StrayHub : public SessionHub {
 public:
  // Takes the place of the fixture's hub. The class has no destructor of its own, so clearing the
  // installed pointer is left to SessionHub.
  StrayHub() { SessionHub::install(this); }
  void OnLoggedIn() override { ++calls; }
  void OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage>) override { ++calls; }
  int calls = 0;
};

TEST_F(TaskManagerTest, AHubGoneReadsAsNoneAlsoForWhatWasQueuedForIt) {
  start();
  CJabber* jabber = CJabber::getInstance();
  hub.lines.clear();
  auto stray = std::make_unique<StrayHub>();
  jabber->SignalLoggedIn();
  EXPECT_EQ(stray->calls, 1);
  AdminMessageInfo admin;
  admin.type = "daily_reward";
  jabber->SignalAdminMessage(&admin);  // handed on at the next turn
  // The hub goes while a message for it is still queued. The queued work must therefore look for
  // the hub when it runs and find none, since a pointer kept from the time of the signal would
  // dangle.
  stray.reset();
  EXPECT_EQ(SessionHub::installed(), nullptr);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  jabber->SignalLoggedIn();
  EXPECT_TRUE(hub.lines.empty()) << "the hub it replaced is not reached either";
}

TEST_F(TaskManagerTest, NetworkChangeReachesTheHub) {
  start();
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(false);
  // The change is handed on through the scheduler, so the hub's line is looked for only after the
  // queue has run.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(hub.has("network down"));
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(true);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(hub.has("network up"));
}

// The ids are random, so the shape is checked over 500 of them. The 36 characters are 32 hex
// digits and 4 dashes, in groups of 8, 4, 4, 4 and 12.
TEST_F(TaskManagerTest, RandomIdShape) {
  for (int i = 0; i < 500; ++i) {
    const std::string id = TaskManager::GetRandomID();
    SCOPED_TRACE(id);
    ASSERT_EQ(id.size(), 36u);
    for (size_t at = 0; at < id.size(); ++at) {
      if (at == 8 || at == 13 || at == 18 || at == 23) {
        ASSERT_EQ(id[at], '-');
      } else {
        // The cast is needed because isxdigit is undefined for negative char values. Upper-case
        // digits are refused.
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(id[at])) && !std::isupper(id[at]));
      }
    }
    // These are the first positions of the eight runs of four digits; 4, 28 and 32 fall inside the
    // longer groups. A first digit of 0 to 2 means each run is below 0x3000: 2fff passes and 3000
    // does not.
    for (size_t group : {0, 4, 9, 14, 19, 24, 28, 32}) {
      ASSERT_TRUE(id[group] == '0' || id[group] == '1' || id[group] == '2');
    }
  }
}

}  // namespace
