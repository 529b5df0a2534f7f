// Pictures of the table as a player meets it, compared with the stored
// ones: a fresh offline table, a private table waiting with its dealer,
// piles of every shape holding cards, and a table rebuilt at a rejoin, which
// must look as the table that played to that moment.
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

// Bea led the ace of spades and Cal followed with the six; my hand is a fan
// of three; the discard pile holds the last trick.
TEST_F(TableSnapshotTest, ATableRebuiltAtARejoinLooksAsTheTableThatPlayed) {
  const std::vector<BaseCard> mine = {baseCard(2, 1, 2), baseCard(18, 2, 5), baseCard(31, 3, 5)};
  const std::vector<std::pair<const char*, BaseCard>> trick = {{"b@x", baseCard(40, 4, 1)}, {"c@x", baseCard(45, 4, 6)}};
  auto record = [&](bool rebuilt) {
    TableInfo info = tableRecord(4, {seatRecord(0, kMe, "Me", 3), seatRecord(1, "b@x", "Bea", 9),
                                     seatRecord(2, "c@x", "Cal", 9), seatRecord(3, "d@x", "Dan", 10)});
    info.tableState = "mcg_player_turn";
    info.pileVector = PileVector{};
    info.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7));
    info.pileVector->piles.push_back(pileRecord(2, PILE_SHAPE_DEFAULT, 12, 13, {baseCard(3, 1, 3)}));
    if (rebuilt) {
      // What the server tells at the rejoin: the trick so far, and who played it.
      info.handCardShape = CARD_SHAPE_FLOWER;
      info.handCards = CardInfo{};
      info.handCards->cardShape = CARD_SHAPE_FLOWER;
      info.handCards->cards = mine;
      info.roundStartPlayer = "b@x";
      for (const auto& [who, card] : trick) {
        info.pileVector->piles[0].cards.push_back(card);
        info.playersCardMap[who] = card;
      }
    }
    return info;
  };
  auto apply = [&](GameAnimationEvent code, OwnedRecord item) {
    view()->setnextItemProcessTime(-1);
    view()->updateUIOnNetworkEvent(event(code, std::move(item)));
    engine->advanceMs(1000);
  };

  // The table that played: the hand dealt, then each card as it came.
  TableInfo fresh = record(false);
  fresh.players[1].cardCount = 10;
  fresh.players[2].cardCount = 10;
  showTable(fresh);
  view()->setGameStarted();
  CardInfo hand;
  hand.cardShape = CARD_SHAPE_FLOWER;
  hand.cards = mine;
  apply(ANIMATE_HAND_CARDS, makeRecord(hand));
  for (const auto& [who, card] : trick) {
    PileVector played;
    played.playerId = who;
    played.piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7, {card}));
    apply(ANIMATE_PILE_UPDATE, makeRecord(played));
  }
  engine->advanceMs(1500);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_mid_trick"));

  // The same moment rebuilt from the table's state, as at a rejoin.
  showTable(record(true));
  engine->advanceMs(1500);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_mid_trick"));
}

}  // namespace
