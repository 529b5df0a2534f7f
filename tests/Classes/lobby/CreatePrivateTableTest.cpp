// The private table popup, by direct calls: the slider's bands over five
// levels (100 set back to 99), the balance against the minimum (equal is
// refused with the money notice), the initial selection, an empty level
// list, balances that are no number or above 2^31, the create request in
// the game server's log, closing, and a snapshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/lobby/CreatePrivateTable.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/SystemLog.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/lobby/FakeLobbyHub.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/Classes/ui/QuietUiHub.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// Opens the private table popup over made-up level lists and balances, then checks which level the
// slider picks, whether the stake is dimmed, and whether the create button asks for a table or
// brings up the money notice. The levels are set before openPopup(), while the balance may change
// under an open popup and counts from the next slide. slideTo() sets the percentage and then calls
// the popup's callback itself, so no finger movement is simulated. The popup carries tag 79, and
// looking that tag up tells whether it is still open.
class CreatePrivateTableTest : public popuptest::PopupFixture {
 protected:
  // Replaces the whole list. The names "1L" to "5L" differ from the popup's initial selection "1",
  // so a test can tell a level picked by the slider from an untouched popup. The last minimum,
  // 4000000000, does not fit a signed 32-bit integer.
  void fiveLevels() {
    hub->wallet().m_levelArray = std::make_unique<std::vector<std::unique_ptr<LevelChipsInfo>>>();
    const char* stakes[] = {"10", "20", "50", "100", "500"};
    const char* minimums[] = {"1000", "2000", "5000", "10000", "4000000000"};
    for (int i = 0; i < 5; ++i) {
      auto level = std::make_unique<LevelChipsInfo>();
      level->level = std::to_string(i + 1) + "L";
      level->chipsPerPoint = stakes[i];
      level->minAmountRequired = minimums[i];
      hub->wallet().m_levelArray->push_back(std::move(level));
    }
  }
  CreatePrivateTable* openPopup() {
    CreatePrivateTable* popup = CreatePrivateTable::createLayer();
    open(popup, 50, 79);
    return popup;
  }
  void slideTo(CreatePrivateTable* popup, int percent) {
    // The callback is handed the slider, so the new percentage has to be in place before the call.
    popup->getSlider()->setPercent(percent);
    popup->slideBarCB(popup->getSlider(), plat::Slider::EventType::ON_PERCENTAGE_CHANGED);
  }
  // The refusal lines logged, each up to its reason.
  static std::vector<std::string> refusals(const plat::RecordingSystemLog& log) {
    std::vector<std::string> found;
    for (const plat::SystemLogLine& line : log.lines()) {
      // rfind with start position 0 can match only at the beginning, which makes this a prefix
      // test.
      if (line.text.rfind("refused ", 0) != 0) continue;
      // Cuts at the last colon because the wanted part holds one itself: "refused private table
      // popup: money = 12abc: reason" becomes "refused private table popup: money = 12abc". This
      // works as long as the reason has no colon of its own.
      found.push_back(line.text.substr(0, line.text.rfind(':')));
    }
    return found;
  }
};

TEST_F(CreatePrivateTableTest, TheSliderSelectsALevelPerFifthOfItsRange) {
  launchToLobby();
  fiveLevels();
  hub->setMoney("3000");
  CreatePrivateTable* popup = openPopup();
  EXPECT_EQ(popuptest::labelsUnder(popup).size() >= 5, true);
  EXPECT_NE(EngineDriver::findLabel(popup, "10"), nullptr);
  EXPECT_NE(EngineDriver::findLabel(popup, "500"), nullptr);
  // Five levels make bands of 20 percent: 19 still belongs to 1L and 20 starts 2L. 100 would start
  // a sixth band, so the slider is set back to 99, which lies in the fifth.
  const struct {
    int percent;
    std::string level;
    int shownPercent;
  } cases[] = {{0, "1L", 0},  {19, "1L", 19}, {20, "2L", 20}, {39, "2L", 39},
               {40, "3L", 40}, {80, "5L", 80}, {99, "5L", 99}, {100, "5L", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    slideTo(popup, c.percent);
    EXPECT_EQ(popup->getSelectedLevel(), c.level);
    EXPECT_EQ(popup->getSlider()->getPercent(), c.shownPercent);
  }
  EXPECT_EQ(popup->getStakeLabel()->getString(), "1 Point : 500 Chips");
  // The loop ended on 5L, whose minimum would be cut short in 32 bits.
  EXPECT_EQ(popup->getSelectedMinimum(), 4000000000LL);
  // Down- and up-events of the ball change nothing.
  popup->getSlider()->setPercent(0);
  popup->slideBarCB(popup->getSlider(), plat::Slider::EventType::ON_SLIDEBALL_UP);
  // The slider now stands at 0, which would give 1L had the event been acted on.
  EXPECT_EQ(popup->getSelectedLevel(), "5L");
  // A level the balance does not reach dims the stake; one it reaches does not.
  EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 100);
  // 20 percent is 2L with a minimum of 2000, which the balance of 3000 reaches; it fell short of
  // the 4000000000 of 5L.
  slideTo(popup, 20);
  EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 255);
}

