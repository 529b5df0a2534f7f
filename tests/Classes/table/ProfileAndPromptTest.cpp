// The in-table player profile, the leaderboard panel and the guest sign-in
// prompt over a table the hub shows.
#include <gtest/gtest.h>

#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/table/GamePlayerInfoLayer.h"
#include "Classes/table/SlideLeaderBoardLayer.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/SpriteBase.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Compares textures by pointer, which relies on the cache giving the same texture for the same
// picture each time. A null node, or one that is no sprite, shows nothing.
bool shows(const plat::Node* node, const std::string& picture) {
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  return sprite && sprite->getTexture() == plat::TextureCache::getInstance()->addImage(picture);
}

// Whether a node shows the picture a key names (a sheet's frame or a file).
bool showsKey(const plat::Node* node, const std::string& key) {
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  // Builds a sprite from the key just to learn which texture and place in it the key stands for.
  // Frames of one sheet share a texture, so the origin of the rectangle has to match too; its size
  // is not compared.
  plat::Sprite* probe = SpriteBase::spriteWithKey(key);
  // No sprite for the key means it is taken as a file name and compared by texture alone.
  if (!probe) return shows(node, key);
  return sprite && sprite->getTexture() == probe->getTexture() && sprite->getTextureRect().origin == probe->getTextureRect().origin;
}

// The helpers find the profile, its buttons and the panel by tag on every call instead of keeping
// pointers, because the tests open and close them. A null result therefore means that the node is
// not there now.
class ProfileAndPromptTest : public TableFixture {
 protected:
  // Four seats with three taken: Me in 0, Bea in 1 and Cal in 2. Seat 3 is empty and has no
  // record.
  void showFour() {
    showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea"), seatRecord(2, "c@x", "Cal")}));
  }
  // Takes the same way as a tap on a seat, then runs a frame before looking for the popup. The
  // seat must be taken, since at() throws for a missing one; null comes back when the tap opened
  // nothing.
  GamePlayerInfoLayer* openProfile(int seat) {
    layer()->touchedOnSprite(view()->getSpritesInfo().at(seat));
    engine->frame();
    return profile();
  }
  GamePlayerInfoLayer* profile() const {
    return dynamic_cast<GamePlayerInfoLayer*>(layer()->getChildByTag(GamePlayerInfoLayer::kTag));
  }
  // Goes from the profile to its panel and then to the button, and gives null as soon as one of
  // them is missing.
  plat::Node* button(int tag) const {
    plat::Node* panel = profile() ? profile()->getChildByTag(GamePlayerInfoLayer::kPanelTag) : nullptr;
    return panel ? panel->getChildByTag(tag) : nullptr;
  }
  SlideLeaderBoardLayer* panel() const {
    return dynamic_cast<SlideLeaderBoardLayer*>(layer()->getChildByTag(SlideLeaderBoardLayer::kTag));
  }
  // The answer is about b@x, so the tests that use it open seat 1.
  GameChatActionStruct answer(const std::string& action, const std::string& error = "") {
    GameChatActionStruct a;
    a.sender = kTableId;
    a.playerId = "b@x";
    a.action = action;
    a.error = error;
    return a;
  }
};

// ---------------------------------------------------------------- profile

TEST_F(ProfileAndPromptTest, MyOwnProfileHasNoButtons) {
  hub->setMineInfo(new CFriend("Me", "me", kMe, "online"));
  showFour();
  GamePlayerInfoLayer* popup = openProfile(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isMyProfile());
  for (int tag : {GamePlayerInfoLayer::kBlockTag, GamePlayerInfoLayer::kUnblockTag, GamePlayerInfoLayer::kMessageTag})
    EXPECT_FALSE(EngineDriver::isShown(button(tag))) << tag;
}

// The chips bar shows the seat's money in the Java side's short form.
TEST_F(ProfileAndPromptTest, TheProfileShowsTheSeatsChips) {
  showFour();
  // Set on the view's own seat record before the profile opens, as that is where the chips bar
  // gets its amount.
  view()->getSpritesInfo().at(1)->setMoney("2500");
  ASSERT_NE(openProfile(1), nullptr);
  plat::Node* bar = EngineDriver::findByTag(profile(), GamePlayerInfoLayer::kChipsBarTag);
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(EngineDriver::findLabel(bar, hub->getMoneyInShortFormat("2500")), nullptr);
  // Backs the check above: if the short form of 2500 were "0", a bar that ignored the seat's money
  // could still match.
  EXPECT_NE(hub->getMoneyInShortFormat("2500"), "0");
}

