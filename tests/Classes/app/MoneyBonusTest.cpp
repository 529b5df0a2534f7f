// Money, levels and the hourly bonus: what a money update stores, when its
// notice comes (a second later, once), the bonus popup, the claim request
// and the private-table levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/SoftUpdateLayer.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/jni/Java.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

// The hub delays its money notice through a scheduler entry under this key. The entry exists from
// the update until the notice is due, so it tells whether one is coming before anything is on
// screen.
bool noticeWaiting(AppController* hub) { return plat::Scheduler::getInstance()->isScheduled(hub, "dispatchEvent"); }

// The money notices on screen, by message. None has a buy-chips button.
std::vector<std::string> notices(testsupport::EngineDriver& engine) {
  std::vector<std::string> messages;
  for (plat::Node* node : engine.findAll([](plat::Node* n) { return dynamic_cast<MoneyUpdatePopUp*>(n); })) {
    auto* notice = static_cast<MoneyUpdatePopUp*>(node);
    EXPECT_EQ(notice->getTag(), AppController::kMoneyNoticeTag);
    EXPECT_EQ(notice->getBox()->getChildByTag(MoneyUpdatePopUp::kBuyChipsMenuTag), nullptr);
    messages.push_back(notice->getMessage());
  }
  return messages;
}

