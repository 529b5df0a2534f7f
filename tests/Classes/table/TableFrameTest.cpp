// The table frame as the hub shows it: the scene and layer, the table with
// its seats, empty seats and piles grid, the private table's start/leave
// button, and the pacing of view events on the driven clock.
#include <gtest/gtest.h>

#include "Classes/table/PileSprite.h"
#include "Classes/table/SpriteProperty.h"
#include "platform/Scheduler.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;

class TableFrameTest : public TableFixture {
 protected:
  // Null comes back when the table, the button or the label is absent, so a test can expect a
  // missing button without a crash on the way. The label is a child of the button, not of the
  // table.
  plat::Label* startLeaveLabel() const {
    plat::Node* button = table() ? table()->getChildByTag(GamePlayLayer::kStartLeaveButtonTag) : nullptr;
    return button ? button->getChildByTag<plat::Label*>(GamePlayLayer::kStartLeaveLabelTag) : nullptr;
  }
  TableInfo privateTable(std::vector<PlayerInfoStruct> seats, const std::string& admin) {
    TableInfo record = tableRecord(4, std::move(seats));
    record.tableType = "private";
    record.admin = admin;
    return record;
  }
  // `count` events that change nothing, queued while the next one is not due.
  void queueIdleEvents(int count, double firstDueInSec) {
    // The argument is an offset from now, set before the first event goes in so that the batch
    // builds up while none is due. Even 0.0 holds them back, as an event whose time equals now is
    // not yet due.
    view()->setnextItemProcessTime(firstDueInSec);
    for (int i = 0; i < count; ++i) view()->updateUIOnNetworkEvent(event(ANIMATE_CHAT_ACTION_ERROR));
  }
};

TEST_F(TableFrameTest, AFreshOfflineTableShowsItsFourSeatsAndPiles) {
  showFreshOfflineTable();
  engine->frame(3);
  ASSERT_NE(table(), nullptr);
  EXPECT_EQ(table()->getTag(), GamePlayLayer::kTableSpriteTag);
  EXPECT_EQ(layer()->getTag(), GamePlayLayer::kTableLayerTag);
  const plat::Size size = table()->getContentSize();
  const std::map<int, SpriteProperty*> seats = layer()->getPlayerSprites();
  ASSERT_EQ(seats.size(), 4u);
  struct Expected {
    plat::Vec2 position;
    plat::Vec2 anchor;
  };
  // Seat 0 is mine, so seat number and slot agree here, and the rows run clockwise on screen:
  // bottom, left, top, right. The anchor's height changes with the edge: 0 at the bottom, 0.7 at
  // the top and 0.5 at the sides.
  const std::vector<Expected> expected = {{{size.width / 2, 0}, {0.5f, 0}},
                                          {{0, size.height / 2}, {0.5f, 0.5f}},
                                          {{size.width / 2, size.height}, {0.5f, 0.7f}},
                                          {{size.width, size.height / 2}, {0.5f, 0.5f}}};
  for (int seat = 0; seat < 4; ++seat) {
    SpriteProperty* sprite = seats.at(seat);
    EXPECT_EQ(sprite->getParent(), table());
    EXPECT_EQ(sprite->getTag(), GamePlayLayer::kSeatTagBase + seat);
    EXPECT_EQ(sprite->getPosition(), expected[static_cast<size_t>(seat)].position) << seat;
    EXPECT_EQ(sprite->getAnchorPoint(), expected[static_cast<size_t>(seat)].anchor) << seat;
  }
  EXPECT_EQ(seats.at(0)->getPlayer()->getType(), Player::TYPE_MINE);

  // The re-entry's pile event built the two piles on their grid cells.
  const std::vector<PileSprite*> piles = layer()->getVectorofPileSprite();
  ASSERT_EQ(piles.size(), 2u);
  EXPECT_EQ(piles[0]->getPosition(), *layer()->getGridPosition(8, 7));
  EXPECT_EQ(piles[1]->getPosition(), *layer()->getGridPosition(12, 13));
  // Addresses are compared, not contents: the sprite must point at the element inside the view's
  // own list. A sprite holding a copy could look the same at first and then miss later changes to
  // the pile.
  EXPECT_EQ(piles[0]->getPileModel(), &(*view()->getPiles())[0]) << "bound to the view's pile";
  EXPECT_TRUE(view()->getAnimationArray().empty());
}

