// The daily bonus popup, by direct calls: seven days with today 3, ten days
// reusing coin 7, today before the first and past the last day, the cards
// 0.2 s apart and the check marks 0.5 s after their card on the driven
// clock, a row wider than the screen, an empty list, the back key, the
// shop button, and a snapshot after the animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/DailyBonusLayer.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Builds daily bonus calendars, opens the popup over them and reads its cards back as short texts
// while the test moves the engine's clock. Days count from 1 and day d is worth 100 * d, so a
// card's amount tells which day it was made from. openBonus() frees the message on return, and the
// popup animates long after that, so it has to work from its own copy. Cards are added one by one,
// which is why card() gives null for a day whose turn has not come and most checks first advance
// the clock.
std::unique_ptr<CPPAdminMessage> calendar(int days, int today) {
  auto message = std::make_unique<CPPAdminMessage>();
  message->type = "daily_reward";
  message->loyaltyBonus->today = today;
  for (int d = 1; d <= days; ++d) {
    auto day = std::make_unique<DailyBonusStruct>();
    day->day = d;
    day->amount = 100 * d;
    message->loyaltyBonus->days.push_back(std::move(day));
  }
  return message;
}

class DailyBonusLayerTest : public popuptest::PopupFixture {
 protected:
  DailyBonusLayer* openBonus(int days, int today) {
    auto message = calendar(days, today);
    DailyBonusLayer* popup = DailyBonusLayer::createDailyBonusDialog(message.get());
    open(popup, 60, 80);
    return popup;
  }
  plat::Node* card(DailyBonusLayer* popup, int day) {
    // The node name keeps the number even for today's card, whose visible heading is "Today"
    // instead of "Day 3".
    return EngineDriver::findByName(popup->getScrollView(), "Day " + std::to_string(day));
  }
  // "coinN mark heading amount" for a card; "check" once its tick is on.
  std::string describe(plat::Node* node) {
    // Today's card is told from the others by its background picture alone.
    std::string out = popuptest::pictureOf(node) == "tvka_bonus_type2.png" ? "[today] " : "";
    // The parts follow the order of the children and the labels come last, so the expected strings
    // also fix that order.
    for (plat::Node* child : node->getChildren()) {
      const std::string picture = popuptest::pictureOf(child);
      // Drops the four characters of the extension: "coin3.png" gives "coin3".
      if (picture.rfind("coin", 0) == 0) out += picture.substr(0, picture.size() - 4) + " ";
      // Any mark other than the lock picture counts as unlocked. A ticked card shows neither word,
      // since its mark is gone or was never there.
      if (child->getName() == DailyBonusLayer::kMarkName) out += picture == "tvka_lock.png" ? "locked " : "unlocked ";
      if (child->getName() == DailyBonusLayer::kCheckName) out += "check ";
    }
    for (const std::string& text : popuptest::labelsUnder(node)) out += text + " ";
    return out;
  }
};

TEST_F(DailyBonusLayerTest, SevenDaysWithTodayThree) {
  launchToLobby();
  DailyBonusLayer* popup = openBonus(7, 3);
  // Long enough for all seven: the last card starts at 1.2 s and its pop-in ends at 2.1 s.
  engine->advanceMs(4000);
  const std::vector<std::string> expected = {
      "coin1 check Day 1 100 ",           "coin2 check Day 2 200 ",      "[today] coin3 unlocked Today 300 ",
      "coin4 locked Day 4 400 ",          "coin5 locked Day 5 500 ",     "coin6 locked Day 6 600 ",
      "coin7 locked Day 7 700 "};
  for (int d = 1; d <= 7; ++d) {
    ASSERT_NE(card(popup, d), nullptr) << d;
    EXPECT_EQ(describe(card(popup, d)), expected[d - 1]);
  }
  // Seven cards fit on the screen, so the view stays narrower than 960; the ten-day test covers
  // the other case.
  EXPECT_EQ(popup->getScrollView()->getContentSize().width < 960, true);
}

TEST_F(DailyBonusLayerTest, TenDaysReuseCoinSevenAndScrollPastTheScreen) {
  launchToLobby();
  DailyBonusLayer* popup = openBonus(10, 0);
  engine->advanceMs(4000);
  for (int d = 8; d <= 10; ++d) EXPECT_EQ(describe(card(popup, d)), "coin7 locked Day " + std::to_string(d) + " " +
                                                                        std::to_string(100 * d) + " ");
  // Today 0 locks every card and highlights none.
  EXPECT_EQ(describe(card(popup, 1)), "coin1 locked Day 1 100 ");
  // The view stops at the screen's 960 while its inner container grows beyond it, and that
  // difference is what can be scrolled.
  EXPECT_FLOAT_EQ(popup->getScrollView()->getContentSize().width, 960);
  EXPECT_GT(popup->getScrollView()->getInnerContainerSize().width, 960);
}

