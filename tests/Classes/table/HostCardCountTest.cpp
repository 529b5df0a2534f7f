// The host's count of the cards a table screen holds, which fails a run
// after any trick that leaves other than the deck's 52 on the screen: a
// hand's sprites, the other seats' counts and the piles' cards. A hand may
// hold more than a deal gives it (a laad takes a trick into it), so the
// count is of the whole deck, not of each place.
#include <gtest/gtest.h>

#include "Classes/game/OwnedRecord.h"
#include "host/TrickLog.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;

class HostCardCountTest : public TableFixture {};

TEST_F(HostCardCountTest, ATrickThatLeavesOtherThanTheDeckOnTheScreenIsAFault) {
  struct Case {
    const char* name;
    int hand;
    int seats[3];
    int onPile;
    const char* fault;  // empty: none
  } cases[] = {
      {"a deck dealt out", 13, {13, 13, 13}, 0, ""},
      {"a deck with a trick gathered into one hand", 1, {47, 2, 2}, 0, ""},
      {"51 cards: a seat one short", 13, {13, 12, 13}, 0, "after trick 1: 51 cards"},
      {"51 cards in one seat and no more", 0, {51, 0, 0}, 0, "after trick 1: 51 cards"},
      {"53 cards: one more on the pile", 13, {13, 13, 13}, 1, "after trick 1: 53 cards"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BaseCard> pile;
    for (int i = 0; i < c.onPile; ++i) pile.push_back(baseCard(900 + i, 1, 2 + i));
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", c.seats[0]),
                                       seatRecord(2, "c@x", "Cal", c.seats[1]), seatRecord(3, "d@x", "Dan", c.seats[2])});
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, pile));
    showTable(record);
    layer()->setPileSpritesWithPile(view()->getPiles());
    // A started game's hand is laid out at once, not dealt card by card.
    view()->setGameStarted();
    std::vector<Card> hand;
    for (int i = 0; i < c.hand; ++i)
      hand.emplace_back(static_cast<CardValue>(i % 13 + 1), static_cast<CardSuit>(i / 13 % 4 + 1), 100 + i);
    layer()->setCardSpriteWithCard(&hand);
    ASSERT_EQ(host::TrickLog::cardsOnScreen(*layer()), c.hand + c.seats[0] + c.seats[1] + c.seats[2] + c.onPile)
        << host::TrickLog::breakdown(*layer());

    // A trick that went to a hand ends; the next event counts.
    host::TrickLog log;
    RoundResult trick;
    trick.toHand = "b@x";
    log.onEvent(*layer(), *event(ANIMATE_WINNER_TURN, makeRecord(trick)));
    EXPECT_TRUE(log.accountingFaults().empty());
    log.onEvent(*layer(), *event(ANIMATE_PLAYER_TURN_RECEIVED));
    EXPECT_EQ(log.accountingChecks(), 1);
    if (*c.fault) {
      ASSERT_EQ(log.accountingFaults().size(), 1u);
      EXPECT_EQ(log.accountingFaults().front(), c.fault);
    } else {
      EXPECT_EQ(log.accountingFaults(), std::vector<std::string>{});
    }
  }
}

// The table is built again right after a trick's result (the server's state
// after a refusal): its first events draw the hand and the piles, and the
// count that was due waits for them, as the screen shows them before its
// first frame.
TEST_F(HostCardCountTest, ATableBuiltAgainAfterATrickIsCountedOnceItsHandIsDrawn) {
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea", 13),
                                     seatRecord(2, "c@x", "Cal", 13), seatRecord(3, "d@x", "Dan", 13)});
  record.pileVector = PileVector{};
  record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 7, 7, {}));
  showTable(record);
  layer()->setPileSpritesWithPile(view()->getPiles());
  view()->setGameStarted();

  host::TrickLog log;
  RoundResult trick;
  trick.toHand = "b@x";
  log.onEvent(*layer(), *event(ANIMATE_WINNER_TURN, makeRecord(trick)));
  // The rebuilt table's hand is not drawn yet as its redraw is applied.
  log.onEvent(*layer(), *event(ANIMATE_HAND_CARDS_REDRAW));
  log.onEvent(*layer(), *event(ANIMATE_PILE_INFORMATION_RECEIVED));
  EXPECT_EQ(log.accountingChecks(), 0);
  std::vector<Card> hand;
  for (int i = 0; i < 13; ++i) hand.emplace_back(static_cast<CardValue>(i + 1), EClubs, 100 + i);
  layer()->setCardSpriteWithCard(&hand);
  log.onEvent(*layer(), *event(ANIMATE_PLAYER_TURN_RECEIVED));
  EXPECT_EQ(log.accountingChecks(), 1);
  EXPECT_EQ(log.accountingFaults(), std::vector<std::string>{});
}

}  // namespace