TEST_F(TableFrameTest, RowsAndColumnsOfZeroMakeAFifteenByFifteenGrid) {
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me")});
  record.rows = 0;
  record.columns = 0;
  showTable(record);
  const tablegeometry::PileGrid& grid = layer()->getGrid();
  EXPECT_EQ(grid.rows, 15);
  EXPECT_EQ(grid.columns, 15);
  EXPECT_EQ(layer()->getGridPosition(0, 0),
            tablegeometry::makeGrid(15, 15, table()->getBoundingBox().size).centre(0, 0));
  EXPECT_EQ(layer()->getGridPosition(15, 15), std::nullopt);
}

TEST_F(TableFrameTest, EmptySeatsTakeTheirSlotsAroundMine) {
  // Four seats, mine is seat 2: empty seat 3 takes slot 1, empty seat 0 slot 2.
  showTable(tableRecord(4, {seatRecord(2, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  const plat::Size size = table()->getContentSize();
  // Empty and occupied seats share one tag range, base plus seat number, so the lookup finds
  // whatever stands at the seat and the cast below tells a picture from a player.
  plat::Node* seat3 = table()->getChildByTag(GamePlayLayer::kSeatTagBase + 3);
  plat::Node* seat0 = table()->getChildByTag(GamePlayLayer::kSeatTagBase + 0);
  ASSERT_NE(seat3, nullptr);
  ASSERT_NE(seat0, nullptr);
  EXPECT_EQ(dynamic_cast<SpriteProperty*>(seat3), nullptr) << "an empty-seat picture";
  EXPECT_EQ(seat3->getPosition(), plat::Vec2(0, size.height / 2));
  EXPECT_EQ(seat0->getPosition(), plat::Vec2(size.width / 2, size.height));
  EXPECT_EQ(seat0->getAnchorPoint(), plat::Vec2(0.5f, 0.7f)) << "the top edge";
  // Seat 1 (slot 3) is occupied.
  auto* bea = dynamic_cast<SpriteProperty*>(table()->getChildByTag(GamePlayLayer::kSeatTagBase + 1));
  ASSERT_NE(bea, nullptr);
  // Seat 1 less my seat 2 is -1, which wraps round four seats to slot 3, the middle of the right
  // edge.
  EXPECT_EQ(bea->getPosition(), plat::Vec2(size.width, size.height / 2));
}

TEST_F(TableFrameTest, WithoutASeatOfMineEverySeatSitsAtTheCorner) {
  showTable(tableRecord(4, {seatRecord(0, "a@x", "Ann"), seatRecord(1, "b@x", "Bea")}));
  // Slots are counted from my own seat. With none there is nothing to count from, so the returned
  // collection is empty and the sprites are found at the table's origin.
  EXPECT_TRUE(layer()->setPlayerSprites().empty());
  for (const auto& [seat, sprite] : layer()->getPlayerSprites()) EXPECT_EQ(sprite->getPosition(), plat::Vec2(0, 0));
}

TEST_F(TableFrameTest, ThePrivateTablesAdminAloneSeesLeaveThenStartWhenSomeoneArrives) {
  showTable(privateTable({seatRecord(0, kMe, "Me")}, kMe));
  ASSERT_NE(startLeaveLabel(), nullptr);
  EXPECT_EQ(startLeaveLabel()->getString(), "LEAVE TABLE");
  // The pointer is kept across the update below and tapped afterwards, so the button node has to
  // survive the change of its label to START GAME.
  plat::Node* button = table()->getChildByTag(GamePlayLayer::kStartLeaveButtonTag);
  EXPECT_EQ(button->getPosition(), plat::Vec2(table()->getContentSize().width / 2, table()->getContentSize().height / 2));
  EXPECT_NE(table()->getChildByTag(GamePlayLayer::kSeatTagBase + 1), nullptr) << "an invite picture";

  view()->updateUIOnNetworkEvent(event(ANIMATE_TABLE_UPDATE_RECEIVED,
                                       makeRecord(std::vector<PlayerInfoStruct>{seatRecord(1, "b@x", "Bea")})));
  engine->frame();
  EXPECT_EQ(startLeaveLabel()->getString(), "START GAME");
  EXPECT_NE(dynamic_cast<SpriteProperty*>(table()->getChildByTag(GamePlayLayer::kSeatTagBase + 1)), nullptr)
      << "the new player's seat replaced the invite picture";

  engine->tapNode(button);
  EXPECT_TRUE(tableFake().leftTables.empty()) << "START GAME asks the hub to start, not to leave";
}

TEST_F(TableFrameTest, AnyoneAloneAtAPrivateTableCanLeave) {
  // The admin named here is neither me nor seated, so LEAVE TABLE is shown to depend on being
  // alone and not on being the admin.
  showTable(privateTable({seatRecord(0, kMe, "Me")}, "admin@x"));
  ASSERT_NE(startLeaveLabel(), nullptr);
  EXPECT_EQ(startLeaveLabel()->getString(), "LEAVE TABLE");
  engine->tapNode(table()->getChildByTag(GamePlayLayer::kStartLeaveButtonTag));
  EXPECT_EQ(tableFake().leftTables, std::vector<std::string>{kTableId});
}

TEST_F(TableFrameTest, APublicTableHasNoStartOrLeaveButton) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me")}));
  EXPECT_EQ(startLeaveLabel(), nullptr);
  EXPECT_NE(table()->getChildByTag(GamePlayLayer::kSeatTagBase + 1), nullptr) << "a waiting picture";
}

TEST_F(TableFrameTest, AnEventAppliesOnlyOnceItsTimeIsPastBySomeSlack) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me")}));
  const double now = ScreenHelpers::GetUTCTimeIntervalSince1970();
  view()->setnextItemProcessTime(0.0);
  // The setter takes an offset and the getter returns an absolute time. Comparing them this
  // closely works because the driven clock stands still between the two reads.
  EXPECT_DOUBLE_EQ(view()->getnextItemProcessTime(), now);
  queueIdleEvents(1, 0.0);
  // Now equals the next-item time: not yet.
  EXPECT_EQ(view()->getAnimationArray().size(), 1u);
  // The step is called directly rather than through a frame, which would move the clock and make
  // the event due.
  layer()->updateGame(0);
  EXPECT_EQ(view()->getAnimationArray().size(), 1u);
  plat::EngineClock::advanceMs(1);
  layer()->updateGame(0);
  EXPECT_TRUE(view()->getAnimationArray().empty());
  EXPECT_FALSE(view()->isNextItemDue(view()->getnextItemProcessTime()));
  // A double near 1.7e9, a present-day Unix time in seconds, has steps of about 2.4e-7, so the
  // added 1e-5 is not lost to rounding and is still well under a millisecond.
  EXPECT_TRUE(view()->isNextItemDue(view()->getnextItemProcessTime() + 1e-5));
}

TEST_F(TableFrameTest, EventsWaitForTheirTimeThenFollowAtOnceUpToTheFramesBound) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me")}));
  queueIdleEvents(100, 0.2);
  engine->advanceMs(190);
  EXPECT_EQ(view()->getAnimationArray().size(), 100u);
  // None of them asks for a pause: from the frame they are due, each frame
  // applies as many as its bound lets, in order.
  std::vector<size_t> left;
  // The cap of ten frames ends the loop even if the queue stops draining, so a stall shows up as a
  // wrong list instead of a hang.
  while (!view()->getAnimationArray().empty() && left.size() < 10) {
    engine->frame();
    left.push_back(view()->getAnimationArray().size());
  }
  const size_t bound = GamePlayLayer::kEventsPerFrame;
  ASSERT_FALSE(left.empty());
  // The first frame after 190 ms may still be before the events are due.
  if (left.front() == 100u) left.erase(left.begin());
  // Three entries fit only a bound from 34 to 49: with 40 the queue goes 60, 20, 0. At 50 it would
  // be empty after two frames, and at 33 one event would be left after the third, so a constant
  // outside that range needs a different list here.
  const std::vector<size_t> expected = {100 - bound, 100 - 2 * bound, 0};
  EXPECT_EQ(left, expected);
}

TEST_F(TableFrameTest, AnEventThatAsksForAPauseHoldsBackTheEventsBehindIt) {
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me", 5), seatRecord(1, "b@x", "Bea", 5)});
  record.pileVector = PileVector{};
  record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7));
  showTable(record);
  layer()->setPileSpritesWithPile(view()->getPiles());
  std::vector<int> applied;
  // The watcher is static and captures a local by reference, so it has to be cleared before the
  // test returns. It is set after the table is shown, which keeps the events of the opening out of
  // the record.
  GamePlayLayer::setAppliedEventWatcher([&](GamePlayLayer&, const GameAnimation& e) { applied.push_back(e.getEvent()); });
  PileVector played;
  played.playerId = "b@x";
  played.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {baseCard(40, 4, 1)}));
  queueIdleEvents(2, 0.0);
  view()->updateUIOnNetworkEvent(event(ANIMATE_PILE_UPDATE, makeRecord(played)));
  view()->updateUIOnNetworkEvent(event(ANIMATE_CHAT_ACTION_ERROR));
  engine->frame();
  // The card flies and asks for 0.3 s: the event after it waits.
  const std::vector<int> first = {ANIMATE_CHAT_ACTION_ERROR, ANIMATE_CHAT_ACTION_ERROR, ANIMATE_PILE_UPDATE};
  EXPECT_EQ(applied, first);
  // 250 ms is inside the 0.3 s pause, so the count stays at three; another 100 ms makes 350 ms and
  // lets the fourth event through.
  engine->advanceMs(250);
  EXPECT_EQ(applied.size(), 3u);
  engine->advanceMs(100);
  EXPECT_EQ(applied.size(), 4u);
  GamePlayLayer::setAppliedEventWatcher(nullptr);
}

