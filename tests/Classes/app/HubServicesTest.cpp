// The hub's text services (money, grouping, the age of a chat row, cutting
// to a byte size) and the game configuration it keeps.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

// A Java static method is found by class, method name and signature together, so the fake has to
// be registered under exactly these texts for the hub's calls to reach it.
constexpr const char* kFormatter = "org/appshell/cpp/NumberFormatter";
// JNI notation for a String and a boolean in and a String out, which is why the fake reads
// argument 0 as a string and argument 1 as a bool.
constexpr const char* kSignature = "(Ljava/lang/String;Z)Ljava/lang/String;";

class HubServicesTest : public apptest::HubFixture {
 protected:
  // The Java formatter answers "<method>|<amount>|<flag>" decorated with
  // currency codes, so a test sees what it was asked and what was removed.
  void installFormatter() {
    auto* java = plat::jni::JavaRegistry::getInstance();
    for (const char* method : {"getNumInLakhOrCrore", "formatNumber"}) {
      // The lambda runs after this loop has ended, so it captures its own copy of the name.
      const std::string name = method;
      java->registerStaticMethod(kFormatter, method, kSignature, [name](const std::vector<plat::jni::Value>& args) {
        const std::string amount = std::get<std::string>(args.at(0));
        const bool flag = std::get<bool>(args.at(1));
        return plat::jni::Value("US" + name + "|" + amount + "|" + (flag ? "T" : "F") + " USD UUSS");
      });
    }
  }
  // The engine clock as seconds since 1970.
  void setNow(double seconds) { plat::EngineClock::setMs(static_cast<int64_t>(seconds * 1000)); }
};