// A tap does its work in two steps. The request goes out and the seat's record changes at once,
// while the buttons change only when the answer arrives.
TEST_F(ProfileAndPromptTest, UnblockClearsTheFlagAtOnceTheButtonsWaitForTheAnswer) {
  showFour();
  // Marked before the profile is opened, so that it comes up with Unblock on offer.
  view()->getSpritesInfo().at(1)->setBlocked(true);
  GamePlayerInfoLayer* popup = openProfile(1);
  ASSERT_NE(popup, nullptr);
  engine->advanceMs(400);
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
  engine->tapNode(button(GamePlayerInfoLayer::kUnblockTag));
  ASSERT_EQ(tableFake().chatActions.size(), 1u);
  EXPECT_EQ(tableFake().chatActions[0], (std::vector<std::string>{kTableId, "b@x", "unblock"}));
  EXPECT_FALSE(view()->getPlayerInfo("b@x")->isBlocked()) << "the seat's record, at once";
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag))) << "the buttons wait";

  // Handed straight to the popup, without the table's event queue, so this test covers only what
  // the popup does with an answer.
  GameChatActionStruct done = answer("unblock");
  popup->onGameChatSetAction(&done);
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
  EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_NE(engine->findLabel(GamePlayerInfoLayer::kUnblockedText), nullptr);
}

// Blocked from the profile: the seat's record says so, and the profile
// opened again offers Unblock, before and after the answer.
TEST_F(ProfileAndPromptTest, ABlockStaysWhenTheProfileIsOpenedAgain) {
  // Both rounds must end alike, with or without the answer. Each builds the table again, because
  // the second needs a seat that is not blocked for its Block button to be there to tap.
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "answered" : "not answered yet");
    showFour();
    openProfile(1);
    engine->advanceMs(400);
    engine->tapNode(button(GamePlayerInfoLayer::kBlockTag));
    if (answered) {
      // Goes through the view's queue like an event from the server, so time has to pass before it
      // reaches the profile.
      view()->updateUIOnNetworkEvent(event(ANIMATE_CHAT_ACTION, makeRecord(answer("block"))));
      engine->advanceMs(1000);
      // Takes away a dialog that may lie over the table, so that the back key below is for the
      // profile.
      hub->removePopUpDialogifAny();
    }
    engine->backKey();
    ASSERT_EQ(profile(), nullptr);
    // Read while the profile is closed: the mark lives in the seat's record and not in the popup,
    // which is why a new popup can show it.
    EXPECT_TRUE(view()->getPlayerInfo("b@x")->isBlocked());
    openProfile(1);
    engine->advanceMs(400);
    EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
    EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
    engine->backKey();
  }
}

// The server's answer comes back as the table's event and reaches the open
// profile; with none open it is dropped.
TEST_F(ProfileAndPromptTest, TheChatActionEventReachesTheOpenProfile) {
  showFour();
  // Called with no profile open: the answer must do no harm and show no text.
  layer()->onGameChatSetAction(answer("block"));
  EXPECT_EQ(engine->findLabel(GamePlayerInfoLayer::kBlockedText), nullptr);
  GamePlayerInfoLayer* popup = openProfile(1);
  ASSERT_NE(popup, nullptr);
  view()->updateUIOnNetworkEvent(event(ANIMATE_CHAT_ACTION, makeRecord(answer("block"))));
  // Gives the table time to take the queued event and pass it on; right after the update call it
  // is only waiting.
  engine->advanceMs(1000);
  EXPECT_NE(engine->findLabel(GamePlayerInfoLayer::kBlockedText), nullptr);
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
}

