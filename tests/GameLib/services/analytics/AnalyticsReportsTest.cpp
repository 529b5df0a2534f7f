// The event reports: routing by the events file, parameters composed from the
// general parameters, the custom-events flag, and the request to the maker's
// endpoint as the web peer receives it.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/foundation/Constants.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/talk/base/urlencode.h"
#include "platform/CurlSupport.h"
#include "platform/network/HttpClient.h"
#include "platform/Language.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::AnalyticsHandler;
using zorva::InstallTracker;
using Params = AnalyticsHandler::Parameters;
using Strings = std::vector<std::string>;

const char* const kEvents =
    "[Tracker]\n"
    "flurryparamsnum=2\nflurrykey1=fp\nflurryvalue1=1:2\nflurrykey2=since\nflurryvalue2=13\n"
    "appsflyerparamsnum=1\nappsflyerkey1=af\nappsflyervalue1=1:99:x\n"
    "zorvaanalyticsparamsnum=1\nzorvaanalyticskey1=who\nzorvaanalyticsvalue1=8:9\n"
    "[Event]\n"
    "Login =  Flurry , zorvaanalytics\n"
    "Blank = ,   ,other\n"
    "Quiet = NotCustomEvent,appsflyer\n"
    "Loud = not customevent, NotCustomEvent ,appsflyer\n"
    "Pay = appsflyer\n";

class AnalyticsReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zorva::DeviceHelper::destroyInstance();
    zorva::LocationManager::destroyInstance();
    analyticstest::installDeviceJava();
    plat::setCurrentLanguage(plat::LANGUAGE_GERMAN);
    // Reports go to the maker's endpoint: here a loopback port nobody serves.
    plat::UserDefault::getInstance()->setStringForKey(ANALYTICS_HOST_KEY.c_str(), "127.0.0.1:1");
    const std::string key = "QZX";
    plat::UserDefault::getInstance()->setStringForKey(AnalyticsHandler::kKeyWordKey, key);
    auto* web = zorva::WebManager::getInstance();
    testsupport::writeWholeFile(web->getBaseFilePath() + web->encodeFilename("events.ini"), kEvents);
    testsupport::writeWholeFile(
        web->getBaseFilePath() + web->encodeFilename("keys.ini"),
        "[" + zorva::IniReader::encrypt_data("android", key) + "]\n" +
            zorva::IniReader::encrypt_data("flurry_key", key) + "=" + zorva::IniReader::encrypt_data("F1", key) +
            "\n" + zorva::IniReader::encrypt_data("appsflyer_key", key) + "=" +
            zorva::IniReader::encrypt_data("A1", key) + "\n");
    handler = std::make_unique<AnalyticsHandler>(&tracker);
    handler->initialize();
    adapters.clear();
  }
  void TearDown() override {
    handler.reset();
    plat::network::HttpClient::destroyInstance();
    zorva::WebManager::destroyInstance();
    zorva::OHttpClient::destroyInstance();
    plat::Scheduler::getInstance()->reset();
    plat::setCurrentLanguage(plat::kFromLocale);
    zorva::LocationManager::destroyInstance();
    zorva::DeviceHelper::destroyInstance();
  }

  // The parameters of the adapter calls made so far, by operation.
  std::vector<AnalyticsAdapterCall> callsOf(const std::string& operation) {
    std::vector<AnalyticsAdapterCall> found;
    for (const auto& call : adapters.calls())
      if (call.operation == operation) found.push_back(call);
    return found;
  }

  testsupport::TestHome home;
  analyticstest::AdapterRecorder adapters;
  InstallTracker tracker;
  std::unique_ptr<AnalyticsHandler> handler;
};

TEST_F(AnalyticsReportsTest, GeneralParametersComeFromTheDeviceAndTheSessionBeforeEachReport) {
  zorva::LocationManager::getInstance()->updateLocation(true, "52.37", "4.89");
  handler->fillGeneralParams();
  const analyticstest::DeviceFacts facts;
  const zorva::GeneralParams& g = handler->generalParams();
  const Strings expected = {"android", facts.osVersion, facts.model, facts.deviceId, "52.37", "4.89", "", "",
                            "NA", "", "", "", "NA", facts.installer, facts.appVersion, "", facts.permissions,
                            "GERMAN"};
  EXPECT_EQ(Strings(g.texts.begin(), g.texts.end()), expected);
  // Read on every report: the language changes with the device.
  plat::setCurrentLanguage(plat::LANGUAGE_FRENCH);
  handler->fillGeneralParams();
  EXPECT_EQ(handler->generalParams().text(18), "FRENCH");
}