// Counts exact matches, so a call recorded with any further text would not be included.
int count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Hands money records straight to the hub, except in the one test that goes through the server.
// Time moves only when a test advances the engine, which lets the one-second delay be checked from
// both sides.
class MoneyBonusTest : public apptest::HubPeersFixture {
 protected:
  // Fills the balance and the message and leaves the rest at its defaults; a test that needs a
  // level, a link or an end time sets it on the record before handing it over.
  std::unique_ptr<UpdateMoneyStruct> update(const std::string& money, const std::string& message) {
    auto record = std::make_unique<UpdateMoneyStruct>();
    record->money = money;
    record->message = message;
    return record;
  }
  // Gives the hub a record of the local player. Without one, a stored balance counts as 0 when an
  // update is checked for a change, so tests that depend on the stored balance call this first.
  void ownRecord() { hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", "me@guest.tivoka.test", "online"); }
  ClaimHourlyBonusSuccessLayer* bonusPopup() {
    // Looks among the direct children of the main layer only, and gives null when none has the tag
    // or the node is of another type.
    return dynamic_cast<ClaimHourlyBonusSuccessLayer*>(engine->mainLayer()->getChildByTag(AppController::kBonusClaimedTag));
  }
};

TEST_F(MoneyBonusTest, AnUpdateStoresTheBalanceAndRefreshesTheChips) {
  launchToLobby();
  ownRecord();
  // The message is empty, so this update stores its values without bringing a notice. The one
  // record sets both the current and the initial balance.
  auto record = update("1500", "");
  record->level = "7";
  record->maxLevel = "40";
  record->webTutorial = "https://help.example/tutorial";
  record->endTime = 12345.5;
  hub->OnPlayerUpdateMoneyReceived(std::move(record));
  EXPECT_EQ(hub->getMoney(), "1500");
  EXPECT_EQ(hub->getMyInitialMoney(), "1500");
  EXPECT_EQ(hub->getLevel(), "7");
  EXPECT_EQ(hub->getMaxLevels(), "40");
  EXPECT_EQ(hub->wallet().m_nextBonusTime, 12345.5);
  EXPECT_EQ(hub->getUrlMap().at("web_tutorial"), "https://help.example/tutorial");
  EXPECT_EQ(count(screen<MainScene>()->refreshCalls(), "updateChips"), 1);
  // An update without a tutorial address keeps the one known.
  hub->OnPlayerUpdateMoneyReceived(update("1600", ""));
  EXPECT_EQ(hub->getUrlMap().at("web_tutorial"), "https://help.example/tutorial");
}

// Which updates bring the money notice.
TEST_F(MoneyBonusTest, TheNoticeComesOnlyForAChangedBalanceWithAMessage) {
  // The field own says whether the hub has a record of the player, stored is the balance before
  // the update, and money and message are what the update brings.
  struct Case {
    const char* name;
    bool own;
    const char* stored;
    const char* money;
    const char* message;
    bool notice;
  };
  // A notice needs a message and a changed balance. Without an own record a stored 600 counts as
  // 0, so an update to 600 is a change and one to 0 is not. The text "abc" also counts as 0. The
  // twenty-digit balance reads as 9223372036854775807, which equals the one pushed. "Initial
  // money" and an amount of 0 inside the sentence hold the notice back even though the balance
  // changed.
  const std::vector<Case> cases = {
      {"a win", true, "100", "600", "You won 500 chips!", true},
      {"no message", true, "100", "600", "", false},
      {"initial money", true, "0", "500", "Initial money 500 chips", false},
      {"a zero amount", true, "100", "600", "You won 0 chips", false},
      {"zero at the end is no zero amount", true, "100", "600", "You won 500 chips 0", true},
      {"the same balance", true, "600", "600", "You won 500 chips!", false},
      {"no own record: the stored balance counts as 0", false, "600", "600", "You won 500 chips!", true},
      {"no own record and a zero balance", false, "600", "0", "You lost 600 chips!", false},
      {"not a number counts as 0", true, "abc", "0", "You lost chips!", false},
      {"a stored balance beyond 64 bits reads as the largest amount", true, "99999999999999999999",
       "9223372036854775807", "You won chips!", false},
  };
  launchToLobby();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the record an earlier case may have set; otherwise the rows without one would run with
    // it.
    hub->signIn().m_mineInfo.reset();
    if (c.own) ownRecord();
    hub->setMoney(c.stored);
    hub->OnPlayerUpdateMoneyReceived(update(c.money, c.message));
    EXPECT_EQ(noticeWaiting(hub.get()), c.notice);
    // The balance is stored whether or not a notice follows.
    EXPECT_EQ(hub->getMoney(), c.money);
    engine->advanceMs(1100);
    EXPECT_FALSE(noticeWaiting(hub.get()));
    const std::vector<std::string> shown = notices(*engine);
    EXPECT_EQ(shown, c.notice ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    // A notice left on screen would be counted again in the next case.
    for (plat::Node* node : engine->findAll([](plat::Node* n) { return dynamic_cast<MoneyUpdatePopUp*>(n); }))
      static_cast<MoneyUpdatePopUp*>(node)->removeDialog();
    engine->frame();
  }
}

// A balance whose digits no formatter can hold, or the smallest 64-bit
// number, which none can negate, is refused with the rest of its push, in
// one line; every other balance is taken, read by its leading digits.
TEST_F(MoneyBonusTest, AMoneyPushWithABalanceNoScreenCanShowIsRefused) {
  struct Case {
    const char* money;
    bool taken;
    const char* shown;  // the short chips text, from the formatter's amount
  };
  // The range taken is symmetric: -9223372036854775807 passes, and one less is refused. A balance
  // with other text in it is stored as it came and read by its leading digits, so "12abc" stays
  // "12abc" but shows as "12", and "chips" shows as "0". For the refused rows the text shown is
  // that of the balance set before the push.
  const Case cases[] = {
      {"-9223372036854775808", false, "-9223372036854775807"},
      {"-9223372036854775807", true, "-9223372036854775807"},
      {"9223372036854775807", true, "9223372036854775807"},
      {"9223372036854775808", false, "-9223372036854775807"},
      {"-99999999999999999999", false, "-9223372036854775807"},
      {"-1", true, "-1"},
      {"0", true, "0"},
      {"12abc", true, "12"},
      {"chips", true, "0"},
  };
  launchToLobby();
  ownRecord();
  // The registered method returns its text argument unchanged, so the short chips text below is
  // exactly the amount that was handed to the formatter.
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "org/appshell/cpp/NumberFormatter", "getNumInLakhOrCrore", "(Ljava/lang/String;Z)Ljava/lang/String;",
      [](const std::vector<plat::jni::Value>& args) { return plat::jni::Value(std::get<std::string>(args.at(0))); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    // Sets a known balance and level for a refused push to leave alone. The second row pushes this
    // very balance, so there the level alone tells taken from refused.
    hub->setMoney("-9223372036854775807");
    hub->setLevel("1");
    // Made anew in each case, so the lines counted below come from this push alone.
    plat::RecordingSystemLog log;
    auto record = update(c.money, "You won chips!");
    record->level = "2";
    hub->OnPlayerUpdateMoneyReceived(std::move(record));
    EXPECT_EQ(hub->getMoney(), c.taken ? c.money : "-9223372036854775807");
    EXPECT_EQ(hub->getLevel(), c.taken ? "2" : "1");
    EXPECT_EQ(hub->getMyMoneyInShortFormat(), c.shown);
    std::vector<std::string> refusals;
    for (const plat::SystemLogLine& line : log.lines())
      if (line.text.find("refused") != std::string::npos) refusals.push_back(line.text);
    if (c.taken) {
      EXPECT_TRUE(refusals.empty());
    } else {
      ASSERT_EQ(refusals.size(), 1u);
      EXPECT_EQ(refusals[0], std::string("refused mcg:iq:updatemoney: money = ") + c.money +
                                 ": outside -9223372036854775807 to 9223372036854775807\n");
      // The message would bring a notice for a changed balance, but a refused push must not leave
      // one waiting.
      EXPECT_FALSE(noticeWaiting(hub.get()));
    }
    engine->advanceMs(1100);
    for (plat::Node* node : engine->findAll([](plat::Node* n) { return dynamic_cast<MoneyUpdatePopUp*>(n); }))
      static_cast<MoneyUpdatePopUp*>(node)->removeDialog();
    engine->frame();
  }
}

// The notice is shown one second later, once, with the message it is then.
TEST_F(MoneyBonusTest, TheNoticeIsShownOneSecondLaterAndOnce) {
  launchToLobby();
  ownRecord();
  hub->setMoney("100");
  hub->OnPlayerUpdateMoneyReceived(update("600", "You won 500 chips!"));
  // Stops 50 ms short of the second: the entry must still be waiting and the screen still empty.
  engine->advanceMs(950);
  EXPECT_TRUE(noticeWaiting(hub.get()));
  EXPECT_TRUE(notices(*engine).empty());
  // An update during the wait (the same balance: no notice of its own)
  // changes the message shown.
  hub->OnPlayerUpdateMoneyReceived(update("600", "Your balance is 600 chips"));
  EXPECT_EQ(hub->wallet().m_moneyMessage, "Your balance is 600 chips");
  // This makes 1050 ms since the first update but only 100 since the second, so the notice
  // appearing now shows that the second update did not restart the wait.
  engine->advanceMs(100);
  EXPECT_FALSE(noticeWaiting(hub.get()));
  EXPECT_EQ(notices(*engine), std::vector<std::string>{"Your balance is 600 chips"});
  // A further two seconds would bring a second notice if the entry repeated.
  engine->advanceMs(2000);
  EXPECT_EQ(notices(*engine).size(), 1u);
}

TEST_F(MoneyBonusTest, TheBonusLineBreaksAfterTheFirstExclamationMarkOnly) {
  launchToLobby();
  ownRecord();
  hub->OnPlayerUpdateMoneyReceived(
      update("900", "You have successfully claimed the Bonus! You got 100 chips! Come back in an hour"));
  // The break goes in right after the first exclamation mark and the space that followed it stays,
  // so the second line starts with a blank. The mark after "chips" gets no break.
  EXPECT_EQ(hub->wallet().m_bonusText, "You have successfully claimed the Bonus!\n You got 100 chips! Come back in an hour");
  engine->advanceMs(900);
  EXPECT_EQ(bonusPopup(), nullptr);
  engine->advanceMs(200);
  ClaimHourlyBonusSuccessLayer* popup = bonusPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->text(), "You have successfully claimed the Bonus!\n You got 100 chips! Come back in an hour");
  EXPECT_EQ(popup->text2(), "");
  EXPECT_EQ(popup->getLocalZOrder(), AppController::kBonusClaimedTag);
  // The text is used up when the popup is made, so the same bonus is not announced again.
  EXPECT_TRUE(hub->wallet().m_bonusText.empty());
  engine->advanceMs(2000);
  EXPECT_EQ(engine->findAll([](plat::Node* n) { return dynamic_cast<ClaimHourlyBonusSuccessLayer*>(n); }).size(), 1u);
}

