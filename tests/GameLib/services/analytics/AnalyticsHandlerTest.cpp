// The analytics handler: the configuration it reads at creation, the
// providers and tracker tables it sets up, the pushed settings with their
// file downloads, and the hand-overs to the adapters and the tracker.
#include "GameLib/services/analytics/AnalyticsHandler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/device/AnalyticsLink.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/tasks/lobby/AnalyticsParameterMessages.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "platform/CurlSupport.h"
#include "platform/FileUtils.h"
#include "platform/network/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::AnalyticsHandler;
using zorva::IniReader;
using zorva::InstallTracker;
using Strings = std::vector<std::string>;
using Trackers = AnalyticsHandler::Trackers;

// keysFile enciphers with this word and SetUp stores it where the handler looks for it; the two
// must agree, or the handler cannot find its keys.
constexpr const char* kKeyWord = "QZX";

// A keys file as the build makes it: every field enciphered on its own.
std::string keysFile(const std::vector<std::pair<std::string, std::string>>& androidEntries) {
  // The section name is enciphered too, while the brackets and equals signs stay plain so that the
  // file still parses as ini text.
  std::string text = "[" + IniReader::encrypt_data("android", kKeyWord) + "]\n";
  for (const auto& entry : androidEntries)
    text += IniReader::encrypt_data(entry.first, kKeyWord) + " = " +
            IniReader::encrypt_data(entry.second, kKeyWord) + "\n";
  return text;
}

// Gives each test its own home folder, the device's Java side, the stored key word and a recorder
// that lists the adapter calls in order. Tests put files straight into the web cache and then
// create a handler, because a handler reads its configuration when it is constructed.
class AnalyticsHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::DeviceHelper::destroyInstance();
    analyticstest::installDeviceJava();
    plat::UserDefault::getInstance()->setStringForKey(AnalyticsHandler::kKeyWordKey, kKeyWord);
    // Drops a probe that another test may have installed, since it would outlive that test.
    zorva::WebManager::setNetworkProbe(nullptr);
  }
  void TearDown() override {
    // The web services end before the scheduler is reset, so work they hand over while closing
    // does not stay behind for the next test.
    zorva::WebManager::destroyInstance();
    zorva::OHttpClient::destroyInstance();
    plat::network::HttpClient::destroyInstance();
    plat::Scheduler::getInstance()->reset();
    zorva::LocationManager::destroyInstance();
    zorva::DeviceHelper::destroyInstance();
  }

  // The copy the web cache keeps under `key`, as a finished download leaves it.
  void putInCache(const std::string& key, const std::string& contents) {
    // The file name must come from encodeFilename, as the lookup by key would not find a copy
    // stored under the plain name.
    testsupport::writeWholeFile(zorva::WebManager::getInstance()->getBaseFilePath() +
                                    zorva::WebManager::encodeFilename(key),
                                contents);
  }

  testsupport::TestHome home;
  analyticstest::AdapterRecorder adapters;
};

// The inner block covers an empty cache and ends its handler before the cache is filled; the
// second handler then has to prefer the cached copies.
TEST_F(AnalyticsHandlerTest, CachedFilesAreReadAtCreationAndBareNamesOtherwise) {
  {
    // Nothing cached: the bare names, which the search paths resolve.
    testsupport::writeWholeFile(home.file("events.ini"), "[Event]\nstart=flurry\n");
    plat::FileUtils::getInstance()->addSearchPath(home.path());
    InstallTracker tracker;
    AnalyticsHandler handler(&tracker);
    EXPECT_EQ(handler.keysReader()->fileName(), "keys.ini");
    EXPECT_EQ(handler.eventsReader()->fileName(), "events.ini");
    // The reader keeps the bare name, yet the value is there, so the name was resolved through the
    // search path added above.
    EXPECT_EQ(handler.eventsReader()->get_value("Event", "start", ""), "flurry");
  }
  putInCache("keys.ini", keysFile({{"flurry_key", "FK-123"}}));
  putInCache("events.ini", "[Event]\nstart=appsflyer\n");
  InstallTracker tracker;
  AnalyticsHandler handler(&tracker);
  // With a cached copy the reader is given the full path the web manager reports, not the bare
  // name.
  EXPECT_EQ(handler.keysReader()->fileName(), zorva::WebManager::getInstance()->getCompleteFileName("keys.ini", ""));
  EXPECT_EQ(handler.keysReader()->get_value("android", "flurry_key", ""), "FK-123");
  EXPECT_EQ(handler.eventsReader()->get_value("Event", "start", ""), "appsflyer");
}

