// Pictures of the table as a player meets it, compared with the stored
// ones: a fresh offline table, a private table waiting with its dealer, and
// piles of every shape holding cards.
#include <gtest/gtest.h>

#include "Classes/table/TableRandom.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;

class TableSnapshotTest : public TableFixture {};

TEST_F(TableSnapshotTest, AFreshOfflineTableBeforeTheDeal) {
  tablerandom::seed(1);
  showFreshOfflineTable();
  // The seats have popped in and the piles are on the table.
  engine->advanceMs(900);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_offline_fresh"));
}

TEST_F(TableSnapshotTest, APrivateTableWithADealerWaitingForPlayers) {
  TableInfo record = tableRecord(6, {seatRecord(0, kMe, "Me")});
  record.tableType = "private";
  record.admin = kMe;
  record.dealer = 1;
  showTable(record);
  engine->advanceMs(900);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_private_dealer_waiting"));
}

TEST_F(TableSnapshotTest, PilesOfEveryShapeHoldingCards) {
  tablerandom::seed(3);
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", 9),
                                     seatRecord(2, "c@x", "Cal", 10), seatRecord(3, "d@x", "Dan", 13)});
  record.tableState = "mcg_player_turn";
  record.playerTurn = "d@x";
  record.roundStartPlayer = "b@x";
  record.pileVector = PileVector{};
  // The trick so far: Bea led, Cal followed.
  record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {baseCard(40, 4, 1), baseCard(45, 4, 6)}));
  record.pileVector->piles.push_back(pileRecord(2, PILE_SHAPE_DEFAULT, 14, 3, {baseCard(3, 1, 3)}));
  record.pileVector->piles.push_back(
      pileRecord(3, PILE_SHAPE_SPIRAL, 0, 3, {baseCard(5, 1, 5), baseCard(6, 1, 6), baseCard(7, 1, 7)}));
  record.pileVector->piles.push_back(pileRecord(4, PILE_SHAPE_RANDOM, 14, 11,
                                                {baseCard(14, 2, 1), baseCard(20, 2, 7), baseCard(30, 3, 4)}));
  showTable(record);
  engine->advanceMs(300);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_piles_every_shape"));
}

}  // namespace