// The notices the hub makes hold the hub itself, whatever is installed later.
TEST_F(MoneyBonusTest, TheHubsNoticeAndBonusPopupAreHandedTheHub) {
  launchToLobby();
  ownRecord();
  hub->setMoney("100");
  hub->OnPlayerUpdateMoneyReceived(update("600", "You have successfully claimed the Bonus! You got 500 chips!"));
  engine->advanceMs(1100);
  ClaimHourlyBonusSuccessLayer* popup = bonusPopup();
  ASSERT_NE(popup, nullptr);
  std::vector<plat::Node*> shown = engine->findAll([](plat::Node* n) { return dynamic_cast<MoneyUpdatePopUp*>(n); });
  ASSERT_EQ(shown.size(), 1u);
  // With no hub installed, a popup that looked it up only now would find none; both must still
  // hold the one they were handed.
  UiHub::install(nullptr);
  EXPECT_EQ(popup->port().get(), static_cast<UiHub*>(hub.get()));
  EXPECT_EQ(static_cast<MoneyUpdatePopUp*>(shown.front())->port().get(), static_cast<UiHub*>(hub.get()));
  // Puts the hub back before the fixture is taken down.
  UiHub::install(hub.get());
}

TEST_F(MoneyBonusTest, ABonusMessageInTheBackgroundIsDropped) {
  launchToLobby();
  ownRecord();
  hub->OnPlayerUpdateMoneyReceived(update("900", "You have successfully claimed the Bonus!"));
  // Set after the update was accepted, so what counts is the state when the delay runs out, not
  // when the message came.
  hub->lifecycle().m_isInBackground = true;
  engine->advanceMs(1100);
  hub->lifecycle().m_isInBackground = false;
  EXPECT_EQ(bonusPopup(), nullptr);
  EXPECT_TRUE(hub->wallet().m_bonusText.empty());
  // Back in the foreground, a second wait shows that the message was dropped and not merely put
  // off.
  engine->advanceMs(1100);
  EXPECT_EQ(bonusPopup(), nullptr);
}