// The same events file is used with two keys files. Without provider keys neither provider is
// started and their tables stay empty; with both keys the adapters are set up in a fixed order and
// the tables are filled.
TEST_F(AnalyticsHandlerTest, ProvidersStartOnlyWithTheirKeysAndTrackerTablesFollowTheCounts) {
  // The maker's rows name "same" twice, with 4 under number 1 and 6 under number 3, to show which
  // one is kept.
  const std::string events =
      "[Tracker]\n"
      "flurryparamsnum=1\nflurrykey1=fp\nflurryvalue1=1\n"
      "appsflyerparamsnum=2\nappsflyerkey1=af_one\nappsflyervalue1=1:2\n"
      "zorvaanalyticsparamsnum=3\nzorvaanalyticskey1=same\nzorvaanalyticsvalue1=4\n"
      "zorvaanalyticskey2=other\nzorvaanalyticsvalue2=5\nzorvaanalyticskey3=same\nzorvaanalyticsvalue3=6\n";
  {
    SCOPED_TRACE("no provider key");
    // The file is readable and has an entry, so the missing adapters are due to the absent
    // provider keys and not to an absent file.
    putInCache("keys.ini", keysFile({{"unrelated", "x"}}));
    putInCache("events.ini", events);
    InstallTracker tracker;
    AnalyticsHandler handler(&tracker);
    handler.initialize();
    EXPECT_TRUE(adapters.lines().empty()) << "no adapter is even made";
    EXPECT_TRUE(handler.flurryTrackers().empty());
    EXPECT_TRUE(handler.appsFlyerTrackers().empty());
    // The maker's table is built whatever the keys say; the smaller number wins a name.
    EXPECT_EQ(handler.makerTrackers(), (Trackers{{"same", "4"}, {"other", "5"}}));
  }
  {
    SCOPED_TRACE("both keys");
    // A new manager has to look at the rewritten keys.ini afresh, with nothing held over from the
    // first block. The events file on disk is left as it was.
    zorva::WebManager::destroyInstance();
    putInCache("keys.ini", keysFile({{"flurry_key", "FK-123"},
                                     {"appsflyer_key", "AF-dev-9"},
                                     {"appsflyer_app_id", "com.tivoka.app"}}));
    InstallTracker tracker;
    AnalyticsHandler handler(&tracker);
    adapters.clear();
    handler.initialize();
    // SetUp installed the Java side with the default facts, so a default object here carries the
    // same Android id.
    const analyticstest::DeviceFacts facts;
    // The whole list is compared, so order counts: a provider's key is set before anything else is
    // asked of it, and tracking is sent last, after the user id and currency.
    EXPECT_EQ(adapters.lines(),
              (Strings{"FLURRY created", "FLURRY startSession FK-123", "AppsFlyerHandler created",
                       "AppsFlyerHandler setAppsFlyerKey AF-dev-9",
                       "AppsFlyerHandler setUserId com.tivoka.app " + facts.androidId,
                       "AppsFlyerHandler setCurrencyCode EUR", "AppsFlyerHandler sendTracking"}));
    EXPECT_EQ(handler.flurryTrackers(), (Trackers{{"fp", "1"}}));
    // A count of 2 with one pair: the missing pair reads as two empty texts.
    EXPECT_EQ(handler.appsFlyerTrackers(), (Trackers{{"af_one", "1:2"}, {"", ""}}));
  }
}

// Reads the tables directly, without initialize, from counts that do not match the entries. A huge
// count must not cost a step per number: with 2147483647 and entries only at 1 and 3, the numbers
// missing from the file collapse into one pair of empty texts.
TEST_F(AnalyticsHandlerTest, TrackerTablesTakeCountsAsAtoiReadsThemWithoutWalkingPastTheFile) {
  putInCache("events.ini",
             "[Tracker]\nflurryparamsnum=2147483647\nflurrykey1=a\nflurryvalue1=1\nflurrykey3=c\n"
             "appsflyerparamsnum= 2x\nappsflyerkey1=b\nappsflyervalue1=2\nappsflyerkey2=b\nappsflyervalue2=3\n"
             "zorvaanalyticsparamsnum=-4\nzorvaanalyticskey1=z\n");
  InstallTracker tracker;
  AnalyticsHandler handler(&tracker);
  // Every number up to the huge count: 1, the gap at 2 (empty), 3 (no value), the rest empty.
  EXPECT_EQ(handler.getKeyValMapForTracker("Tracker", "flurryparamsnum", "flurrykey", "flurryvalue"),
            (Trackers{{"a", "1"}, {"", ""}, {"c", ""}}));
  // The count " 2x" reads as 2: the leading space is skipped and reading stops at the letter. Both
  // numbers name b, so the value of number 1, which is 2, stays and the 3 is ignored.
  EXPECT_EQ(handler.getKeyValMapForTracker("Tracker", "appsflyerparamsnum", "appsflyerkey", "appsflyervalue"),
            (Trackers{{"b", "2"}}));
  // A negative count gives an empty table, although a key with number 1 is in the file.
  EXPECT_TRUE(handler.getKeyValMapForTracker("Tracker", "zorvaanalyticsparamsnum", "zorvaanalyticskey",
                                             "zorvaanalyticsvalue")
                  .empty());
  // A count that is not in the file behaves as zero.
  EXPECT_TRUE(handler.getKeyValMapForTracker("Tracker", "missingnum", "k", "v").empty());
}

