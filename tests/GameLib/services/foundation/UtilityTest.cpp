#include <gtest/gtest.h>

#include "GameLib/services/foundation/Constants.h"
#include "GameLib/services/foundation/JsonHelper.h"
#include "GameLib/services/foundation/OTimer.h"
#include "GameLib/services/foundation/SharedPreference.h"
#include "GameLib/services/foundation/StringHelper.h"
#include "platform/UserDefault.h"
#include "tests/support/TestHome.h"

namespace {

TEST(StringHelperTest, ReplaceTable) {
  struct Row {
    const char* text;
    const char* from;
    const char* to;
    bool all;
    bool result;
    const char* expected;
  } rows[] = {
      {"abc", "x", "y", false, false, "abc"},
      {"1,000,000", ",", ".", false, true, "1.000,000"},
      {"1,000,000", ",", ".", true, true, "1.000.000"},
      {"aaaa", "aa", "a", true, true, "a"},  // each pass restarts from the front
      {"abc", "", "<", false, true, "<abc"},
      {"abc", "", "<", true, true, "<abc"},     // would never end restarting
      {"aXa", "a", "aa", true, true, "aaXaa"},  // `to` contains `from`
      {"", "", "z", true, true, "z"},
      {"", "a", "z", true, false, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " / " + row.from + " -> " + row.to);
    std::string text = row.text;
    EXPECT_EQ(StringHelper::replace(text, row.from, row.to, row.all), row.result);
    EXPECT_EQ(text, row.expected);
  }
}

TEST(StringHelperTest, HexTable) {
  EXPECT_EQ(StringHelper::string_to_hex(std::string("AB\x01\n", 4)), "4142010a");
  EXPECT_EQ(StringHelper::string_to_hex(std::string("\xff\x00", 2)), "ff00");
  EXPECT_EQ(StringHelper::hex_to_string("4142"), "AB");
  EXPECT_EQ(StringHelper::hex_to_string("414"), "414");  // odd length unchanged
  EXPECT_EQ(StringHelper::hex_to_string("zz41"), std::string("\0A", 2));
  EXPECT_EQ(StringHelper::hex_to_string("4z"), "\x04");  // leading digits only
  EXPECT_TRUE(StringHelper::is_hex_notation("0x1F"));
  EXPECT_TRUE(StringHelper::is_hex_notation("zzabc"));  // first two not examined
  EXPECT_FALSE(StringHelper::is_hex_notation("0x"));
  EXPECT_FALSE(StringHelper::is_hex_notation("0x1G"));
}

TEST(StringHelperTest, HumanReadableTime) {
  struct Row {
    double ms;
    const char* text;
  } rows[] = {{0, "00:00:00"},        {999, "00:00:00"},        {3723000, "01:02:03"},
              {90000000, "01:00:00"}, {86399000, "23:59:59"}, {59999.9, "00:00:59"}};
  for (const auto& row : rows) EXPECT_EQ(StringHelper::humanReadableTimeFromMillisecond(row.ms), row.text);
}

TEST(JsonHelperTest, EveryParamTypeBuildsTheExpectedDocument) {
  rapidjson::Document doc;
  doc.SetObject();
  auto* json = zorva::JsonHelper::getInstance();
  zorva::JsonParam p;
  p.document = &doc;
  p.key = "name";
  p.stringValue = "t\"x";
  p.type = 0;
  json->addParamToJson(p);
  p.key = "n";
  p.intValue = -5;
  p.type = 1;
  json->addParamToJson(p);
  p.key = "list";
  p.stringArray = {"a", "b"};
  p.type = 2;
  json->addParamToJson(p);

  rapidjson::Document row1, row2, meta;
  row1.Parse("{\"id\":1}");
  row2.Parse("[2,3]");
  meta.Parse("{\"v\":\"m\"}");
  p.key = "rows";
  p.documentArray = {&row1, &row2};
  p.type = 3;
  json->addParamToJson(p);
  p.key = "meta";
  p.documentValue = &meta;
  p.type = 4;
  json->addParamToJson(p);
  p.key = "ignored";
  p.type = 9;
  json->addParamToJson(p);

  EXPECT_EQ(json->getJsonString(doc),
            "{\"name\":\"t\\\"x\",\"n\":-5,\"list\":[\"a\",\"b\"],\"rows\":[{\"id\":1},[2,3]],"
            "\"meta\":{\"v\":\"m\"}}");
  // Moved documents are left null.
  EXPECT_TRUE(row1.IsNull());
  EXPECT_TRUE(meta.IsNull());
  // Round trip through the parser.
  rapidjson::Document back;
  back.Parse(json->getJsonString(doc).c_str());
  ASSERT_FALSE(back.HasParseError());
  EXPECT_EQ(back["rows"][1][1].GetInt(), 3);
}

TEST(SharedPreferenceTest, KeysArePrefixedAndSurviveARestartOfTheStore) {
  testsupport::TestHome home;
  auto* pref = zorva::SharedPreference::getInstance();
  EXPECT_EQ(pref->getKey("globalPref", "abc"), "globalPrefabc");
  EXPECT_EQ(pref->getStringForKey("uid", "globalPref"), "");
  EXPECT_FALSE(pref->getBoolForKey("b", "globalPref"));
  EXPECT_EQ(pref->getIntegerForKey("i", "globalPref"), 0);
  pref->setStringForKey("uid", "u-1", "globalPref");
  pref->setBoolForKey("b", true, "globalPref");
  pref->setIntegerForKey("i", 9, "globalPref");
  EXPECT_EQ(plat::UserDefault::getInstance()->getStringForKey("globalPrefuid"), "u-1");
  ASSERT_TRUE(plat::UserDefault::getInstance()->flush());
  plat::UserDefault::destroyInstance();
  EXPECT_EQ(pref->getStringForKey("uid", "globalPref"), "u-1");
  EXPECT_TRUE(pref->getBoolForKey("b", "globalPref"));
  EXPECT_EQ(pref->getIntegerForKey("i", "globalPref"), 9);
  EXPECT_EQ(zorva::wstring_to_string(L"abc"), "");
  EXPECT_EQ(zorva::string_to_wstring("abc"), L"");
}

std::clock_t g_ticks = 0;
std::clock_t fakeTicks() { return g_ticks; }

TEST(OTimerTest, PausedTimeIsNotCounted) {
  OTimer::setTickSource(&fakeTicks);
  g_ticks = 1000000;
  OTimer t;
  EXPECT_EQ(t.getTimeElapsed(), 0u);
  EXPECT_TRUE(t.isStopped());
  t.start();
  g_ticks += 1000000;  // one second of ticks (microseconds)
  t.pause();
  EXPECT_TRUE(t.isPaused());
  EXPECT_FALSE(t.isActive());
  g_ticks += 2000000;
  EXPECT_EQ(t.getTimeElapsed(), 1000u);
  t.resume();
  g_ticks += 500000;
  EXPECT_EQ(t.getTimeElapsed(), 1500u);
  t.stop();
  EXPECT_EQ(t.getTimeElapsed(), 0u);
  OTimer::setTickSource(nullptr);
}

TEST(ConstantsTest, ValuesAreExact) {
  EXPECT_EQ(STATUS_ONLINE, "online");
  EXPECT_NE(STATUS_ONLINE, "Online");
  EXPECT_EQ(ZORVA_ANALYTICS_PARAMS_NUM, "zorvaanalyticsparamsnum");
  EXPECT_EQ(PARAM_LOCALE_LANGUAGE, "locale_language");
  testsupport::TestHome home;
  EXPECT_EQ(analyticsUrl(), "https://" + ANALYTICS_DEFAULT_HOST + "/analytics.php");
  plat::UserDefault::getInstance()->setStringForKey(ANALYTICS_HOST_KEY.c_str(), "a.example");
  EXPECT_EQ(analyticsUrl(), "https://a.example/analytics.php");
}

}  // namespace