// The profile outlives the record it was opened for. It must notice that the record has gone, and
// still know the id of the player it shows.
TEST_F(ProfileAndPromptTest, AReplacedSeatLeavesTheProfileWithoutARecordAndTouchesOutsideClose) {
  showFour();
  GamePlayerInfoLayer* popup = openProfile(2);
  ASSERT_NE(popup, nullptr);
  engine->advanceMs(400);
  EXPECT_EQ(popup->getPlayer(), view()->getPlayerInfo("c@x"));
  // A seat update replaces the seat's record: Cal has left.
  view()->updateUIOnNetworkEvent(event(ANIMATE_TABLE_UPDATE_RECEIVED,
                                       makeRecord(std::vector<PlayerInfoStruct>{seatRecord(2, "d@x", "Dan")})));
  // The seat update is applied as the queue is worked off, so a frame has to run before the record
  // is replaced.
  engine->frame();
  // Null, and not a pointer to the record that was replaced or to Dan, who now has the seat.
  EXPECT_EQ(popup->getPlayer(), nullptr);
  // The request still names the player shown; no record is touched.
  engine->tapNode(button(GamePlayerInfoLayer::kBlockTag));
  ASSERT_EQ(tableFake().chatActions.size(), 1u);
  EXPECT_EQ(tableFake().chatActions[0], (std::vector<std::string>{kTableId, "c@x", "block"}));
  // Dan sits where Cal sat, so finding the record by seat number would have marked the wrong
  // player.
  EXPECT_FALSE(view()->getPlayerInfo("d@x")->isBlocked());
  engine->tapNode(popup->getChildByTag(GamePlayerInfoLayer::kPanelTag));
  EXPECT_NE(profile(), nullptr) << "inside keeps it";
  // The corner of the screen lies outside the panel; the tap before it was on the panel and left
  // the profile open.
  engine->tap({5, 5});
  EXPECT_EQ(profile(), nullptr);
  openProfile(1);
  engine->backKey();
  EXPECT_EQ(profile(), nullptr);
  // The back key was used up by the profile, so no table was left.
  EXPECT_TRUE(tableFake().leftTables.empty());
}

TEST_F(ProfileAndPromptTest, OfflineASeatTapOpensNothing) {
  showFreshOfflineTable();
  // Seat 1 has a record here, or at() would throw. So it is the offline table that refuses the
  // profile, not an empty seat.
  layer()->touchedOnSprite(view()->getSpritesInfo().at(1));
  engine->frame();
  EXPECT_EQ(profile(), nullptr);
}

TEST_F(ProfileAndPromptTest, LevelSizesFromTextsThatAreNoNumbersAreZero) {
  // Worked out: 50 * 2.2 = 110, divided by 10 is 11, times 48 gives 528. A text that is no number
  // gives width 0.
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelBarWidth("50", 960), 50 * 2.2f / 10 * 48);
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelBarWidth("many", 960), 0);
  // Worked out: 50 * 48 = 2400, divided by 5 and by 10 is 48, times 3 gives 144. Each of the two
  // texts has to be a number, so "x" makes the width 0 even beside a good "50".
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelFillerWidth("50", "3", 960), 50 * 48.0f / 5 / 10 * 3);
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelFillerWidth("50", "x", 960), 0);
}

// ---------------------------------------------------------------- leaderboard panel

TEST_F(ProfileAndPromptTest, ThePanelsTabShowsAtTheRightEdgeFromEntry) {
  showFour();
  SlideLeaderBoardLayer* board = panel();
  ASSERT_NE(board, nullptr);
  // The closed panel starts at x 960, the right edge of the screen, so the panel itself is out of
  // sight and only its tab, which ends at that edge, can be seen.
  EXPECT_EQ(board->getPosition(), plat::Vec2(960, 0));
  EXPECT_TRUE(board->isClosed());
  const plat::Rect tab = EngineDriver::boxOnScreen(board->getTab());
  EXPECT_NEAR(tab.getMaxX(), 960, 0.5f);
  // The top of the tab is at 0.48 * 640 = 307.2.
  EXPECT_NEAR(tab.getMaxY(), 0.48f * 640, 0.5f);
  EXPECT_TRUE(showsKey(board->getTab()->getNormalImage(), SlideLeaderBoardLayer::kClosedTab));
}

