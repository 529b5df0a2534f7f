// The install and login tracker: the Java notifications with the stored
// referral, the signed query of the native path (checked by the web peer as
// the tracking service checks it), its response handling and the saved
// user-id lists.
#include "GameLib/services/analytics/InstallTracker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/CurlSupport.h"
#include "platform/network/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using analyticstest::notifierCalls;
using analyticstest::queryPairs;
using analyticstest::SignIn;
using analyticstest::textArgs;
using zorva::InstallTracker;
using Strings = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class InstallTrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::DeviceHelper::destroyInstance();
    zorva::LocationManager::destroyInstance();
    analyticstest::installDeviceJava(facts);
  }
  void TearDown() override {
    analyticstest::endSession();
    plat::network::HttpClient::destroyInstance();
    zorva::WebManager::destroyInstance();
    zorva::OHttpClient::destroyInstance();
    plat::Scheduler::getInstance()->reset();
    zorva::LocationManager::destroyInstance();
    zorva::DeviceHelper::destroyInstance();
  }
  void setNetwork(bool up) { zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(up); }

  testsupport::TestHome home;
  analyticstest::DeviceFacts facts;
};

TEST_F(InstallTrackerTest, AnInstallGoesToJavaUntilTheStoredFlagSaysItWasConfirmed) {
  InstallTracker tracker;
  tracker.notify_server(InstallTracker::INSTALL_REQUEST, "ignored referrer");
  ASSERT_EQ(notifierCalls().size(), 1u);
  EXPECT_EQ(notifierCalls()[0].method, "notifyInstall");
  EXPECT_EQ(notifierCalls()[0].signature, "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  EXPECT_EQ(textArgs(notifierCalls()[0]), (Strings{"PlayStore", "", "2.0"}));
  // Java's answer is not awaited: the flag stays, and so every install goes out.
  EXPECT_FALSE(tracker.is_install_notified());
  EXPECT_EQ(tracker.referral(), "");
  tracker.notify_server(InstallTracker::INSTALL_REQUEST, "");
  EXPECT_EQ(notifierCalls().size(), 2u);

  plat::UserDefault::getInstance()->setBoolForKey("install_notified", true);
  tracker.notify_server(InstallTracker::INSTALL_REQUEST, "");
  EXPECT_EQ(notifierCalls().size(), 2u);
}

TEST_F(InstallTrackerTest, AMissingJavaMethodSkipsTheCallAndALoginStillEmptiesTheReferral) {
  auto server = analyticstest::startServer();
  ASSERT_TRUE(server->started()) << server->error();
  ASSERT_TRUE(analyticstest::logIn(*server, SignIn::kGuest));
  plat::jni::JavaRegistry::getInstance()->unregisterAll();
  InstallTracker tracker;
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "utm_source=ad");
  EXPECT_TRUE(notifierCalls().empty());
  EXPECT_EQ(tracker.referral(), "");
}

TEST_F(InstallTrackerTest, ALoginOfflineOrSignedOutKeepsItsReferrerForTheNextOnlineOne) {
  InstallTracker tracker;
  setNetwork(false);
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "utm_source=first");
  EXPECT_TRUE(notifierCalls().empty());
  EXPECT_EQ(tracker.referral(), "utm_source=first");
  // Online but nobody signed in: still waiting; an empty text keeps it.
  setNetwork(true);
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "");
  EXPECT_TRUE(notifierCalls().empty());
  EXPECT_EQ(tracker.referral(), "utm_source=first");

  auto server = analyticstest::startServer();
  ASSERT_TRUE(server->started()) << server->error();
  ASSERT_TRUE(analyticstest::logIn(*server, SignIn::kGuest));
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "");
  ASSERT_EQ(notifierCalls("notifyLogin").size(), 1u);
  const plat::jni::Call call = notifierCalls("notifyLogin")[0];
  EXPECT_EQ(call.signature,
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
            "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  EXPECT_EQ(textArgs(call).at(6), "utm_source=first");
  EXPECT_EQ(tracker.referral(), "");
  // Sent once: the next login carries none.
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "");
  EXPECT_EQ(textArgs(notifierCalls("notifyLogin").at(1)).at(6), "");
}