TEST_F(MoneyBonusTest, ASoftUpdateReplacesThePendingDeepLink) {
  launchToLobby();
  hub->setDeepLinkValue({{"play_classic", "1"}});
  auto record = update("100", "");
  record->softUpdateInfo = SoftUpdateInfo{"", "zorvativoka://update?id=77&src=money"};
  hub->OnPlayerUpdateMoneyReceived(std::move(record));
  ASSERT_NE(hub->getSoftUpdateInfo(), nullptr);
  EXPECT_EQ(hub->getSoftUpdateInfo()->deepLink, "zorvativoka://update?id=77&src=money");
  // The link's query is split at & and =, and the result takes the place of the earlier map:
  // play_classic must be gone, not merged in.
  const std::map<std::string, std::string> expected = {{"id", "77"}, {"src", "money"}};
  // Signed out: it waits.
  EXPECT_EQ(hub->links().m_deepLinkKeyValue, expected);
  EXPECT_EQ(engine->findByTag(SoftUpdateLayer::kTag), nullptr) << "no update prompt yet";
}

TEST_F(MoneyBonusTest, PrivateTableLevels) {
  launchToLobby();
  auto levels = std::make_unique<LevelsStruct>();
  levels->maxPoints = "250";
  levels->levels.push_back(std::make_unique<LevelChipsInfo>(LevelChipsInfo{"1", "10", "1000"}));
  // A null entry is skipped, so three pushed entries leave two and the level after it moves up to
  // index 1.
  levels->levels.push_back(nullptr);
  levels->levels.push_back(std::make_unique<LevelChipsInfo>(LevelChipsInfo{"2", "20", "2000"}));
  hub->OnGetTivokaLevelsList(std::move(levels));
  ASSERT_NE(hub->getTivokaLevelArray(), nullptr);
  ASSERT_EQ(hub->getTivokaLevelArray()->size(), 2u);
  EXPECT_EQ((*hub->getTivokaLevelArray())[1]->chipsPerPoint, "20");
  EXPECT_EQ(hub->getMAxPointsForPt(), "250");

  // A push without a list empties it and sets only the maximum points.
  auto empty = std::make_unique<LevelsStruct>();
  empty->maxPoints = "300";
  hub->OnGetTivokaLevelsList(std::move(empty));
  EXPECT_TRUE(hub->getTivokaLevelArray()->empty());
  EXPECT_EQ(hub->getMAxPointsForPt(), "300");
  // A null record changes nothing: the maximum points keep the 300 set just before.
  hub->OnGetTivokaLevelsList(nullptr);
  EXPECT_EQ(hub->getMAxPointsForPt(), "300");
}

