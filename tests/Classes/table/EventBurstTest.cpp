// A burst of pushes does not starve the table: a server pushes hundreds of
// seat updates while a bot's card is still flying, and my turn arrives in
// the middle of them. They go through the hub's handlers, the table model
// and the view's queue as any push does; my turn is shown within a few
// frames of the driven clock, in the order the pushes came.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Scheduler.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;

double now() { return ScreenHelpers::GetUTCTimeIntervalSince1970(); }

class EventBurstTest : public TableFixture {
 protected:
  EventBurstTest() {
    GamePlayLayer::setAppliedEventWatcher([this](GamePlayLayer&, const GameAnimation& e) {
      applied.push_back(e.getEvent());
      if (e.getEvent() == ANIMATE_PLAYER_TURN_RECEIVED && turnShownAtMs < 0) turnShownAtMs = plat::EngineClock::nowMs();
    });
  }
  ~EventBurstTest() override { GamePlayLayer::setAppliedEventWatcher(nullptr); }

  void showFourSeats() {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me", 5), seatRecord(1, "b@x", "Bea", 5),
                                       seatRecord(2, "c@x", "Cal", 5), seatRecord(3, "d@x", "Dan", 5)});
    record.tableState = "starting_game";
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7));
    showTable(record);
    // The re-entry's own events applied first.
    for (int i = 0; i < 60 && !view()->getAnimationArray().empty(); ++i) engine->frame();
    ASSERT_TRUE(view()->getAnimationArray().empty());
  }
  // Bea's card lands on the trick pile: the table waits 0.3 s for it.
  void beaPlays() {
    auto played = std::make_unique<PileVector>();
    played->tableId = kTableId;
    played->playerId = "b@x";
    played->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {baseCard(40, 4, 1)}));
    hub->onUpdatePileModel(std::move(played));
  }
  // Cal's seat again, with a new balance each time.
  void calUpdated(int n) {
    auto seats = std::make_unique<std::vector<PlayerInfoStruct>>();
    seats->push_back(seatRecord(2, "c@x", "Cal", 5));
    seats->back().money = std::to_string(1000 + n);
    hub->onUpdateNewPlayers(std::move(seats));
  }
  void myTurn() {
    auto turn = std::make_unique<TurnReceivedStruct>();
    turn->tableId = kTableId;
    turn->playerTurn = kMe;
    turn->turnStartTime = now();
    turn->turnEndTime = now() + kTurnSec;
    turn->timeout = static_cast<int>(kTurnSec * 1000);
    hub->onPlayerTurnReceived(std::move(turn));
  }

  static constexpr double kTurnSec = 15;
  std::vector<int> applied;
  int64_t turnShownAtMs = -1;
};

TEST_F(EventBurstTest, MyTurnBehindABurstOfSeatUpdatesIsShownWithinAFewFrames) {
  for (const int burst : {0, 50, 200, 1000}) {
    SCOPED_TRACE(burst);
    showFourSeats();
    applied.clear();
    turnShownAtMs = -1;
    beaPlays();
    ASSERT_EQ(applied, std::vector<int>{ANIMATE_PILE_UPDATE});
    for (int i = 0; i < burst; ++i) calUpdated(i);
    const int64_t announcedMs = plat::EngineClock::nowMs();
    myTurn();
    for (int i = 0; i < burst; ++i) calUpdated(burst + i);
    ASSERT_EQ(view()->getAnimationArray().size(), static_cast<size_t>(2 * burst + 1)) << "all wait for the card";

    // The card's 0.3 s, then the events ahead of the turn at the frames'
    // bound, and one frame of slack.
    const int frameMs = static_cast<int>(1000 * testsupport::EngineDriver::kFrameSec) + 1;
    const int boundMs = 300 + frameMs * ((burst + 1 + GamePlayLayer::kEventsPerFrame - 1) / GamePlayLayer::kEventsPerFrame + 1);
    for (int frames = 0; turnShownAtMs < 0 && frames < 2000; ++frames) engine->frame();
    ASSERT_GE(turnShownAtMs, 0) << "my turn never shown";
    EXPECT_LE(turnShownAtMs - announcedMs, boundMs);
    EXPECT_LT(turnShownAtMs - announcedMs, kTurnSec * 1000) << "shown within its time";
    EXPECT_EQ(view()->getTableState(), TS_THROW_CARD) << "I may throw";
    ASSERT_NE(view()->getTurnInfo(), nullptr);
    EXPECT_TRUE(view()->getTurnInfo()->getTurn());
    EXPECT_GT(view()->getTurnInfo()->getEndTime() - now(), kTurnSec - 1) << "nearly all of it left";

    // In the order the pushes came, and the burst behind the turn follows.
    engine->advanceMs(1000);
    std::vector<int> expected = {ANIMATE_PILE_UPDATE};
    expected.insert(expected.end(), static_cast<size_t>(burst), ANIMATE_TABLE_UPDATE_RECEIVED);
    expected.push_back(ANIMATE_PLAYER_TURN_RECEIVED);
    expected.insert(expected.end(), static_cast<size_t>(burst), ANIMATE_TABLE_UPDATE_RECEIVED);
    EXPECT_EQ(applied, expected);
    if (burst > 0) {
      EXPECT_EQ(view()->getPlayerInfo("c@x")->getMoney(), std::to_string(1000 + 2 * burst - 1)) << "the last one stays";
    }
  }
}

}  // namespace