TEST_F(AnalyticsReportsTest, TheRelativeTimeIsNotKnownBeforeASessionAndCountsInTenThousandsOfSeconds) {
  zorva::GeneralParams& g = handler->generalParams();
  EXPECT_EQ(g.getRelativeTimeFromLaunch(), "NA");
  plat::EngineClock::setMs(1000000000LL);
  handler->setSessionStartTime();
  plat::EngineClock::advanceMs(25000LL * 1000);
  EXPECT_EQ(g.getRelativeTimeFromLaunch(), "2s");
  plat::EngineClock::advanceMs(4999LL * 1000);
  EXPECT_EQ(g.getRelativeTimeFromLaunch(), "2s");
  plat::EngineClock::advanceMs(1000);
  EXPECT_EQ(g.getRelativeTimeFromLaunch(), "3s");
  EXPECT_EQ(g.text(13), "3s");
}

TEST_F(AnalyticsReportsTest, SpecificationsComposeKeyValuePairsOfTheNumbersTheyName) {
  zorva::GeneralParams g;
  g.text(1) = "android";
  g.text(2) = "14";
  g.text(8) = "u1";
  g.text(17) = "camera";
  g.text(18) = "GERMAN";
  // 18 (the locale language) is the highest number; 19 names nothing.
  const std::map<std::string, std::string> composed = g.fillMap({{"a", "1:2"},
                                                                 {"b", "1:99:x"},
                                                                 {"c", "8:8"},
                                                                 {"d", ""},
                                                                 {"e", "13:0:-1"},
                                                                 {"f", " 2abc"},
                                                                 {"g", "18"},
                                                                 {"h", "17:18:19"}});
  EXPECT_EQ(composed, (std::map<std::string, std::string>{{"a", "platform-android:osversion-14"},
                                                           {"b", "platform-android"},
                                                           {"c", "userid-u1:userid-u1"},
                                                           {"d", ""},
                                                           {"e", "relativetimefromlaunch-NA"},
                                                           {"f", "osversion-14"},
                                                           {"g", "locale_language-GERMAN"},
                                                           {"h", "allowed_permissions-camera:locale_language-GERMAN"}}));
}

TEST_F(AnalyticsReportsTest, EventsReachTheProvidersTheirListNamesWithTheCallersParametersAdded) {
  ASSERT_EQ(handler->flurryTrackers().size(), 2u);
  handler->logEvent("Login", {{"fp", "mine"}, {"extra", "1"}});
  const auto flurry = callsOf("logEvent");
  ASSERT_EQ(flurry.size(), 1u);
  EXPECT_EQ(flurry[0].args, Strings{"Login"});
  const analyticstest::DeviceFacts facts;
  // A caller's parameter never replaces a composed one.
  EXPECT_EQ(flurry[0].parameters, (Params{{"fp", "platform-android:osversion-" + facts.osVersion},
                                          {"since", "relativetimefromlaunch-NA"},
                                          {"extra", "1"}}));
  EXPECT_TRUE(callsOf("trackEvent").empty());

  // Elements of spaces or nothing, and unknown names, reach nobody; so does
  // a report the file does not name.
  adapters.clear();
  handler->logEvent("Blank", {});
  handler->logEvent("NoSuchReport", {});
  EXPECT_TRUE(adapters.lines().empty());

  handler->logEvent("Pay", {{"amount", "5"}});
  ASSERT_EQ(callsOf("trackEvent").size(), 1u);
  EXPECT_EQ(callsOf("trackEvent")[0].parameters, (Params{{"af", "platform-android"}, {"amount", "5"}}));
}

TEST_F(AnalyticsReportsTest, NotCustomEventSilencesTheCallersParametersForGoodButPageViewsOnlyRead) {
  // Only the exact element counts, and a page view does not look for it.
  handler->logEvent("Loud", {{"amount", "1"}});
  handler->logPageView("Quiet", {{"amount", "2"}});
  EXPECT_TRUE(handler->customEvents());
  handler->logEvent("Quiet", {{"amount", "3"}});
  EXPECT_FALSE(handler->customEvents());
  handler->logEvent("Pay", {{"amount", "4"}});
  const auto tracked = callsOf("trackEvent");
  ASSERT_EQ(tracked.size(), 4u);
  EXPECT_EQ(tracked[0].parameters.count("amount"), 1u);
  EXPECT_EQ(tracked[1].parameters.count("amount"), 1u);
  EXPECT_EQ(tracked[2].parameters.count("amount"), 0u) << "the report that holds the marker already";
  EXPECT_EQ(tracked[3].parameters.count("amount"), 0u) << "and every later one";
}