TEST_F(TableFrameTest, ASecondEntryBuildsOneTableAndKeepsOnePacingSchedule) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  GamePlayLayer* tableLayer = layer();
  const size_t schedulesBefore = plat::Scheduler::getInstance()->scheduleCountFor(tableLayer);
  // The parent gives up its hold on the layer in removeChild, so this reference keeps the layer
  // alive until it is added again.
  plat::RefPtr<GamePlayLayer> keep(tableLayer);
  scene()->removeChild(tableLayer, false);
  scene()->addChild(tableLayer, 0, GamePlayLayer::kTableLayerTag);
  size_t tables = 0;
  for (plat::Node* child : tableLayer->getChildren()) tables += child->getTag() == GamePlayLayer::kTableSpriteTag;
  EXPECT_EQ(tables, 1u);
  EXPECT_EQ(tableLayer->getPlayerSprites().size(), 2u);
  EXPECT_EQ(tableLayer->getPlayerSprites().at(1)->getParent(), table());
  EXPECT_EQ(plat::EventDispatcher::getInstance()->listenersForTarget(tableLayer).size(), 1u) << "one key listener";
  EXPECT_TRUE(tableLayer->isScheduled(GamePlayLayer::kPacingKey));
  EXPECT_EQ(plat::Scheduler::getInstance()->scheduleCountFor(tableLayer), schedulesBefore) << "no second pacing step";
}