TEST_F(HubServicesTest, MoneyTextsAskTheJavaFormatterAndDropEveryUs) {
  // Has to come before the table below, whose initialisers already call the formatter.
  installFormatter();
  // Both texts are plain copies, so every hub call is made while the array is built and the loop
  // at the end only compares.
  struct Case {
    std::string got;
    std::string want;
  };
  // The two getMyMoney rows read this amount, so it is set before the array is built.
  hub->setMoney("2500");
  // The trailing "D US" shows that "US" is removed in one pass. The fake answers
  // "USformatNumber|1500|F USD UUSS": the leading "US" goes, " USD" becomes " D", and " UUSS"
  // loses its inner "US" and closes up to " US", which is not scanned again. Amounts given as text
  // reach Java with the flag false; numeric ones pass on the caller's flag.
  const Case cases[] = {
      {hub->getMoneyInShortFormat("1500"), "getNumInLakhOrCrore|1500|F D US"},
      {hub->getMoneyInFormat("1500"), "formatNumber|1500|F D US"},
      {hub->getMoneyInShortFormat(-7, true), "getNumInLakhOrCrore|-7|T D US"},
      {hub->getMoneyInFormat(42, false), "formatNumber|42|F D US"},
      // The hub's own chips go with the flag set.
      {hub->getMyMoneyInShortFormat(), "getNumInLakhOrCrore|2500|T D US"},
      {hub->getMyMoneyInFormat(), "formatNumber|2500|T D US"},
      // Decimal texts: leading digits, anything else 0, too many digits the
      // nearest amount; the smallest 64-bit number, which a formatter could
      // not negate, is none.
      {hub->getMoneyInShortFormat("12abc"), "getNumInLakhOrCrore|12|F D US"},
      {hub->getMoneyInShortFormat("chips"), "getNumInLakhOrCrore|0|F D US"},
      {hub->getMoneyInShortFormat(""), "getNumInLakhOrCrore|0|F D US"},
      {hub->getMoneyInShortFormat("99999999999999999999"), "getNumInLakhOrCrore|9223372036854775807|F D US"},
      {hub->getMoneyInShortFormat("-99999999999999999999"), "getNumInLakhOrCrore|-9223372036854775807|F D US"},
      {hub->getMoneyInShortFormat("-9223372036854775808"), "getNumInLakhOrCrore|-9223372036854775807|F D US"},
      {hub->getMoneyInFormat("-9223372036854775807"), "formatNumber|-9223372036854775807|F D US"},
      {hub->getMoneyInShortFormat(LLONG_MIN, false), "getNumInLakhOrCrore|-9223372036854775807|F D US"},
      {hub->getMoneyInFormat(LLONG_MIN, true), "formatNumber|-9223372036854775807|T D US"},
      {hub->getMoneyInFormat(LLONG_MAX, true), "formatNumber|9223372036854775807|T D US"},
      {hub->getMoneyInShortFormat(-1, false), "getNumInLakhOrCrore|-1|F D US"},
      {hub->getMoneyInShortFormat(0, false), "getNumInLakhOrCrore|0|F D US"},
      {hub->getMoneyInShortFormat("9223372036854775807"), "getNumInLakhOrCrore|9223372036854775807|F D US"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Holds only while no formatter is registered, so a registration must not outlast the test that
// made it: the registry is a shared instance.
TEST_F(HubServicesTest, MoneyTextsWithoutTheJavaFormatterAreZero) {
  EXPECT_EQ(hub->getMoneyInShortFormat("1500"), "0");
  EXPECT_EQ(hub->getMoneyInFormat("1500"), "0");
}

TEST_F(HubServicesTest, ThousandsGrouping) {
  // The lengths sit on both sides of each comma: three digits need none, four need the first,
  // seven the second. Empty text stays empty instead of turning into "0".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},           {"1", "1"},       {"123", "123"},        {"1234", "1,234"},
      {"12345", "12,345"}, {"123456", "123,456"}, {"1234567", "1,234,567"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(AppController::getCommaSeparatedMoney(text), want) << text;
}

TEST_F(HubServicesTest, ElapsedTimeEndings) {
  const double now = 1700000000.0;
  // Keys are ages in seconds. The unit changes exactly at 60, 3600 and 86400, and the count is the
  // whole number of units: 7199 / 3600 gives 1 hour, 7200 gives 2. Only a count of 1 takes the
  // singular. A time ahead of the clock stays in seconds with its minus sign.
  const std::pair<double, std::string> cases[] = {
      {0, "0 seconds ago."},     {1, "1 second ago."},      {59, "59 seconds ago."},
      {60, "1 minute ago."},     {119, "1 minute ago."},    {120, "2 minutes ago."},
      {3599, "59 minutes ago."}, {3600, "1 hour ago."},     {7199, "1 hour ago."},
      {7200, "2 hours ago."},    {86399, "23 hours ago."},  {86400, "1 day ago."},
      {172799, "1 day ago."},    {172800, "2 days ago."},   {-5, "-5 seconds ago."},
      // Cut towards zero: 1.9 s is 1 s, 0.5 s ahead is 0 s.
      {1.9, "1 second ago."},    {-0.5, "0 seconds ago."},
  };
  // Ages are measured against this clock, so it is set before the first call.
  setNow(now);
  // The hub is given a moment, not an age: for 3599 it gets 1699996401 and has to find the 59
  // minutes itself.
  for (const auto& [age, want] : cases) EXPECT_EQ(hub->getTimeElapsedWithTimeStamp(now - age), want) << age;
}

TEST_F(HubServicesTest, CuttingToABytesizeNeverSplitsALetter) {
  // ASCII as given: longer texts keep size - 3 bytes and "...".
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 8), "abcde...");
  // The size is a limit that may be reached: ten bytes in a size of 10 are not cut.
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 10), "abcdefghij");
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 11), "abcdefghij");
  // The dots count towards the size, so 3 leaves 3 - 3 = 0 bytes of text.
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 3), "...");
  // Below 3 there is no room for "...": only cut.
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 2), "ab");
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", 0), "");
  // A negative size acts like 0.
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("abcdefghij", -4), "");
  EXPECT_EQ(AppController::getTrimmedStringOfGivenSize("", 0), "");

  // "Zo", e with diaeresis, two CJK letters and an emoji: 1- to 4-byte
  // letters. At every size, the result is valid
  // UTF-8 made of whole letters of the name, within the size.
  const std::string name = "Zo\xc3\xab \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80";
  const std::vector<size_t> letterEnds = {1, 2, 4, 5, 8, 11, 12, 16};  // byte offsets after each letter
  // Runs one past the 16 bytes of the name, so the exact fit and a size with room to spare are
  // both covered.
  for (int size = 0; size <= static_cast<int>(name.size()) + 1; ++size) {
    SCOPED_TRACE(size);
    const std::string cut = AppController::getTrimmedStringOfGivenSize(name, size);
    if (size >= static_cast<int>(name.size())) {
      EXPECT_EQ(cut, name);
      continue;
    }
    const bool dots = size >= 3;
    const size_t room = static_cast<size_t>(dots ? size - 3 : size);
    // Stays 0 when not even the first letter fits. The ends are in rising order, so the last one
    // within the room is the longest cut. Size 10 leaves room for 7 bytes; the first CJK letter
    // ends at 8, so 5 bytes are kept and the result is 8 bytes long.
    size_t keep = 0;
    for (size_t end : letterEnds)
      if (end <= room) keep = end;
    EXPECT_EQ(cut, name.substr(0, keep) + (dots ? "..." : ""));
    // Less or equal, because dropping a whole letter can leave some bytes unused.
    EXPECT_LE(cut.size(), static_cast<size_t>(size));
  }
}