// Nothing calls initialize here, so each adapter appears on first use. A second "created" line for
// AppsFlyerHandler is the proof that stop ended the first one.
TEST_F(AnalyticsHandlerTest, StopEndsTheAttributionAdapterAndAPushTokenMakesANewOne) {
  InstallTracker tracker;
  AnalyticsHandler handler(&tracker);
  handler.onPushTokenReceived("token-1");
  handler.stop();
  handler.onPushTokenReceived("token-2");
  // FLURRY is first made by stop itself, merely to be told to end its session, while the end of
  // the attribution adapter leaves no line of its own.
  EXPECT_EQ(adapters.lines(),
            (Strings{"AppsFlyerHandler created", "AppsFlyerHandler registerUninstall token-1", "FLURRY created",
                     "FLURRY stopSession", "AppsFlyerHandler created", "AppsFlyerHandler registerUninstall token-2"}));
  adapters.clear();
  handler.setCaptureUncaughtException(true);
  handler.stopFlurry();
  handler.stopAppsflyer();
  // No "created" line for FLURRY: the adapter made earlier survived stop and is used again.
  // stopAppsflyer adds no line.
  EXPECT_EQ(adapters.lines(), (Strings{"FLURRY setCaptureUncaughtException true", "FLURRY stopSession"}));
}

TEST_F(AnalyticsHandlerTest, InstalledHandlerTakesTheSessionsAndTheDevicesNotices) {
  zorva::DeviceHelper::getInstance()->OnNetworkReachabilityChange(false);
  // A referrer that comes before any handler waits for it.
  zorva::notifyAnalyticsServer(zorva::AnalyticsFront::LOGIN_NOTIFICATION, "early-referrer");
  // Created after the referrer was sent, so the referrer must have been kept somewhere other than
  // in the tracker until install hands it over.
  InstallTracker tracker;
  {
    AnalyticsHandler handler(&tracker);
    AnalyticsHandler::install(&handler);
    EXPECT_EQ(tracker.referral(), "early-referrer");
    // One install call serves both sides: the device's notices and the session's analytics now
    // reach the same handler.
    ASSERT_TRUE(buzz::SessionServices::analytics());
    buzz::SessionServices::analytics()->notifyServer(buzz::SessionAnalytics::kInstall, "");
    EXPECT_EQ(analyticstest::notifierCalls("notifyInstall").size(), 1u);
    plat::EngineClock::setMs(7200500);
    buzz::SessionServices::analytics()->setSessionStartTime();
    // The clock stands at 7200500 ms, which is 7200.5 seconds; the start is kept in whole seconds
    // with the fraction cut off.
    EXPECT_EQ(handler.generalParams().sessionStart, 7200);
  }
  // A handler that goes removes itself.
  EXPECT_EQ(buzz::SessionServices::analytics(), nullptr);
}