TEST_F(CreatePrivateTableTest, ABalanceEqualToTheMinimumIsRefusedWithTheMoneyNotice) {
  launchToLobby();
  fiveLevels();
  hub->setMoney("2000");
  CreatePrivateTable* popup = openPopup();
  slideTo(popup, 25);
  // The two comparisons differ at equality: a balance of 2000 against 2L's minimum of 2000 shows
  // the stake undimmed, yet creating needs strictly more.
  EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 255);
  engine->tapNode(popup->getCreateButton());
  EXPECT_EQ(engine->findByTag(79), nullptr);
  // The cast gives null both for no node and for a node of another type, so one assertion covers
  // the two.
  auto* notice = dynamic_cast<MoneyUpdatePopUp*>(engine->findByTag(CreatePrivateTable::kMoneyNoticeTag));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getMessage(), CreatePrivateTable::kPoorMessage);
}

// Anything but a whole number is refused in one line naming the field, and
// never read as 0 or as its leading digits.
TEST_F(CreatePrivateTableTest, AmountsAreSixtyFourBitWholeNumbers) {
  // 5000000000 needs more than 32 bits and is accepted; 99999999999999999999 exceeds 64 bits and
  // is refused instead of being clamped. A minus sign is allowed, a leading space is not.
  const struct {
    std::string text;
    std::optional<int64_t> value;
  } cases[] = {{"600", 600},         {"5000000000", 5000000000LL}, {"12abc", std::nullopt}, {"", std::nullopt},
               {"-5", -5},           {"1.5", std::nullopt},        {"99999999999999999999", std::nullopt},
               {" 600", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new log for each case keeps earlier refusals out of the comparison below.
    plat::RecordingSystemLog log;
    EXPECT_EQ(CreatePrivateTable::readAmount(c.text, "money"), c.value);
    // An accepted text logs no refusal and a refused one logs exactly one. For the empty text the
    // line ends right after "money = ".
    EXPECT_EQ(refusals(log), c.value ? std::vector<std::string>{}
                                     : std::vector<std::string>{"refused private table popup: money = " + c.text});
  }
}

// A stake that is no whole number shows as the server wrote it; a balance
// or a minimum that is none reaches no level, whatever its leading digits.
TEST_F(CreatePrivateTableTest, TextsThatAreNoWholeNumberAreRefusedNotReadAsZeroOrTheirDigits) {
  launchToLobby();
  hub->wallet().m_levelArray = std::make_unique<std::vector<std::unique_ptr<LevelChipsInfo>>>();
  // Two levels make bands of 50 percent, so 0 picks the first and 60 the second.
  const char* levels[][2] = {{"ten", "10"}, {"20", "1000x"}};
  for (const auto& [stake, minimum] : levels) {
    auto level = std::make_unique<LevelChipsInfo>();
    level->level = stake;
    level->chipsPerPoint = stake;
    level->minAmountRequired = minimum;
    hub->wallet().m_levelArray->push_back(std::move(level));
  }
  // Both cases would pass if leading digits counted: 12 exceeds 10, and 5000 exceeds 1000. The
  // dimmed stake and the notice therefore show that the whole text was refused.
  const struct {
    const char* name;
    const char* balance;
    int percent;
    const char* refusal;
  } cases[] = {{"a balance of 12abc does not exceed 10", "12abc", 0, "refused private table popup: money = 12abc"},
               {"no balance exceeds a minimum of 1000x", "5000", 60,
                "refused private table popup: minamountreq = 1000x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hub->setMoney(c.balance);
    // Starts recording before the popup opens, so a refusal made while it is being built is caught
    // as well.
    plat::RecordingSystemLog log;
    CreatePrivateTable* popup = openPopup();
    EXPECT_NE(EngineDriver::findLabel(popup, "ten"), nullptr) << "the first stake as written";
    EXPECT_NE(EngineDriver::findLabel(popup, "20"), nullptr);
    slideTo(popup, c.percent);
    EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 100);
    engine->tapNode(popup->getCreateButton());
    ASSERT_NE(engine->findByTag(CreatePrivateTable::kMoneyNoticeTag), nullptr) << "nothing created";
    // The next case looks the notice up by the same tag and must not find this one.
    engine->findByTag(CreatePrivateTable::kMoneyNoticeTag)->removeFromParent();
    const std::vector<std::string> lines = refusals(log);
    // Searches instead of comparing the whole list, as opening, sliding and creating may each read
    // the amount and log it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.refusal), lines.end());
  }
}

TEST_F(CreatePrivateTableTest, WithoutMovingTheSliderLevelOneIsCreatedAboveSixHundred) {
  startServer();
  launchToLobby();
  signInAsGuest();
  fiveLevels();
  // 601 is above the initial minimum of 600 but below the 1000 of 1L, so a request goes out only
  // if the list's first level is not applied before the slider moves.
  hub->setMoney("601");
  CreatePrivateTable* popup = openPopup();
  EXPECT_EQ(popup->getSelectedLevel(), "1");
  engine->tapNode(popup->getCreateButton());
  EXPECT_EQ(engine->findByTag(79), nullptr);
  ASSERT_TRUE(waitForRequests("mcg:iq:createtable", 1));
}

TEST_F(CreatePrivateTableTest, BalancesThatAreNoNumberCreateNothingLargeOnesCompareRight) {
  launchToLobby();
  fiveLevels();
  // Text that is no number fails even against the initial minimum of 600, so no table is created.
  hub->setMoney("lots");
  CreatePrivateTable* popup = openPopup();
  engine->tapNode(popup->getCreateButton());
  EXPECT_NE(engine->findByTag(CreatePrivateTable::kMoneyNoticeTag), nullptr);
  engine->findByTag(CreatePrivateTable::kMoneyNoticeTag)->removeFromParent();

  // One above the minimum of 5L here and one below it further down: a 32-bit reading would get
  // these comparisons wrong.
  hub->setMoney("4000000001");
  popup = openPopup();
  slideTo(popup, 99);
  EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 255);
  // The popup stays open while the balance changes. 98 is in the same band as 99, so the dimming
  // that follows comes from the balance being read again, not from another level.
  hub->setMoney("3999999999");
  slideTo(popup, 98);
  EXPECT_EQ(popup->getStakeLabel()->getOpacity(), 100);
}