TEST_F(TableFrameTest, EnteringAnnouncesTheTableLayer) {
  void* announced = nullptr;
  // The listener goes in before the table is shown, because the event is sent during entry and a
  // later listener would miss it.
  plat::EventDispatcher::getInstance()->addCustomEventListener(
      GamePlayLayer::kEnteredEvent, [&](plat::EventCustom* e) { announced = e->getUserData(); });
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me")}));
  EXPECT_EQ(announced, layer());
}

TEST_F(TableFrameTest, InTheBackgroundEventsOnlyWait) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me")}));
  hub->lifecycle().m_isInBackground = true;
  view()->updateUIOnNetworkEvent(event(ANIMATE_CHAT_ACTION_ERROR));
  EXPECT_EQ(view()->getAnimationArray().size(), 1u);
  hub->lifecycle().m_isInBackground = false;
  engine->frame(2);
  EXPECT_TRUE(view()->getAnimationArray().empty());
}

TEST_F(TableFrameTest, ATableWhoseViewWentSkipsEverything) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  GamePlayLayer* tableLayer = layer();
  GameScene* tableScene = scene();
  SpriteProperty* bea = tableLayer->getPlayerSprites().at(1);
  hub->setGameViewController(nullptr);
  engine->frame(3);  // the retired view is deleted
  EXPECT_EQ(tableScene->getGameViewController(), nullptr);
  EXPECT_EQ(tableLayer->getGameViewController(), nullptr);
  EXPECT_FALSE(tableLayer->isScheduled(GamePlayLayer::kPacingKey));
  tableLayer->updateGame(0);
  EXPECT_EQ(tableLayer->applyAnimatedMoves(), 0);
  ASSERT_NE(bea->getPlayer(), nullptr) << "the seat's own copy";
  EXPECT_EQ(bea->getPlayer()->getPlayerId(), "b@x");
  engine->tapNode(bea);
  // Nothing is asserted after the tap: getting through the ten frames is the check, for the tap
  // and for anything it put off to a later frame.
  engine->frame(10);
}

}  // namespace

namespace {

using namespace tabletest;

class TableTeardownTest : public TableFixture {};

TEST_F(TableTeardownTest, TheHubTakingTheLayerOffLeavesASceneWithoutOne) {
  showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
  GameScene* tableScene = scene();
  ASSERT_NE(tableScene->getGamePlayLayer(), nullptr);
  hub->clearAllMembers();
  engine->frame(3);
  ASSERT_EQ(scene(), tableScene) << "the scene stays until the next screen";
  EXPECT_EQ(tableScene->getGamePlayLayer(), nullptr);
  EXPECT_EQ(hub->tableLayerOf(tableScene), nullptr);
  // Both calls are made on a scene that has lost its layer and are expected to return quietly;
  // reaching the end of the test is the check.
  tableScene->refreshLeaderboard();
  tableScene->showPopUpWithDelayOnGamePlayLayer(0);
}

}  // namespace