// Each comma closes a piece, and text after the last comma counts only if there is some. So
// "a,,b," gives a, an empty piece and b; a lone comma gives one empty piece; an empty text gives
// none. Spaces are kept as they are.
TEST(AnalyticsSplitTest, CommasSplitIntoPiecesKeepingEmptyOnesButNoTrailingOne) {
  struct Case {
    const char* text;
    Strings pieces;
  } cases[] = {
      {"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}}, {"", {}}, {",", {""}},
      {" a , b ", {" a ", " b "}}, {"one", {"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zorva::getVectorFromCommaSeperatedString(c.text), c.pieces);
  }
}

// Adds a web peer that serves a keys file and an events file, for tests that push addresses to the
// handler and follow the downloads into the cache and the stored settings.
class AnalyticsPushTest : public AnalyticsHandlerTest {
 protected:
  void SetUp() override {
    // The base part comes first because it prepares the device and settings that the handler
    // needs.
    AnalyticsHandlerTest::SetUp();
    peer = std::make_unique<webtest::WebPeer>(home.path());
    // Without the peer's CA its https addresses would fail verification and no pushed file could
    // arrive.
    ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer->caFile()));
    ::mkdir(peer->servedFolder().c_str(), 0700);
    testsupport::writeWholeFile(peer->servedFolder() + "keys.ini", keysFile({{"flurry_key", "FK-new"}}));
    testsupport::writeWholeFile(peer->servedFolder() + "events.ini", "[Event]\nstart=flurry\n");
  }
  void TearDown() override {
    // The base part ends the web services first, so no transfer is still using the CA or the peer
    // when they go.
    AnalyticsHandlerTest::TearDown();
    plat::curl::setExtraTrustedCaFile("");
    peer.reset();
  }

  // Builds a fresh record for each call, because the handler takes the record over.
  std::unique_ptr<AnalyticsParameter> push(const std::string& keysUrl, const std::string& eventsUrl) {
    auto record = std::make_unique<AnalyticsParameter>();
    record->level = "7";
    record->chips = "12500";
    record->is_paid_user = "true";
    record->is_first_time_login = "false";
    record->keys_ini_url = keysUrl;
    record->events_ini_url = eventsUrl;
    return record;
  }
  // A key that was never stored reads as an empty text, which is how the tests recognise an
  // address that was not kept.
  std::string stored(const char* key) { return plat::UserDefault::getInstance()->getStringForKey(key, ""); }
  // Until the web services have nothing under way.
  bool downloadsDone() {
    // Waits for the list of requested addresses to empty rather than for a stored value, because a
    // failed download stores nothing that could be waited for.
    return webtest::pumpUntil([] { return zorva::WebManager::getInstance()->getAllRequestedUrls().empty(); });
  }

  std::unique_ptr<webtest::WebPeer> peer;
};

// Follows one handler through a series of pushes, each building on the addresses stored by the one
// before: new, unchanged, failing twice, changed, and empty. Request counts at the peer show which
// pushes led to a download.
TEST_F(AnalyticsPushTest, NewAddressesAreFetchedAndKeptOnceCachedSameOnesAreNotFailedOnesAgain) {
  InstallTracker tracker;
  AnalyticsHandler handler(&tracker);
  const std::string keysUrl = peer->https("/served/keys.ini");
  const std::string eventsUrl = peer->https("/served/events.ini");

  handler.setParamsFromServer(push(keysUrl, eventsUrl));
  // The pushed fields land in numbered slots: level in 12, chips in 16, the paid flag in 10 and
  // the first-login flag in 11. They are set at once, without waiting for the files.
  EXPECT_EQ(handler.generalParams().text(12), "7");
  EXPECT_EQ(handler.generalParams().text(16), "12500");
  EXPECT_EQ(handler.generalParams().text(10), "true");
  EXPECT_EQ(handler.generalParams().text(11), "false");
  // Kept only once the file is in the cache.
  EXPECT_EQ(stored("keysUrl"), "");
  ASSERT_TRUE(downloadsDone());
  EXPECT_EQ(stored("keysUrl"), keysUrl);
  EXPECT_EQ(stored("eventsUrl"), eventsUrl);
  EXPECT_EQ(peer->countLines("REQ GET /served/keys.ini"), 1u);
  EXPECT_EQ(peer->countLines("REQ GET /served/events.ini"), 1u);
  // The handler in use keeps what it read at creation.
  EXPECT_EQ(handler.keysReader()->get_value("android", "flurry_key", "none"), "none");

  // The same addresses again: nothing is fetched.
  handler.setParamsFromServer(push(keysUrl, eventsUrl));
  ASSERT_TRUE(downloadsDone());
  EXPECT_EQ(peer->countLines("REQ GET /served/keys.ini"), 1u);

  // A new keys address whose download fails keeps the old address, and the
  // next push tries it again.
  const std::string missing = peer->https("/served/missing.ini");
  handler.setParamsFromServer(push(missing, eventsUrl));
  // Makes sure the request really went out, so the unchanged address below is the result of a
  // failed download and not of a skipped one.
  ASSERT_TRUE(peer->waitForLine("REQ GET /served/missing.ini"));
  ASSERT_TRUE(downloadsDone());
  EXPECT_EQ(stored("keysUrl"), keysUrl);
  handler.setParamsFromServer(push(missing, eventsUrl));
  ASSERT_TRUE(downloadsDone());
  // One request for each of the two pushes: a failed address is not remembered, so it still counts
  // as new.
  EXPECT_EQ(peer->countLines("REQ GET /served/missing.ini"), 2u);
  EXPECT_EQ(stored("keysUrl"), keysUrl);

  // A file kept under the same cache key but pushed from a new address is
  // fetched again, not taken from the cache.
  testsupport::writeWholeFile(peer->servedFolder() + "keys2.ini", keysFile({{"flurry_key", "FK-newer"}}));
  const std::string newer = peer->https("/served/keys2.ini");
  handler.setParamsFromServer(push(newer, eventsUrl));
  ASSERT_TRUE(downloadsDone());
  EXPECT_EQ(peer->countLines("REQ GET /served/keys2.ini"), 1u);
  EXPECT_EQ(stored("keysUrl"), newer);

  // An empty address while nothing is stored: refused, nothing kept.
  plat::UserDefault::getInstance()->deleteValueForKey("eventsUrl");
  handler.setParamsFromServer(push(newer, ""));
  ASSERT_TRUE(downloadsDone());
  EXPECT_EQ(stored("eventsUrl"), "");

  // The next start reads the cached files.
  zorva::WebManager::destroyInstance();
  // Dropping the settings object forces the next one to load what was saved, as a new process
  // would.
  plat::UserDefault::destroyInstance();
  AnalyticsHandler restarted(&tracker);
  // The key comes from keys2.ini, the last keys file that was downloaded successfully; the failed
  // address in between did not disturb the cache.
  EXPECT_EQ(restarted.keysReader()->get_value("android", "flurry_key", ""), "FK-newer");
  EXPECT_EQ(restarted.eventsReader()->get_value("Event", "start", ""), "flurry");
  EXPECT_EQ(stored("keysUrl"), newer);
}

// Pairs a keys address that must not be fetched over http with a good https events address, so
// that a refusal is seen to affect only its own file.
TEST_F(AnalyticsPushTest, PushedAddressesAreFetchedOverHttpsOnly) {
  // An empty peerSees means the address is refused before any request. The redirect row is let
  // through, since its own address is https, and the peer sees that first request but not one for
  // the http target. The second row replaces the first four letters of the address to test that
  // the scheme's case makes no difference.
  struct Case {
    const char* name;
    std::string keysUrl;  // refused, or fetched without a file in the end
    std::vector<std::string> peerSees;
  } cases[] = {
      {"an http address", peer->http("/served/keys.ini"), {}},
      {"an http address, the scheme in capitals", "HTTP" + peer->http("/served/keys.ini").substr(4), {}},
      {"https, redirected to http", peer->https("/redirect?to=" + webtest::queryEscape(peer->http("/served/keys.ini"))),
       {"REQ GET /redirect?to=" + webtest::queryEscape(peer->http("/served/keys.ini"))}},
  };
  InstallTracker tracker;
  AnalyticsHandler handler(&tracker);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // https still works beside it: a new events address each time.
    const std::string eventsUrl = peer->https("/served/events.ini?case=" + webtest::queryEscape(c.name));
    plat::RecordingSystemLog log;
    // The peer's log keeps growing over the cases, so only lines from this point on belong to the
    // current one.
    const size_t seenBefore = peer->lines().size();
    handler.setParamsFromServer(push(c.keysUrl, eventsUrl));
    ASSERT_TRUE(downloadsDone());
    EXPECT_EQ(stored("eventsUrl"), eventsUrl);
    EXPECT_EQ(stored("keysUrl"), "") << "nothing kept for the refused address";
    std::vector<std::string> seen;
    // Leaves out the expected events download, so what remains is just what the keys address
    // caused.
    for (size_t i = seenBefore; i < peer->lines().size(); ++i)
      if (peer->lines()[i].find("REQ GET /served/events.ini") == std::string::npos) seen.push_back(peer->lines()[i]);
    EXPECT_EQ(seen, c.peerSees) << "nothing fetched over http";
    EXPECT_EQ(peer->countLines("REQ GET /served/keys.ini"), 0u);
    size_t refusals = 0;
    for (const auto& line : log.lines()) {
      // The refusal is logged without the address, so the log tells that something was refused but
      // not what.
      EXPECT_EQ(line.text.find("/served/keys.ini"), std::string::npos) << "the address stays out of the log";
      if (line.tag == "WebManager" && line.text.find("refused an address that is not https") != std::string::npos)
        ++refusals;
    }
    // The redirect row expects no such line: its address passes the check on the scheme, and the
    // download fails later, during the transfer.
    EXPECT_EQ(refusals, c.peerSees.empty() ? 1u : 0u) << "one line for a refused address";
  }
}

}  // namespace