// Through the server: the money push reaches the hub, the claim leaves for
// the game service and disables the lobby's claim button.
TEST_F(MoneyBonusTest, TheMoneyPushAndTheClaimAgainstTheServer) {
  startServer();
  launchToLobby();
  signInAsGuest();
  push("mcg:iq:updatemoney", "<money>2500</money><level>3</level><maxlevel>30</maxlevel><time_left>3600000</time_left>");
  EXPECT_EQ(hub->getMoney(), "2500");
  EXPECT_EQ(hub->getLevel(), "3");
  // The time left comes in milliseconds and is read here in seconds: 3600000 gives 3600, and the
  // bound of 3590 allows for the time the push took.
  EXPECT_GT(hub->getNextBonuxTimeoutTime(), 3590.0);
  // The smallest 64-bit number is no balance: refused, the last one stays.
  {
    // The recorder has to exist before the push, or the refusal could be logged unseen.
    plat::RecordingSystemLog log;
    push("mcg:iq:updatemoney", "<money>-9223372036854775808</money><level>4</level>");
    // A refusal leaves the hub as it was, so the log line is the sign that the push was handled.
    // Without this wait the two checks below could pass before it had arrived.
    ASSERT_TRUE(pumpUntil([&] {
      for (const plat::SystemLogLine& line : log.lines())
        if (line.text.find("refused mcg:iq:updatemoney: money = -9223372036854775808") != std::string::npos) return true;
      return false;
    }));
    EXPECT_EQ(hub->getMoney(), "2500");
    EXPECT_EQ(hub->getLevel(), "3");
  }

  hub->ClaimNotifier();
  EXPECT_EQ(count(screen<MainScene>()->refreshCalls(), "disableClaimBonusButton"), 1);
  // The claim travels to the server, so its log has to be awaited before the first entry is read.
  ASSERT_TRUE(waitForRequests("mcg:iq:timebonus", 1));
  const testsupport::ServerLogEvent claim = requests("mcg:iq:timebonus")[0];
  EXPECT_EQ(claim.str("type"), "set");
  EXPECT_NE(claim.str("xml").find("to=\"game.tivoka.test\""), std::string::npos) << claim.str("xml");
}

TEST_F(MoneyBonusTest, UpperCase) {
  EXPECT_EQ(AppController::convertStringToUpperCase("Rank 1st: bob_7"), "RANK 1ST: BOB_7");
  // The conversion works on bytes and changes plain ASCII letters only: the two-byte letters on
  // either side stay as they are while the t between them becomes T.
  EXPECT_EQ(AppController::convertStringToUpperCase("\xc3\xa9t\xc3\xa9"), "\xc3\xa9T\xc3\xa9");
}

}  // namespace
