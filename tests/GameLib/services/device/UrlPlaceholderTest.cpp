#include <gtest/gtest.h>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationManager.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/talk/base/urlencode.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using devicetest::answerJava;
using devicetest::callsOf;
using zorva::DeviceHelper;

namespace {

constexpr const char* kHelper = "com/zorva/DeviceHelper/Helper";
constexpr const char* kText = "()Ljava/lang/String;";

TEST(ZorvaUrlTest, AcceptsOnlyTheMakersHostsOnTheStrictlyParsedHost) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://zorva.example/lobby?x=1", true},
      {"http://ZORVA.Example", true},
      {"https://tivoka.example:8443/path", true},
      {"HTTPS://zorvagames.example/", true},
      {"https://cdn.zorvacdn.example/a.zip", true},
      {"https://a.b.tivoka.example/", true},
      {"https://A.B.zorvacdn.example/", true},
      // The parent domain matches only in the letter case of the list.
      {"https://A.ZORVACDN.EXAMPLE/", false},
      {"https://cdn.Tivoka.example/", false},
      // The host must be the maker's, not merely mention it.
      {"https://zorvacdn.example/", false},  // a parent domain alone is no exact host
      {"https://evilzorvacdn.example/", false},
      {"https://zorvacdn.example.evil.example/", false},
      {"https://evil.example/zorva.example", false},
      {"https://evil.example?zorva.example", false},
      {"https://evil.example#.zorva.example", false},
      {"https://evil.example/?u=https://zorva.example/", false},
      // Tricks that put the maker's name where a careless parser sees a host.
      {"https://zorva.example@evil.example/", false},
      {"https://zorva.example:443@evil.example/", false},
      {"https://user:pw@zorva.example/", false},
      {"https://evil.example\\.zorvacdn.example/", false},
      {"https://evil.example%2f.zorvacdn.example/", false},
      {"https://zorva.example./", false},
      {"ftp://zorva.example/", false},
      {"javascript://zorva.example/%0aalert(1)", false},
      {"//zorva.example/", false},
      {"zorva.example/lobby", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(DeviceHelper::isZorvaUrl(url), expected);
  }
}

TEST(ZorvaUrlTest, TextHelpers) {
  std::string s = "$A$-$A$";
  DeviceHelper::replaceStringInPlace(s, "$A$", "x$A$x");  // inserted text is not searched again
  EXPECT_EQ(s, "x$A$x-x$A$x");
  EXPECT_TRUE(DeviceHelper::equalsIgnoreCase("ZoRvA", "zorva"));
  EXPECT_FALSE(DeviceHelper::equalsIgnoreCase("zorva", "zorv"));
  EXPECT_FALSE(DeviceHelper::equalsIgnoreCase("\xc3\x84", "\xc3\xa4"));  // bytes above 0x7f stay
  EXPECT_TRUE(DeviceHelper::contains("abc", ""));
  EXPECT_TRUE(DeviceHelper::contains("abc", "bc"));
  EXPECT_FALSE(DeviceHelper::contains("abc", "BC"));
  EXPECT_FALSE(DeviceHelper::contains("ab", "abc"));
}

class FormatUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceHelper::destroyInstance();
    zorva::LocationManager::destroyInstance();
    answerJava(kHelper, "getLocation", "()V", plat::jni::Value());
    answerJava(kHelper, "getAdvertisingId", "()V", plat::jni::Value());
  }
  void TearDown() override {
    DeviceHelper::destroyInstance();
    zorva::LocationManager::destroyInstance();
  }
  testsupport::TestHome home;
};

