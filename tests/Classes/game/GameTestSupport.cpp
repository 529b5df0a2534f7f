/*
 * Supplies the game tests with comparisons, readable failure output and ready-made records. The
 * equality operators build on one another: tables of piles compare their piles, and these compare
 * their cards, so one EXPECT_EQ can check a nested record. The builders do the same from below,
 * with fourSeatTable putting seats and piles together into a record from which a Game can be
 * built. Tests then change only the fields they are about.
 */
#include "GameTestSupport.h"

#include <tuple>

#include "GameLib/tasks/ConversionMap.h"

// Compares id, suit and value but not sentBaseValue, so a card from sentCard can equal one from
// baseCard.
bool operator==(const BaseCard& a, const BaseCard& b) {
  return std::tie(a.cardId, a.suit, a.value) == std::tie(b.cardId, b.suit, b.value);
}
// The cards are compared as a list, so the same cards in another order make two piles differ.
bool operator==(const PileInfo& a, const PileInfo& b) {
  return std::tie(a.open, a.pickable, a.turnable, a.deckOfCards, a.movable, a.magnetic, a.addable,
                  a.visible, a.row, a.column, a.pileId, a.shape, a.cards) ==
         std::tie(b.open, b.pickable, b.turnable, b.deckOfCards, b.movable, b.magnetic, b.addable,
                  b.visible, b.row, b.column, b.pileId, b.shape, b.cards);
}
bool operator==(const PileVector& a, const PileVector& b) {
  return std::tie(a.playerId, a.error, a.tableId, a.piles) ==
         std::tie(b.playerId, b.error, b.tableId, b.piles);
}
bool operator==(const Winners& a, const Winners& b) {
  return std::tie(a.rank, a.playerId) == std::tie(b.rank, b.playerId);
}
bool operator==(const FinalResult& a, const FinalResult& b) {
  return std::tie(a.rank, a.wonMoney, a.cheatClaimAmount, a.playerId, a.resultText) ==
         std::tie(b.rank, b.wonMoney, b.cheatClaimAmount, b.playerId, b.resultText);
}
// Comparing finalResults goes through the FinalResult operator above, entry by entry and in order.
bool operator==(const ResultScreenInfo& a, const ResultScreenInfo& b) {
  return std::tie(a.tableId, a.finalResults, a.nextRoundTimerStart, a.nextRoundStartTime) ==
         std::tie(b.tableId, b.finalResults, b.nextRoundTimerStart, b.nextRoundStartTime);
}
bool operator==(const CheaterClaimedInfo& a, const CheaterClaimedInfo& b) {
  return std::tie(a.cheater, a.claimer, a.tableId, a.potMoney, a.cheatAmount, a.displayTime,
                  a.result, a.messages) == std::tie(b.cheater, b.claimer, b.tableId, b.potMoney,
                                                    b.cheatAmount, b.displayTime, b.result,
                                                    b.messages);
}
bool operator==(const TurnReceivedStruct& a, const TurnReceivedStruct& b) {
  return std::tie(a.tableId, a.playerTurn, a.text, a.text1, a.cardValue, a.turnStartTime,
                  a.turnEndTime, a.timeout) == std::tie(b.tableId, b.playerTurn, b.text, b.text1,
                                                        b.cardValue, b.turnStartTime,
                                                        b.turnEndTime, b.timeout);
}
bool operator==(const PlayerInfoStruct& a, const PlayerInfoStruct& b) {
  return std::tie(a.blocked, a.cardCount, a.rank, a.tableId, a.playerId, a.seatIndex, a.index,
                  a.name, a.money, a.level, a.imageUrl, a.cards) ==
         std::tie(b.blocked, b.cardCount, b.rank, b.tableId, b.playerId, b.seatIndex, b.index,
                  b.name, b.money, b.level, b.imageUrl, b.cards);
}
bool operator==(const GameChatActionStruct& a, const GameChatActionStruct& b) {
  return std::tie(a.sender, a.playerId, a.action, a.error) ==
         std::tie(b.sender, b.playerId, b.action, b.error);
}
bool operator==(const GameMsgStruct& a, const GameMsgStruct& b) {
  return std::tie(a.tableId, a.sender, a.senderName, a.content, a.time, a.msgReceivedType,
                  a.msgType) == std::tie(b.tableId, b.sender, b.senderName, b.content, b.time,
                                         b.msgReceivedType, b.msgType);
}
// Stricter than Card::isEqualTo, which looks at the face: the id and the stored base value must
// match too. A card whose value was changed by its plain setter therefore differs from a newly
// built one.
bool sameCard(const Card& a, const Card& b) {
  return a.getvalue() == b.getvalue() && a.getsuit() == b.getsuit() &&
         a.getbaseVal() == b.getbaseVal() && a.getCardId() == b.getCardId();
}
// Lets vectors of Card be compared in one EXPECT_EQ, with ids and order counting.
bool operator==(const Card& a, const Card& b) { return sameCard(a, b); }
// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay in the namespace of
// Card. Without it a failed comparison would not show the fields in this form.
void PrintTo(const Card& card, std::ostream* os) {
  *os << "Card{value " << card.getvalue() << ", suit " << card.getsuit() << ", base "
      << card.getbaseVal() << ", id " << card.getCardId() << "}";
}
void PrintTo(const BaseCard& card, std::ostream* os) {
  *os << "BaseCard{id " << card.cardId << ", suit " << card.suit << ", value " << card.value
      << "}";
}