TEST_F(InstallTrackerTest, JavaHearsTheSignInKindAndOnlySocialAndGoogleSignInsPassTheirToken) {
  auto server = analyticstest::startServer();
  ASSERT_TRUE(server->started()) << server->error();
  struct Case {
    SignIn kind;
    Strings args;
  } cases[] = {
      {SignIn::kGuest,
       {"PlayStore", zorva::md5(analyticstest::kGuestDeviceToken), "", "guest", "", "2.0", "ref-1"}},
      {SignIn::kSocial,
       {"PlayStore", analyticstest::kSocialUser, analyticstest::kSocialToken, "facebook", "", "2.0", "ref-1"}},
      {SignIn::kGoogle,
       {"PlayStore", zorva::md5(analyticstest::kGoogleUser), analyticstest::kGoogleToken, "google", "", "2.0",
        "ref-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3]);
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    ASSERT_TRUE(analyticstest::logIn(*server, c.kind));
    InstallTracker tracker;
    tracker.notify_server(InstallTracker::LOGIN_REQUEST, "ref-1");
    ASSERT_EQ(notifierCalls("notifyLogin").size(), 1u);
    EXPECT_EQ(textArgs(notifierCalls("notifyLogin")[0]), c.args);
    analyticstest::endSession();
  }
}

// The query's keys in the order the service reads them.
Strings keysOf(const Pairs& pairs) {
  Strings keys;
  for (const auto& p : pairs) keys.push_back(p.first);
  return keys;
}

std::string valueOf(const Pairs& pairs, const std::string& key) {
  for (const auto& p : pairs)
    if (p.first == key) return p.second;
  return "<absent>";
}

const Strings kQueryKeys = {"deviceId", "dev_id_2", "dev_id_type", "allPermissions", "referral", "app", "user",
                            "fbToken", "guestToken", "operator", "token", "token_type", "platform", "source",
                            "version", "device_model", "device_oem", "device_osver", "ntype", "advid",
                            "user_ids", "installed_apps", "it_version", "sig"};

TEST_F(InstallTrackerTest, TheQueryCarriesEveryFieldInOrderWithTheTokensOfTheSignInKind) {
  plat::UserDefault::getInstance()->setStringForKey(InstallTracker::kGuestTokenPrefixKey, "alpha");
  plat::UserDefault::getInstance()->setStringForKey(InstallTracker::kGuestTokenSuffixKey, "omega");
  auto server = analyticstest::startServer();
  ASSERT_TRUE(server->started()) << server->error();
  const std::string guestUser = zorva::md5(analyticstest::kGuestDeviceToken);
  const std::string guestToken = zorva::md5("alpha" + guestUser + "omega");
  struct Case {
    const char* name;
    bool signedIn;
    SignIn kind;
    InstallTracker::RequestType type;
    bool tokenFlag;
    std::string user, fbToken, guestToken, token, tokenType;
  } cases[] = {
      {"install, nobody signed in", false, SignIn::kGuest, InstallTracker::INSTALL_REQUEST, true, "", "", "", "",
       "none"},
      {"login, nobody signed in: the empty user's guest token is empty", false, SignIn::kGuest,
       InstallTracker::LOGIN_REQUEST, true, "", "", "", "", "none"},
      {"guest login", true, SignIn::kGuest, InstallTracker::LOGIN_REQUEST, true, guestUser, "", guestToken,
       guestToken, "guest"},
      {"guest login without the token flag", true, SignIn::kGuest, InstallTracker::LOGIN_REQUEST, false,
       guestUser, "", "", "", "guest"},
      {"guest install: no user, no token", true, SignIn::kGuest, InstallTracker::INSTALL_REQUEST, true, "", "",
       "", "", "guest"},
      {"social login", true, SignIn::kSocial, InstallTracker::LOGIN_REQUEST, true, analyticstest::kSocialUser,
       analyticstest::kSocialToken, "", analyticstest::kSocialToken, "facebook"},
      {"google login: the token only as the request token", true, SignIn::kGoogle,
       InstallTracker::LOGIN_REQUEST, true, zorva::md5(analyticstest::kGoogleUser), "", "",
       analyticstest::kGoogleToken, "google"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signedIn) {
      ASSERT_TRUE(analyticstest::logIn(*server, c.kind));
    }
    InstallTracker tracker;
    const std::string query = tracker.getAllParams(c.type, c.tokenFlag);
    const Pairs pairs = queryPairs(query);
    EXPECT_EQ(keysOf(pairs), kQueryKeys);
    EXPECT_EQ(valueOf(pairs, "deviceId"), facts.deviceId);
    EXPECT_EQ(valueOf(pairs, "dev_id_2"), facts.androidId);
    EXPECT_EQ(valueOf(pairs, "dev_id_type"), "androidId");
    EXPECT_EQ(valueOf(pairs, "operator"), facts.operatorName);
    EXPECT_EQ(valueOf(pairs, "advid"), facts.advertisingId);
    EXPECT_EQ(valueOf(pairs, "platform"), "android");
    EXPECT_EQ(valueOf(pairs, "source"), "PlayStore");
    EXPECT_EQ(valueOf(pairs, "it_version"), "2.0");
    for (const char* alwaysEmpty : {"allPermissions", "referral", "user_ids", "installed_apps"})
      EXPECT_EQ(valueOf(pairs, alwaysEmpty), "") << alwaysEmpty;
    EXPECT_EQ(valueOf(pairs, "user"), c.user);
    EXPECT_EQ(valueOf(pairs, "fbToken"), c.fbToken);
    EXPECT_EQ(valueOf(pairs, "guestToken"), c.guestToken);
    EXPECT_EQ(valueOf(pairs, "token"), c.token);
    EXPECT_EQ(valueOf(pairs, "token_type"), c.tokenType);
    // Signed over the encoded text before "&sig=" and the raw Android id.
    const size_t cut = query.rfind("&sig=");
    EXPECT_EQ(valueOf(pairs, "sig"), zorva::md5(query.substr(0, cut) + facts.androidId));
    EXPECT_NE(query.find("&dev_id_2=" + UrlEncodeString(facts.androidId) + "&"), std::string::npos);
    if (c.signedIn) analyticstest::endSession();
  }
}

TEST_F(InstallTrackerTest, LatitudeAndLongitudeArePresentOnlyTogether) {
  InstallTracker tracker;
  auto withLocation = [&](const std::string& latitude, const std::string& longitude) {
    tracker.location_callback(latitude, longitude);
    return keysOf(queryPairs(tracker.getAllParams(InstallTracker::INSTALL_REQUEST, true)));
  };
  Strings both = kQueryKeys;
  both.insert(both.begin() + 20, {"lat", "long"});
  EXPECT_EQ(withLocation("12.5", "-3.25"), both);
  EXPECT_EQ(valueOf(queryPairs(tracker.getAllParams(InstallTracker::INSTALL_REQUEST, true)), "long"), "-3.25");
  EXPECT_EQ(withLocation("12.5", ""), kQueryKeys);
  EXPECT_EQ(withLocation("", "-3.25"), kQueryKeys);
  plat::Scheduler::getInstance()->reset();  // the requests they sent are not looked at here
}

class TrackerEndpointTest : public InstallTrackerTest {
 protected:
  void SetUp() override {
    InstallTrackerTest::SetUp();
    peer = std::make_unique<webtest::WebPeer>(home.path());
    ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer->caFile()));
    const std::string https = peer->https("/");
    // "https://127.0.0.1:PORT/" -> "127.0.0.1:PORT"
    plat::UserDefault::getInstance()->setStringForKey(InstallTracker::kEndpointHostKey,
                                                      https.substr(8, https.size() - 9));
  }
  void TearDown() override {
    plat::curl::setExtraTrustedCaFile("");
    peer.reset();
    InstallTrackerTest::TearDown();
  }
  std::vector<std::string> linesStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : peer->lines())
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
  }
  std::unique_ptr<webtest::WebPeer> peer;
};