TEST_F(FormatUrlTest, FillsEveryPlaceholderWithItsEncodedFact) {
  const std::vector<std::pair<const char*, const char*>> javaFacts = {
      {"getApplicationName", "Tivoka & Co"}, {"getOperator", "Op $DEVID$"},
      {"getAppVersionName", "1.2.3"},        {"getDeviceOSVersion", "13"},
      {"getDeviceOEM", "Acme"},              {"getNetworkType", "wifi"},
      {"getAndroidId", "and-1"},             {"getDeviceModel", "Model X/2"},
  };
  for (const auto& [method, value] : javaFacts) answerJava(kHelper, method, kText, std::string(value));
  plat::UserDefault::getInstance()->setStringForKey("unique_identifier", "dev 7");
  devicetest::RecordingSession session;
  session.node = "u42";
  session.secret = "pa ss?";
  DeviceHelper::getInstance()->setAdvertisingId("ad-9");
  zorva::LocationManager::getInstance()->updateLocation(true, "12.5", "-7.25");

  std::string url =
      "https://zorva.example/p?a=$appName$&d=$DEVID$&d2=$DEVID$&f=$FBID$&t=$FBTOKEN$"
      "&o=$operator$&v=$appVersion$&os=$osVersion$&oem=$deviceOem$&n=$networkType$"
      "&ad=$advertisingId$&id2=$deviceId2$&m=$deviceModel$&s=$source$&lat=$latitude$"
      "&lon=$longitude$&keep=$devid$";
  DeviceHelper::getInstance()->formatUrl(url);
  auto e = [](const char* v) { return UrlEncodeString(v); };
  EXPECT_EQ(url, "https://zorva.example/p?a=" + e("Tivoka & Co") + "&d=" + e("dev 7") +
                     "&d2=" + e("dev 7") + "&f=u42&t=" + e("pa ss?") + "&o=" + e("Op $DEVID$") +
                     "&v=1.2.3&os=13&oem=Acme&n=wifi&ad=ad-9&id2=and-1&m=" + e("Model X/2") +
                     "&s=PlayStore&lat=12.5&lon=" + e("-7.25") + "&keep=$devid$");
  EXPECT_EQ(url.find(' '), std::string::npos);
}

TEST_F(FormatUrlTest, OtherHostsAreLeftAloneAndMakerUrlsStillGatherTheFacts) {
  std::string foreign = "https://evil.example/?zorva.example&d=$DEVID$";
  DeviceHelper::getInstance()->formatUrl(foreign);
  EXPECT_EQ(foreign, "https://evil.example/?zorva.example&d=$DEVID$");
  EXPECT_TRUE(callsOf("getApplicationName").empty());

  answerJava(kHelper, "getApplicationName", kText, std::string("T"));
  std::string plain = "https://tivoka.example/help";
  DeviceHelper::getInstance()->formatUrl(plain);
  EXPECT_EQ(plain, "https://tivoka.example/help");
  EXPECT_EQ(callsOf("getApplicationName").size(), 1u);
}

TEST_F(FormatUrlTest, UnknownLocationIsZeroAndStartsARequest) {
  std::string url = "https://zorva.example/?lat=$latitude$&lon=$longitude$";
  DeviceHelper::getInstance()->formatUrl(url);
  EXPECT_EQ(url, "https://zorva.example/?lat=0.0&lon=0.0");
  EXPECT_EQ(callsOf("getLocation").size(), 1u);
}

TEST_F(FormatUrlTest, TheLoginSecretNeverReachesTheLog) {
  devicetest::RecordingSession session;
  session.secret = "TopSecret-123";
  uint32_t mask = zorva::Log::getInstance()->getLogMask();
  zorva::Log::getInstance()->setLogMask(0xff);
  plat::RecordingSystemLog log;
  std::string url = "https://zorva.example/?t=$FBTOKEN$";
  DeviceHelper::getInstance()->formatUrl(url);
  DeviceHelper::getInstance()->getToken();
  zorva::Log::getInstance()->setLogMask(mask);
  EXPECT_EQ(url, "https://zorva.example/?t=TopSecret-123");
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("TopSecret"), std::string::npos);
}

TEST_F(FormatUrlTest, TheLoginSecretIsNotPutIntoAPlainHttpUrl) {
  devicetest::RecordingSession session;
  session.node = "u42";
  session.secret = "TopSecret-123";
  std::string url = "http://zorva.example/?f=$FBID$&t=$FBTOKEN$";
  DeviceHelper::getInstance()->formatUrl(url);
  EXPECT_EQ(url, "http://zorva.example/?f=u42&t=");
}

}  // namespace