// Lists the codes in the order the animations were recorded, so a test can compare a whole
// sequence at once.
std::vector<int> RecordingHub::animationCodes() const {
  std::vector<int> codes;
  for (const auto& a : animations) codes.push_back(a->getEvent());
  return codes;
}

// Builds a card from the number used in messages: MAP::decodeBaseValue fills in the face, and the
// number itself is kept in sentBaseValue.
BaseCard sentCard(int cardId, int sentBaseValue) {
  BaseCard card;
  MAP::decodeBaseValue(sentBaseValue, card);
  card.sentBaseValue = sentBaseValue;
  card.cardId = cardId;
  return card;
}

// Lets Card split the base value, so 40 becomes suit ESpade and value Ace. Unlike sentCard it
// doesn't set sentBaseValue, which keeps its default.
BaseCard baseCard(int cardId, int baseValue) {
  Card card(baseValue);
  return BaseCard{cardId, card.getsuit(), card.getvalue()};
}

// Sets only id, shape and cards; flags such as open or pickable, and the row and column, keep the
// defaults of PileInfo.
PileInfo pileRecord(int pileId, std::vector<BaseCard> cards, int shape) {
  PileInfo pile;
  pile.pileId = pileId;
  pile.shape = shape;
  pile.cards = std::move(cards);
  return pile;
}

PlayerInfoStruct seatRecord(const std::string& playerId, int seatIndex, const std::string& money,
                            int cardCount) {
  PlayerInfoStruct seat;
  seat.playerId = playerId;
  // Seat numbers travel as text. The seat index counts from 0 and index from 1, so seat 0 has "0"
  // and "1".
  seat.seatIndex = std::to_string(seatIndex);
  seat.index = std::to_string(seatIndex + 1);
  seat.name = "name-" + playerId;
  seat.money = money;
  seat.level = "3";
  seat.cardCount = cardCount;
  // Must stay the same as the table id in fourSeatTable, as both describe one table.
  seat.tableId = "t";
  return seat;
}

// The own player me@t sits at seat 0, followed by b, c and d in seat order; tests about turns and
// tricks rely on that order. Nobody has played a card, and there is no winner, turn or hand record
// until a test adds one.
TableInfo fourSeatTable() {
  TableInfo table;
  table.tableId = "t";
  table.maxPlayers = 4;
  table.rows = 3;
  table.columns = 5;
  table.gameMode = 4;
  table.gameType = "classic";
  table.tableState = "starting_game";
  table.players = {seatRecord("me@t", 0, "1000", 13), seatRecord("b@t", 1, "1000", 13),
                   seatRecord("c@t", 2, "1000", 13), seatRecord("d@t", 3, "1000", 13)};
  PileVector piles;
  // Pile ids 1 to 3 lie at indexes 0 to 2, which matters when a test fills a pile by index and
  // later names it by id.
  piles.piles = {pileRecord(1, {}, PILE_SHAPE_HEARTS), pileRecord(2), pileRecord(3)};
  table.pileVector = piles;
  return table;
}

// Keeps the order of the cards, so comparing the ids also checks their sequence.
std::vector<int> cardIdsOf(const std::vector<Card>& cards) {
  std::vector<int> ids;
  for (const Card& c : cards) ids.push_back(c.getCardId());
  return ids;
}
