// The analytics front on the real login path: a guest login to the loopback
// game server through the connection manager tells the Java notifier, the
// server's parameters push brings new file addresses whose files come from
// the web peer into the cache, and the next start reads them; a pushed http
// address is fetched from nowhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/CurlSupport.h"
#include "platform/network/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::AnalyticsHandler;
using zorva::IniReader;
using Strings = std::vector<std::string>;

// A fresh home with the device's Java side and the web peer (its CA the extra
// trusted root); the game server pushes the analytics fields it is given.
class AnalyticsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::DeviceHelper::destroyInstance();
    analyticstest::installDeviceJava(facts);
    peer = std::make_unique<webtest::WebPeer>(home.path());
    ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer->caFile()));
    ::mkdir(peer->servedFolder().c_str(), 0700);
  }
  void TearDown() override {
    endRun();
    plat::network::HttpClient::destroyInstance();
    plat::curl::setExtraTrustedCaFile("");
    plat::Scheduler::getInstance()->reset();
    zorva::DeviceHelper::destroyInstance();
  }

  // What a run of the app holds in memory goes, as when its process ends.
  void endRun() {
    AnalyticsHandler::install(nullptr);
    handler.reset();
    FlurryHandler::destruct();
    AppsFlyerHandler::destruct();
    zorva::WebManager::destroyInstance();
    zorva::OHttpClient::destroyInstance();
  }

  // `pushed`: the members of the scenario's "analytics_parameters" object.
  void startServer(const std::string& pushed) {
    testsupport::GameServerOptions options;
    options.scenarioJson = R"({"login": "check", "analytics_parameters": {)" + pushed + "}}";
    server = std::make_unique<testsupport::GameServerHarness>(options);
    ASSERT_TRUE(server->started()) << server->error();
    taskstest::pointSettingsAt(*server);
  }

  // Signs the device's guest in through the connection manager, with a
  // handler installed, until `done`; `signedIn` checks before the session ends.
  void signIn(const std::function<bool()>& done, const std::function<void()>& signedIn) {
    handler = std::make_unique<AnalyticsHandler>(&tracker);
    AnalyticsHandler::install(handler.get());
    taskstest::RecordingHub hub;
    TaskManager* manager = TaskManager::getInstance();
    manager->InitializeJabber();
    manager->DoLoginMainApp();
    const bool reached = taskstest::pumpUntil([&] { return hub.loggedIn == 1 && done(); });
    EXPECT_TRUE(reached);
    if (reached) signedIn();
    taskstest::endSession();
  }

  static std::string stored(const char* key) { return plat::UserDefault::getInstance()->getStringForKey(key, ""); }

  testsupport::TestHome home;
  const analyticstest::DeviceFacts facts;
  std::unique_ptr<webtest::WebPeer> peer;
  std::unique_ptr<testsupport::GameServerHarness> server;
  zorva::InstallTracker tracker;
  std::unique_ptr<AnalyticsHandler> handler;
};

TEST_F(AnalyticsEndToEndTest, ALoginNotifiesJavaAndThePushedFilesAreFetchedForTheNextStart) {
  const std::string keyWord = "QZX";
  plat::UserDefault::getInstance()->setStringForKey(AnalyticsHandler::kKeyWordKey, keyWord);
  testsupport::writeWholeFile(peer->servedFolder() + "keys.ini",
                              "[" + IniReader::encrypt_data("android", keyWord) + "]\n" +
                                  IniReader::encrypt_data("flurry_key", keyWord) + "=" +
                                  IniReader::encrypt_data("FK-e2e", keyWord) + "\n");
  testsupport::writeWholeFile(peer->servedFolder() + "events.ini",
                              "[Tracker]\nflurryparamsnum=1\nflurrykey1=fp\nflurryvalue1=1\n");
  const std::string keysUrl = peer->https("/served/keys.ini");
  const std::string eventsUrl = peer->https("/served/events.ini");
  startServer(R"("level": "3", "chips": "500", "keys_ini_url": ")" + keysUrl + R"(", "events_ini_url": ")" +
              eventsUrl + R"(")");

  signIn(
      [&] {
        return stored("keysUrl") == keysUrl && stored("eventsUrl") == eventsUrl &&
               !analyticstest::notifierCalls("notifyLogin").empty();
      },
      [&] {
        EXPECT_EQ(handler->generalParams().text(12), "3");
        EXPECT_EQ(handler->generalParams().text(16), "500");

        // The user is the node the server bound: the guest user of the login.
        const auto auth = server->events("auth");
        ASSERT_EQ(auth.size(), 1u);
        const auto logins = analyticstest::notifierCalls("notifyLogin");
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(analyticstest::textArgs(logins[0]),
                  (Strings{"PlayStore", auth[0].str("user"), "", "guest", "", "2.0", ""}));
        bool acked = false;
        for (const auto& e : server->events("ack"))
          if (e.str("ns") == "game:iq:analyticsparameters") acked = true;
        EXPECT_TRUE(acked);
        EXPECT_EQ(peer->countLines("REQ GET /served/keys.ini"), 1u);
        EXPECT_EQ(peer->countLines("REQ GET /served/events.ini"), 1u);
      });

  // The next start: a new process.
  endRun();
  plat::UserDefault::destroyInstance();
  analyticstest::installDeviceJava(facts);
  analyticstest::AdapterRecorder adapters;
  AnalyticsHandler restarted(&tracker);
  restarted.initialize();
  EXPECT_EQ(adapters.lines(), (Strings{"FLURRY created", "FLURRY startSession FK-e2e"}));
  EXPECT_EQ(restarted.flurryTrackers(), (AnalyticsHandler::Trackers{{"fp", "1"}}));
}

TEST_F(AnalyticsEndToEndTest, APushedHttpAddressIsNotFetchedAndAnHttpsOneStillIs) {
  testsupport::writeWholeFile(peer->servedFolder() + "keys.ini", "[android]\n");
  testsupport::writeWholeFile(peer->servedFolder() + "events.ini", "[Event]\nstart=flurry\n");
  const std::string keysUrl = peer->http("/served/keys.ini");
  const std::string eventsUrl = peer->https("/served/events.ini");
  startServer(R"("keys_ini_url": ")" + keysUrl + R"(", "events_ini_url": ")" + eventsUrl + R"(")");

  plat::RecordingSystemLog log;
  signIn([&] { return stored("eventsUrl") == eventsUrl; },
         [&] {
           EXPECT_EQ(stored("keysUrl"), "");
           EXPECT_EQ(peer->countLines("REQ GET /served/events.ini"), 1u);
           EXPECT_EQ(peer->countLines("REQ GET /served/keys.ini"), 0u) << "nothing fetched over http";
           size_t refusals = 0;
           for (const auto& line : log.lines())
             refusals += line.text.find("refused an address that is not https") != std::string::npos;
           EXPECT_EQ(refusals, 1u);
         });
}

}  // namespace