TEST_F(DailyBonusLayerTest, TodayPastTheLastDayTicksEveryCard) {
  launchToLobby();
  // With today at 9 all three days lie in the past: each is ticked and none is highlighted. The
  // last tick is due at 0.4 + 1.4 = 1.8 s.
  DailyBonusLayer* popup = openBonus(3, 9);
  engine->advanceMs(3000);
  for (int d = 1; d <= 3; ++d)
    EXPECT_EQ(describe(card(popup, d)), "coin" + std::to_string(d) + " check Day " + std::to_string(d) + " " +
                                            std::to_string(100 * d) + " ");
}

TEST_F(DailyBonusLayerTest, CardsComeAFifthOfASecondApartAndTicksHalfASecondAfterTheirPopIn) {
  launchToLobby();
  DailyBonusLayer* popup = openBonus(3, 3);
  // The first card at once, the next ones 0.2 s apart.
  EXPECT_NE(card(popup, 1), nullptr);
  EXPECT_EQ(card(popup, 2), nullptr);
  // 10 ms past the second card's start at 200 ms; the next step brings the clock to 410, just past
  // the third's at 400.
  engine->advanceMs(210);
  EXPECT_NE(card(popup, 2), nullptr);
  EXPECT_EQ(card(popup, 3), nullptr);
  engine->advanceMs(200);
  EXPECT_NE(card(popup, 3), nullptr);
  // A pop-in lasts 0.9 s, then 0.5 s, then the tick: day 1's at 1.4 s.
  EXPECT_EQ(describe(card(popup, 1)).find("check"), std::string::npos);
  // The clock stands at 410, so this moves it to 1380, 20 ms before day 1's tick; the 40 after it
  // reach 1420.
  engine->advanceMs(1400 - 410 - 20);
  EXPECT_EQ(describe(card(popup, 1)).find("check"), std::string::npos);
  engine->advanceMs(40);
  EXPECT_NE(describe(card(popup, 1)).find("check"), std::string::npos);
  EXPECT_EQ(describe(card(popup, 2)).find("check"), std::string::npos);
  // Day 2 started 200 ms later, so its tick is due at 1600 and the clock is now at 1620.
  engine->advanceMs(200);
  EXPECT_NE(describe(card(popup, 2)).find("check"), std::string::npos);
  // Day 3 is today and gets no tick, even at 3620 ms, well past the 1800 at which a past day in
  // its place would have one.
  engine->advanceMs(2000);
  EXPECT_EQ(describe(card(popup, 3)).find("check"), std::string::npos);
}

TEST_F(DailyBonusLayerTest, AnEmptyListShowsTitleSubtitleAndShopButtonOnly) {
  launchToLobby();
  DailyBonusLayer* popup = openBonus(0, 1);
  engine->advanceMs(2000);
  // The scroll view itself is still made; only its container is empty.
  EXPECT_TRUE(popup->getScrollView()->getInnerContainer()->getChildren().empty());
  EXPECT_NE(EngineDriver::findLabel(popup, DailyBonusLayer::kSubtitle), nullptr);
  EXPECT_NE(EngineDriver::findByName(popup, "BuyChips"), nullptr);
}

TEST_F(DailyBonusLayerTest, TheCopyIsThePopupsOwnAndBackCloses) {
  launchToLobby();
  // Counts the back key releases that reach the layer under the popup. It stays 0 only if the
  // popup keeps the key to itself, so that one press does not also act on the screen below.
  int below = 0;
  auto* listener = plat::EventListenerKeyboard::create();
  listener->onKeyReleased = [&below](plat::EventKeyboard::KeyCode, plat::Event*) { ++below; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, engine->mainLayer());
  DailyBonusLayer* popup = openBonus(2, 1);
  ASSERT_NE(popup->getMessage(), nullptr);
  // The message it was opened with is already freed, so these two days come from the popup's copy.
  EXPECT_EQ(popup->getMessage()->loyaltyBonus->days.size(), 2u);
  engine->backKey();
  EXPECT_EQ(engine->findByTag(80), nullptr);
  EXPECT_EQ(below, 0);
}

TEST_F(DailyBonusLayerTest, SnapshotAfterTheAnimation) {
  launchToLobby();
  DailyBonusLayer* popup = openBonus(7, 3);
  // A picture needs everything at rest: the last card settles at 2.1 s and the last tick, day 2's,
  // is due at 1.6 s.
  engine->advanceMs(5000);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_daily_bonus", popup));
}

}  // namespace