TEST_F(TrackerEndpointTest, TheServiceFindsTheSignatureAndOnly200ConfirmsTheInstall) {
  InstallTracker tracker;
  EXPECT_EQ(tracker.endpointUrl(), peer->https("/it.php"));
  plat::RecordingSystemLog log;
  // Each answer is seen through the log line its handler writes.
  zorva::Log::getInstance()->setLogMask(zorva::Log::LOG_ERROR | zorva::Log::LOG_DEBUG);
  auto handled = [&](const std::string& line) {
    for (const auto& l : log.lines())
      if (l.tag == "InstallTracking" && analyticstest::withoutLineEnd(l.text) == line) return true;
    return false;
  };

  ASSERT_TRUE(peer->setStatus("it.php", 500));
  tracker.location_callback("52.37", "4.89");
  ASSERT_TRUE(webtest::pumpUntil([&] { return handled("Server install notified : 500"); }));
  EXPECT_FALSE(tracker.is_install_notified());
  ASSERT_EQ(linesStartingWith("ITSIG "), Strings{"ITSIG ok"});
  const Pairs sent = queryPairs(linesStartingWith("IT ").at(0).substr(3));
  EXPECT_EQ(valueOf(sent, "dev_id_2"), facts.androidId);
  EXPECT_EQ(valueOf(sent, "lat"), "52.37");
  EXPECT_EQ(valueOf(sent, "long"), "4.89");

  ASSERT_TRUE(peer->setStatus("it.php", 200));
  tracker.location_callback("52.37", "4.89");
  ASSERT_TRUE(webtest::pumpUntil([&] { return handled("Server install notified : 200"); }));
  EXPECT_TRUE(tracker.is_install_notified());
  EXPECT_EQ(linesStartingWith("ITSIG "), (Strings{"ITSIG ok", "ITSIG ok"}));
  // Kept for the next start.
  plat::UserDefault::destroyInstance();
  EXPECT_TRUE(tracker.is_install_notified());

  // A login request's answer only empties the referral.
  tracker.set_request_type(InstallTracker::LOGIN_REQUEST);
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "kept-offline");  // nobody signed in: kept
  EXPECT_EQ(tracker.referral(), "kept-offline");
  tracker.location_callback("52.37", "4.89");
  ASSERT_TRUE(webtest::pumpUntil([&] { return handled("Login notified with status : 200"); }));
  EXPECT_EQ(tracker.referral(), "");
  zorva::Log::getInstance()->setLogMask(zorva::Log::LOG_ERROR);
}