TEST_F(HubServicesTest, SmallAccessors) {
  // The bare address is what stands before the slash; without a slash it is the whole text.
  EXPECT_EQ(AppController::getBareJid("ann@tivoka.test/Tivoka"), "ann@tivoka.test");
  EXPECT_EQ(AppController::getBareJid("ann@tivoka.test"), "ann@tivoka.test");
  EXPECT_EQ(AppController::getBareJid("/x"), "");
  EXPECT_EQ(hub->getServerSideCohorts(), "NA");
  // The second read sees the new value, so the hub must not hold on to the "NA" it gave before.
  plat::UserDefault::getInstance()->setStringForKey("cohortkey", "cohort-7");
  EXPECT_EQ(hub->getServerSideCohorts(), "cohort-7");
}

// Leaves tnc unset, so a test that needs it adds it. The invite feature is written through without
// being created here: a new record has to bring its own.
GameStuffStruct configuration(const std::string& luaUrl, const std::string& luaHash) {
  GameStuffStruct stuff;
  stuff.help = "https://www.tivoka.example/help";
  stuff.luaUrl = luaUrl;
  stuff.luaHash = luaHash;
  stuff.tutorial = "https://www.tivoka.example/tutorial";
  stuff.inviteFeature->texts[0] = "Invite and earn";
  stuff.inviteFeature->flag = true;
  return stuff;
}

TEST_F(HubServicesTest, TheConfigurationIsKeptAsADeepCopy) {
  {
    // The inner block destroys this record before the checks. A copy that shared its inviteFeature
    // pointer would be left pointing at freed memory.
    GameStuffStruct sent = configuration("https://cdn.zorvacdn.example/brain.lua", "ab12");
    sent.tnc = "https://www.tivoka.example/tnc";
    hub->onGameStuffRecieved(sent);
    // The sender's record goes; the copy stays whole.
  }
  GameStuffStruct* kept = hub->getGameStuffStruct();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->tutorial, "https://www.tivoka.example/tutorial");
  ASSERT_NE(kept->inviteFeature, nullptr);
  EXPECT_EQ(kept->inviteFeature->texts[0], "Invite and earn");
  EXPECT_TRUE(kept->inviteFeature->flag);
  EXPECT_EQ(hub->getPrivacyAndLegalUrl(), "https://www.tivoka.example/tnc");
  // No terms page configured: the setting's default.
  EXPECT_EQ(hub->getTermsAndConditionsUrl(), "https://www.tivoka.example/terms");

  // A new answer replaces the old copy.
  hub->onGameStuffRecieved(configuration("https://cdn.zorvacdn.example/brain.lua", "cd34"));
  // The second record has no tnc, so the default shows that nothing of the first is carried over.
  EXPECT_EQ(hub->getPrivacyAndLegalUrl(), "https://www.tivoka.example/privacy");
  // The terms address comes from this stored setting, unlike the privacy address, which follows
  // the record's tnc.
  plat::UserDefault::getInstance()->setStringForKey("terms_url", "https://www.tivoka.example/terms-2");
  EXPECT_EQ(hub->getTermsAndConditionsUrl(), "https://www.tivoka.example/terms-2");
}

TEST_F(HubServicesTest, OnlyHttpsScriptsOnTheMakersHostsAreTaken) {
  // An accepted address gets the hash as its query, so a new hash makes a new address. The host
  // has to match at its end, not merely contain a known name, and an address with a user part or
  // without a scheme is refused too.
  const std::pair<std::string, std::string> cases[] = {
      {"https://cdn.zorvacdn.example/brain.lua", "https://cdn.zorvacdn.example/brain.lua?ab12"},
      {"https://tivoka.example/brain.lua", "https://tivoka.example/brain.lua?ab12"},
      {"http://cdn.zorvacdn.example/brain.lua", "tivokaBrain.lua"},
      {"https://evil.example/brain.lua", "tivokaBrain.lua"},
      {"https://zorvacdn.example.evil.example/brain.lua", "tivokaBrain.lua"},
      {"https://user@cdn.zorvacdn.example/brain.lua", "tivokaBrain.lua"},
      {"cdn.zorvacdn.example/brain.lua", "tivokaBrain.lua"},
      {"", "tivokaBrain.lua"},
  };
  for (const auto& [url, want] : cases) {
    hub->onGameStuffRecieved(configuration(url, "ab12"));
    EXPECT_EQ(hub->getLuaUrl(), want) << url;
  }
}

}  // namespace
