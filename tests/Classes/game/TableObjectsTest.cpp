/*
 * Builds the table's objects from the records that describe them and checks what their getters and
 * fields then give back. A typical test fills a record, often through a helper such as seatRecord
 * or pileRecord, changes the fields it cares about and constructs the object from it. The other
 * theme is ownership: a copied player, pile or record is changed, and the source is read again to
 * show that it kept its own values. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <tuple>

#include "Classes/game/TableObjects.h"
#include "GameTestSupport.h"

namespace {

// seatRecord takes the id, the seat, the money and the card count and fills in the rest, such as
// the name and level 3. The record's picture goes to getPlayerImageURL, while getImage starts
// empty.
TEST(Player, FromASeatRecord) {
  PlayerInfoStruct record = seatRecord("p@t", 2, "750", 5);
  record.rank = "1";
  record.blocked = true;
  record.imageUrl = "http://pic";

  const Player player(record);
  EXPECT_EQ("t", player.getTableId());
  EXPECT_EQ("p@t", player.getPlayerId());
  EXPECT_EQ("2", player.getCurrentPosition());
  EXPECT_EQ("name-p@t", player.getName());
  EXPECT_EQ("750", player.getMoney());
  EXPECT_EQ("3", player.getLevel());
  EXPECT_EQ("http://pic", player.getPlayerImageURL());
  EXPECT_EQ("1", player.getPlayerRank());
  EXPECT_EQ(5, player.getCardCount());
  EXPECT_TRUE(player.isBlocked());
  EXPECT_EQ("", player.getImage());
  EXPECT_EQ("", player.getPlayerBackgroundImage());
  EXPECT_EQ(Player::TYPE_MINE, player.getType());
  EXPECT_EQ(nullptr, player.getHandCards());  // other seats have a count only
}

TEST(Player, HandCardsAreAddedAsCopiesAndACopiedPlayerHasItsOwnHand) {
  PlayerInfoStruct record = seatRecord("p@t", 0);
  // Bases run through the suits in thirteens from the ace of clubs, so 40 = 3 * 13 + 1 is the ace
  // of spades both times.
  record.cards = {baseCard(1, 40), baseCard(2, 40)};  // two decks: same face, two ids
  Player player(record);
  ASSERT_NE(nullptr, player.getHandCards());
  EXPECT_EQ((std::vector<Card>{Card(Ace, ESpade, 1), Card(Ace, ESpade, 2)}),
            *player.getHandCards());

  player.addHandCardsToPlayer({Card(King, EHeart, 3), Card(Two, EClubs, 4), Card(Ten, EDiamond, 5)});
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), cardIdsOf(*player.getHandCards()));

  player.setImage("shown.png");
  player.setPlayerBackground("bg.png");
  Player copy(player);
  EXPECT_EQ("", copy.getImage());  // the copy resets the shown image
  EXPECT_EQ("bg.png", copy.getPlayerBackgroundImage());
  EXPECT_EQ(*player.getHandCards(), *copy.getHandCards());

  // Deep: changing one hand leaves the other alone.
  copy.removeHandCardsWithIds({1});
  EXPECT_EQ(5u, player.getHandCards()->size());
  EXPECT_EQ(4u, copy.getHandCards()->size());
}

// A null hand and an empty one are different: the hand is null until cards are added, even if the
// list of added cards is empty. A copy has to keep the empty hand and not turn it back into null.
TEST(Player, AddingNoCardsCreatesAnEmptyHand) {
  Player player(seatRecord("p@t", 0));
  ASSERT_EQ(nullptr, player.getHandCards());
  player.addHandCardsToPlayer({});
  ASSERT_NE(nullptr, player.getHandCards());
  EXPECT_TRUE(player.getHandCards()->empty());
  const Player copy(player);
  ASSERT_NE(nullptr, copy.getHandCards());
}

TEST(PlayerInfo, TheTextsOfASeatAndOfATable) {
  PlayerInfoStruct seat = seatRecord("b@t", 2, "750");
  seat.rank = "1";
  seat.imageUrl = "http://pictures/b.png";
  seat.cards = {baseCard(3, 3)};
  const PlayerInfo info(seat);
  // index counts from 1 where seatIndex counts from 0, so the seat numbered 2 has index 3.
  EXPECT_EQ(std::make_tuple(info.tableId, info.playerId, info.seatIndex, info.index, info.name, info.money,
                            info.level, info.imageUrl, info.rank),
            std::make_tuple(std::string("t"), std::string("b@t"), std::string("2"), std::string("3"),
                            std::string("name-b@t"), std::string("750"), std::string("3"),
                            std::string("http://pictures/b.png"), std::string("1")));

  TableInfo table = fourSeatTable();
  table.dealer = 1;
  // The second argument names the player whose seat is looked up: c@t sits at 2. An id that is not
  // seated, or an empty one, gives -1, so the result must be checked before it is used as an
  // index.
  const TablePlayerData data(table, "c@t");
  EXPECT_EQ(std::make_tuple(data.maxPlayers, data.ownSeatIndex, data.dealer, data.rows, data.columns, data.tableId),
            std::make_tuple(4, 2, true, 3, 5, std::string("t")));
  ASSERT_EQ(4u, data.players.size());
  EXPECT_EQ("d@t", data.players[3].playerId);
  EXPECT_EQ(-1, TablePlayerData(table, "stranger@t").ownSeatIndex);
  EXPECT_EQ(-1, TablePlayerData(table, "").ownSeatIndex);
}

TEST(PileModel, FlagsInTheirArgumentOrder) {
  PileModel pile(std::vector<Card>{});
  // Seven booleans in a row look alike to the compiler, so the getters are read in the order of
  // the arguments: open, pickable, turnable, deck, movable, addable, magnetic.
  pile.initParameters(true, false, false, false, true, true, false);
  EXPECT_TRUE(pile.isCardOpen());
  EXPECT_FALSE(pile.isCardPickable());
  EXPECT_FALSE(pile.isCardTurnable());
  EXPECT_FALSE(pile.isDeckOfCard());
  EXPECT_TRUE(pile.isMovable());
  EXPECT_TRUE(pile.isAddable());
  EXPECT_FALSE(pile.isMagnetic());
}

TEST(PileModel, FromAPileRecordAndCopiedDeep) {
  PileInfo record = pileRecord(7, {baseCard(10, 1), baseCard(11, 52)}, PILE_SHAPE_HEARTS);
  record.open = true;
  record.magnetic = true;
  record.visible = true;
  record.row = 2;
  record.column = 4;

  const PileModel pile(record);
  EXPECT_EQ(7, pile.getTag());
  EXPECT_EQ(PILE_SHAPE_HEARTS, pile.getShape());
  EXPECT_TRUE(pile.isCardOpen());
  EXPECT_TRUE(pile.isMagnetic());
  EXPECT_FALSE(pile.isAddable());
  EXPECT_TRUE(pile.isAreaVisible());
  EXPECT_EQ(2, pile.getpilePositionOnGrid().row);
  EXPECT_EQ(4, pile.getpilePositionOnGrid().column);
  // The cards keep the record's order. Base 1 is the ace of clubs, and 52 = 3 * 13 + 13 is the
  // king of spades.
  EXPECT_EQ((std::vector<Card>{Card(Ace, EClubs, 10), Card(King, ESpade, 11)}),
            pile.getPileOfCards());

  PileModel copy(pile);
  copy.removeCardsWithIds({10});
  copy.setTag(8);
  EXPECT_EQ(2u, pile.cards().size());
  EXPECT_EQ(7, pile.getTag());
  EXPECT_EQ((std::vector<int>{11}), cardIdsOf(copy.cards()));
}

TEST(TurnReceivedInfo, FromATurnRecord) {
  TurnReceivedStruct record;
  record.tableId = "t";
  record.playerTurn = "b@t";
  record.turnStartTime = 100.5;
  record.turnEndTime = 115.5;
  record.timeout = 15000;
  const TurnReceivedInfo turn(record);
  EXPECT_EQ("t", turn.getTableId());
  EXPECT_EQ("b@t", turn.getPlayerId());
  EXPECT_DOUBLE_EQ(100.5, turn.getStartTime());
  EXPECT_DOUBLE_EQ(115.5, turn.getEndTime());
  EXPECT_EQ(15000, turn.getTimeOut());
  EXPECT_FALSE(turn.getTurn());

  const TurnReceivedInfo empty;
  EXPECT_EQ("", empty.getPlayerId());
  EXPECT_EQ(0, empty.getTimeOut());
}

// The records the table screen and the model duplicate are values: a copy
// shares nothing with its source.
TEST(Records, CopiesAreDeep) {
  EXPECT_EQ(-1, Winners().rank);

  PileVector piles;
  piles.playerId = "b@t";
  piles.piles = {pileRecord(1, {baseCard(1, 5)}), pileRecord(2, {baseCard(2, 6)})};
  PileVector pilesCopy = piles;
  EXPECT_EQ(piles, pilesCopy);
  // The change goes two levels down, into a card of a pile; a copy that shared its inner lists
  // would show it in the source as well.
  pilesCopy.piles[0].cards[0].cardId = 99;
  EXPECT_EQ(1, piles.piles[0].cards[0].cardId);

  ResultScreenInfo result;
  result.finalResults = std::vector<FinalResult>{{1, 100, 0, "a", ""}, {2, -100, 0, "b", ""}};
  ResultScreenInfo resultCopy = result;
  EXPECT_EQ(result, resultCopy);
  resultCopy.finalResults->front().wonMoney = 5;
  EXPECT_EQ(100, result.finalResults->front().wonMoney);

  std::vector<Winners> winners{{1, "a"}, {2, "b"}};
  std::vector<Winners> winnersCopy = winners;
  winnersCopy[1].playerId = "z";
  EXPECT_EQ("b", winners[1].playerId);

  CheaterClaimedInfo claim;
  claim.messages = {"Cheat Amount:50"};
  CheaterClaimedInfo claimCopy = claim;
  EXPECT_EQ(claim, claimCopy);
}

}  // namespace