TEST_F(CreatePrivateTableTest, AnEmptyLevelListShowsZeroToZeroAndKeepsTheInitialSelection) {
  launchToLobby();
  // The list exists but has no entries, so there is no band for the slider to fall into.
  hub->wallet().m_levelArray = std::make_unique<std::vector<std::unique_ptr<LevelChipsInfo>>>();
  CreatePrivateTable* popup = openPopup();
  EXPECT_EQ(popup->getStakeLabel()->getString(), "1 Point : 0 Chips");
  slideTo(popup, 60);
  // Sliding to 60 finds no level to take, so the initial "1" and its 600 stay.
  EXPECT_EQ(popup->getSelectedLevel(), "1");
  EXPECT_EQ(popup->getSelectedMinimum(), 600);
}

TEST_F(CreatePrivateTableTest, TouchesInsideThePanelKeepItOutsideOrBackClose) {
  launchToLobby();
  fiveLevels();
  CreatePrivateTable* popup = openPopup();
  plat::Node* panel = popup->getChildByTag(CreatePrivateTable::kPanelTag);
  const plat::Rect box = EngineDriver::boxOnScreen(panel);
  // The press lands outside and the release inside, and the popup stays; the tap further down also
  // ends outside and closes it. A press outside is thus not enough by itself.
  engine->touchDown({5, 5});
  engine->touchUp({box.getMidX(), box.getMaxY() - 5});
  EXPECT_EQ(engine->findByTag(79), popup);
  engine->tap({5, 5});
  EXPECT_EQ(engine->findByTag(79), nullptr);
  openPopup();
  engine->backKey();
  EXPECT_EQ(engine->findByTag(79), nullptr);
}

TEST_F(CreatePrivateTableTest, TheMoneyNoticeReachesTheKitItsPortHandsNotTheInstalledOne) {
  launchToLobby();
  uitest::QuietUiHub kit;
  auto lobby = std::make_shared<lobbytest::FakeLobbyHub>();
  // The fake keeps only a weak handle, so the kit has to live until the end of the test.
  lobby->kit = kit.uiHubHandle();
  lobby->money = "100";
  // Makes an empty list to add to; until then the optional holds none and the fake reports no list
  // at all.
  lobby->levelRows.emplace();
  auto level = std::make_unique<LevelChipsInfo>();
  level->level = "1L";
  level->chipsPerPoint = "10";
  level->minAmountRequired = "1000";
  lobby->levelRows->push_back(std::move(level));
  CreatePrivateTable* popup = CreatePrivateTable::create(lobby);
  open(popup, 50, 79);
  // The slider has not moved, so the balance of 100 is held against the initial 600 and refused.
  engine->tapNode(popup->getCreateButton());
  auto* notice = dynamic_cast<MoneyUpdatePopUp*>(engine->findByTag(CreatePrivateTable::kMoneyNoticeTag));
  ASSERT_NE(notice, nullptr);
  // The cast turns the kit's address into that of its UiHub part, the one the port points to.
  EXPECT_EQ(notice->port().get(), static_cast<UiHub*>(&kit));
  EXPECT_NE(notice->port(), UiHub::installed());
  notice->buyChipsPressed(nullptr);
  // Follows the port through to an action: the shop request is counted by this kit.
  EXPECT_EQ(kit.shops, 1);
}

TEST_F(CreatePrivateTableTest, Snapshot) {
  launchToLobby();
  fiveLevels();
  hub->setMoney("25000");
  CreatePrivateTable* popup = openPopup();
  // 45 percent lies in the third band, 3L with a minimum of 5000, which 25000 exceeds, so the
  // picture shows an undimmed stake.
  slideTo(popup, 45);
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_private_table", popup));
}

}  // namespace