// The table recounts its panel when the hub's leaderboard changes.
TEST_F(ProfileAndPromptTest, TheTableRefreshesThePanelsList) {
  showFour();
  SlideLeaderBoardLayer* board = panel();
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->getRowCount(), 0) << "an empty list";
  // Puts the list into the hub directly, which tells the panel nothing; the rows appear only when
  // the table is asked to refresh.
  hub->friends().m_leaderBoardList = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  for (const char* user : {"a@x", "b@x", "c@x"}) {
    auto row = std::make_unique<LeaderInfoStruct>();
    // The rank is taken before the row is added, so the sizes 0, 1 and 2 give the ranks 1, 2 and
    // 3.
    row->rank = std::to_string(hub->friends().m_leaderBoardList->size() + 1);
    row->user = user;
    row->name = user;
    hub->friends().m_leaderBoardList->push_back(std::move(row));
  }
  EXPECT_EQ(board->getRowCount(), 0) << "not before the table asks";
  layer()->refreshLeaderboard();
  EXPECT_EQ(board->getRowCount(), 4) << "three rows and the guest's sign-in row";
}

// A press turns the panel round even while it is moving. Position, closed flag and tab picture
// have to agree once it comes to rest.
TEST_F(ProfileAndPromptTest, TwoQuickPressesEndWhereTheyStarted) {
  showFour();
  SlideLeaderBoardLayer* board = panel();
  board->slideLeaderBoardView(board->getTab());
  engine->advanceMs(200);
  // Only 200 ms after the first press, well inside the 600 ms these tests give a slide to finish.
  board->slideLeaderBoardView(board->getTab());
  engine->advanceMs(700);
  EXPECT_NEAR(board->getPositionX(), 960, 0.5f);
  EXPECT_TRUE(board->isClosed());
  EXPECT_TRUE(showsKey(board->getTab()->getNormalImage(), SlideLeaderBoardLayer::kClosedTab));
  board->slideLeaderBoardView(board->getTab());
  engine->advanceMs(600);
  // Open, the panel starts at 0.2 * 960 = 192 and covers the rest of the screen to the right.
  EXPECT_NEAR(board->getPositionX(), 0.2f * 960, 0.5f);
  EXPECT_TRUE(showsKey(board->getTab()->getNormalImage(), SlideLeaderBoardLayer::kOpenTab));
}

TEST_F(ProfileAndPromptTest, TheBackKeyClosesTheOpenPanelAndOtherwiseReachesTheTable) {
  hub->setGameType("classic");
  showFour();
  // Set again after the table is shown, so that the type is "classic" when the key is pressed,
  // whatever showing the table did to it.
  hub->setGameType("classic");
  SlideLeaderBoardLayer* board = panel();
  board->slideLeaderBoardView(board->getTab());
  engine->advanceMs(600);
  engine->backKey();
  // Checked with no time passed: the panel counts as closed as soon as it is told to close, not
  // when the slide ends.
  EXPECT_TRUE(board->isClosed());
  EXPECT_FALSE(layer()->isSlidingMenuOpen()) << "the panel took the key";
  // Lets the slide finish before the second key, which then finds a closed panel and goes on to
  // the table.
  engine->advanceMs(600);
  engine->backKey();
  EXPECT_TRUE(layer()->isSlidingMenuOpen()) << "closed, the key reaches the table";
}

TEST_F(ProfileAndPromptTest, ATouchOutsideTheOpenPanelClosesItAndNotTheTable) {
  showFour();
  SlideLeaderBoardLayer* board = panel();
  int tableTouches = 0;
  auto* touches = plat::EventListenerTouchOneByOne::create();
  // The count is above 0 after each increment, so the listener claims every touch it is offered.
  // It hangs on the table's node, so what lies in front of the table gets the touch first.
  touches->onTouchBegan = [&](plat::Touch*, plat::Event*) { return ++tableTouches > 0; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, table());
  engine->tap({100, 300});
  EXPECT_EQ(tableTouches, 1) << "closed, touches reach the table";
  board->slideLeaderBoardView(board->getTab());
  engine->advanceMs(600);
  // The open panel begins at x 192, so 500 is inside it and the 100 used before and after is
  // outside.
  engine->tap({500, 300});
  EXPECT_EQ(tableTouches, 1) << "inside the open panel";
  engine->tap({100, 300});
  // The touch that closes the panel is used up by it; the count stays at 1, so one tap cannot also
  // act on the table.
  EXPECT_EQ(tableTouches, 1);
  EXPECT_TRUE(board->isClosed());
}