TEST_F(AnalyticsReportsTest, ErrorsAndPageViewsUseTheirOwnFlurryCalls) {
  handler->logError("Login", "went wrong", {{"code", "7"}});
  handler->logPageView("Login", {});
  handler->logError("Pay", "declined", {{"code", "8"}});
  EXPECT_EQ(callsOf("logError").at(0).args, (Strings{"Login", "went wrong"}));
  EXPECT_EQ(callsOf("logPageView").at(0).args, Strings{"Login"});
  EXPECT_TRUE(callsOf("logEvent").empty());
  ASSERT_EQ(callsOf("trackEvent").size(), 1u);
  EXPECT_EQ(callsOf("trackEvent")[0].args, Strings{"Pay"});
  EXPECT_EQ(callsOf("trackEvent")[0].parameters.at("code"), "8");
  plat::Scheduler::getInstance()->reset();  // the endpoint's answers are not looked at
}

TEST_F(AnalyticsReportsTest, ThePayloadIsCompactJsonWithTheReportNameFirstAndEncodedAfterPayload) {
  plat::UserDefault::getInstance()->setStringForKey(ANALYTICS_HOST_KEY.c_str(), "stats.example.test:8443");
  EXPECT_EQ(handler->buildRequest("level up", {{"b & c", "x y"}}),
            "https://stats.example.test:8443/analytics.php?payload=" +
                UrlEncodeString(R"({"eventId":"level up","b & c":"x y"})"));
  // A caller's "eventId" is a second member of that name.
  EXPECT_EQ(handler->buildRequest("e", {{"eventId", "mine"}}),
            "https://stats.example.test:8443/analytics.php?payload=" +
                UrlEncodeString(R"({"eventId":"e","eventId":"mine"})"));
  EXPECT_EQ(AnalyticsHandler::addParam("k", "a b&c", false), "&k=a+b%26c");
  EXPECT_EQ(AnalyticsHandler::addParam("k", "", true), "k=");
}

TEST_F(AnalyticsReportsTest, JsonMembersByKind) {
  rapidjson::Document doc;
  auto member = [&doc](int kind, const std::string& key, const std::string& value,
                       std::vector<std::string> list = {}, std::string objectName = "ObjectDefaultName") {
    AnalyticsHandler::JsonParam p;
    p.document = &doc;
    p.kind = kind;
    p.key = key;
    p.value = value;
    p.list = std::move(list);
    p.objectName = std::move(objectName);
    AnalyticsHandler::addParamToJson(p);
  };
  member(AnalyticsHandler::JsonParam::TEXT, "t", "v");
  member(AnalyticsHandler::JsonParam::INTEGER, "n", " 42abc");
  member(AnalyticsHandler::JsonParam::STRING_LIST, "l", "", {"a", "b"});
  member(AnalyticsHandler::JsonParam::OBJECT, "k1", "v1");
  member(AnalyticsHandler::JsonParam::OBJECT, "k2", "v2");
  member(AnalyticsHandler::JsonParam::OBJECT, "k", "v", {}, "other");
  member(7, "ignored", "x");
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  doc.Accept(writer);
  EXPECT_STREQ(out.GetString(),
               R"({"t":"v","n":42,"l":["a","b"],"ObjectDefaultName":{"k1":"v1","k2":"v2"},"other":{"k":"v"}})");
}

TEST_F(AnalyticsReportsTest, TheMakersEndpointReceivesTheReport) {
  webtest::WebPeer peer(home.path());
  ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer.caFile()));
  const std::string https = peer.https("/");
  plat::UserDefault::getInstance()->setStringForKey(ANALYTICS_HOST_KEY.c_str(), https.substr(8, https.size() - 9));
  handler->logEvent("Login", {{"note", "a \"quoted\" text"}});
  EXPECT_EQ(callsOf("logEvent").size(), 1u);
  ASSERT_TRUE(peer.waitForLine(R"(ANALYTICS {"eventId":"Login","note":"a \"quoted\" text","who":"userid-:logintype-NA"})"));
  plat::curl::setExtraTrustedCaFile("");
}

}  // namespace