TEST_F(TrackerEndpointTest, WithoutAPositionTheRequestWaitsForOneAndAnEmptyAnswerSendsNothing) {
  int asked = 0;
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "com/zorva/DeviceHelper/Helper", "getLocation", "()V", [&asked](const std::vector<plat::jni::Value>&) {
        ++asked;
        return plat::jni::Value();
      });
  InstallTracker tracker;
  tracker.build_http_request();
  tracker.build_http_request();  // a query is under way: nothing more
  EXPECT_EQ(asked, 1);
  // An empty coordinate stores but sends nothing; the next call asks again.
  zorva::LocationManager::getInstance()->updateLocation(true, "", "4.89");
  tracker.build_http_request();
  EXPECT_EQ(asked, 2);
  zorva::LocationManager::getInstance()->updateLocation(true, "52.37", "4.89");
  ASSERT_TRUE(peer->waitForLine("ITSIG ok"));
  EXPECT_EQ(linesStartingWith("IT ").size(), 1u);
  // Known now: the next request goes out at once.
  tracker.build_http_request();
  ASSERT_TRUE(webtest::pumpUntil([&] { return linesStartingWith("IT ").size() == 2; }));
  EXPECT_EQ(asked, 2);
}

TEST_F(InstallTrackerTest, AnAnswerWithoutResponseIsLoggedAndEmptiesTheReferral) {
  InstallTracker tracker;
  setNetwork(false);
  tracker.notify_server(InstallTracker::LOGIN_REQUEST, "r");
  plat::RecordingSystemLog log;
  tracker.onInstallResponse(nullptr);
  EXPECT_EQ(tracker.referral(), "");
  EXPECT_FALSE(tracker.is_install_notified());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(analyticstest::withoutLineEnd(log.lines().back().text), "Server install notification: Response NULL");
  // A transfer that failed (no answer at all) confirms nothing either.
  plat::network::HttpResponse failed(std::make_shared<plat::network::HttpRequest>());
  tracker.onInstallResponse(&failed);
  EXPECT_FALSE(tracker.is_install_notified());
}