TEST_F(ProfileAndPromptTest, OfflineTheTabOpensTheGuestPrompt) {
  showFreshOfflineTable();
  // The offline table makes no panel of its own, so the test adds one by hand to see that the
  // slide itself refuses and brings up the prompt.
  EXPECT_EQ(panel(), nullptr) << "no panel at an offline table";
  // A panel put on the offline table anyway.
  SlideLeaderBoardLayer* board = SlideLeaderBoardLayer::createLeaderBoard(view());
  layer()->addChild(board);
  board->slideLeaderBoardView(board->getTab());
  EXPECT_TRUE(board->isClosed());
  EXPECT_NE(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
}

// ---------------------------------------------------------------- guest prompt

TEST_F(ProfileAndPromptTest, TheGuestPromptSitsAboveTheTableAndClosesFromInsideOut) {
  showFour();
  TivokaPopupLayer* prompt = TivokaPopupLayer::createAndShowPopUpDialog();
  ASSERT_NE(prompt, nullptr);
  engine->frame();
  EXPECT_EQ(prompt->getParent(), layer());
  // The last child of the table's layer, so nothing added before it lies on top.
  EXPECT_EQ(layer()->getChildren().back(), prompt) << "drawn above everything on the table";
  const plat::Rect box = EngineDriver::boxOnScreen(prompt->getBox());
  // Outside to inside: stays.
  engine->touchDown({5, 5});
  // The place where the finger lifts decides, not where it went down: lifting inside keeps the
  // prompt, lifting outside closes it.
  engine->touchUp({box.getMidX(), box.getMidY()});
  EXPECT_NE(prompt->getParent(), nullptr);
  // Inside to outside: closes.
  engine->touchDown({box.getMidX(), box.getMidY()});
  engine->touchUp({5, 5});
  EXPECT_EQ(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
}

TEST_F(ProfileAndPromptTest, TheBackKeyClosesTheGuestPromptAndStopsThere) {
  hub->setGameType("classic");
  showFour();
  hub->setGameType("classic");
  TivokaPopupLayer::createAndShowPopUpDialog();
  engine->frame();
  engine->backKey();
  EXPECT_EQ(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
  // One key press does one thing: it closes the prompt and neither opens the table's menu nor
  // leaves the table.
  EXPECT_FALSE(layer()->isSlidingMenuOpen());
  EXPECT_TRUE(tableFake().leftTables.empty());
}

// Three pictures are taken at one table. Each popup or panel is closed before the next one opens,
// so that no picture holds parts of another.
TEST_F(ProfileAndPromptTest, Snapshots) {
  showFour();
  openProfile(1);
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_player_profile"));
  engine->backKey();
  // A signed-in player's own row is pinned on top of the list.
  hub->setMineInfo(new CFriend("Me", "me", kMe, "online"));
  hub->friends().m_leaderBoardList = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  // Me is second in this list, so a row pinned to the top is a visible change of order.
  const std::pair<const char*, const char*> players[] = {{"Ann", "Ann@x"}, {"Me", kMe}, {"Bea", "Bea@x"}, {"Cal", "Cal@x"}};
  for (int i = 0; i < 4; ++i) {
    auto row = std::make_unique<LeaderInfoStruct>();
    row->rank = std::to_string(i + 1);
    row->user = players[i].second;
    row->name = players[i].first;
    // The amounts go down with the rank: 9000, 7000, 5000 and 3000.
    row->money = std::to_string(9000 - 2000 * i);
    hub->friends().m_leaderBoardList->push_back(std::move(row));
  }
  panel()->slideLeaderBoardView(panel()->getTab());
  engine->advanceMs(600);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_leaderboard_open"));
  // Slides the panel shut and waits for it to come to rest, so the last picture shows the prompt
  // over a table with its panel closed.
  panel()->slideLeaderBoardView(panel()->getTab());
  engine->advanceMs(600);
  TivokaPopupLayer::createAndShowPopUpDialog();
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("guest_prompt_at_table"));
}

}  // namespace