TEST_F(InstallTrackerTest, SavedUserIdsGrowTheirListOnceAndKeepTheOtherLists) {
  struct Case {
    const char* name;
    std::string stored;
    std::string id;
    std::string list;
    std::string after;
  } cases[] = {
      {"nothing stored", "", "u1", "guest", R"({"guest":["u1"]})"},
      {"an unreadable text", "not json{", "u1", "guest", R"({"guest":["u1"]})"},
      {"not an object", R"(["u0"])", "u1", "guest", R"({"guest":["u1"]})"},
      {"a new id goes last", R"({"guest":["u0","u2"]})", "u1", "guest", R"({"guest":["u0","u2","u1"]})"},
      {"an id already there changes nothing", R"({"guest": ["u0", "u1"]})", "u1", "guest",
       R"({"guest": ["u0", "u1"]})"},
      {"the other lists stay", R"({"social":["s1"],"guest":["u0"]})", "u1", "guest",
       R"({"social":["s1"],"guest":["u0","u1"]})"},
      {"a missing list is added", R"({"social":["s1"]})", "u1", "guest", R"({"social":["s1"],"guest":["u1"]})"},
      {"a member that is no list becomes one", R"({"guest":"u0"})", "u1", "guest", R"({"guest":["u1"]})"},
  };
  InstallTracker tracker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::UserDefault::getInstance()->setStringForKey("globalPrefuserIds", c.stored);
    tracker.saveUserId(c.id, c.list);
    EXPECT_EQ(tracker.getUserIds(), c.after);
  }
}

// The attribution callback brings referrers on a Java thread while the main
// thread notifies logins: no referrer is torn or lost between them.
TEST_F(InstallTrackerTest, AttributionThreadAndMainThreadShareTheReferralSafely) {
  setNetwork(false);
  InstallTracker tracker;
  zorva::AnalyticsHandler handler(&tracker);
  zorva::AnalyticsHandler::install(&handler);
  constexpr int kRounds = 200;
  std::atomic<bool> done{false};
  std::thread attribution([&] {
    for (int i = 0; i < kRounds; ++i) {
      const std::string referrer = "utm_source=java-" + std::to_string(i);
      Java_com_zorva_DeviceHelper_Helper_attributionTrack(nullptr, nullptr,
                                                          plat::jni::currentEnv()->newStringUTF(referrer));
    }
    done = true;
  });
  int notified = 0;
  while (!done.load() || notified < kRounds) {
    tracker.notify_server(InstallTracker::LOGIN_REQUEST, notified % 2 ? "" : "utm_source=main");
    tracker.notify_server(InstallTracker::INSTALL_REQUEST, "");
    const std::string now = tracker.referral();
    EXPECT_TRUE(now.rfind("utm_source=", 0) == 0) << now;
    ++notified;
  }
  attribution.join();
  const std::string last = tracker.referral();
  EXPECT_TRUE(last == "utm_source=main" || last.rfind("utm_source=java-", 0) == 0) << last;
  EXPECT_EQ(notifierCalls("notifyInstall").size(), static_cast<size_t>(notified));
  zorva::AnalyticsHandler::install(nullptr);
}

}  // namespace
