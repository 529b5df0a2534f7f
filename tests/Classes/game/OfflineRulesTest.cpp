// The offline rules as plain functions, case by case with readable cards.
#include <gtest/gtest.h>

#include <set>

#include "Classes/game/OfflineRules.h"
#include "tests/Classes/game/GameTestSupport.h"
#include "tests/Classes/game/OfflineTestSupport.h"

namespace {

using offlinetest::card;
using offlinetest::cards;
using offline::PlayCheck;

// Ids run from 1 to 52 in blocks of thirteen, clubs, diamonds, hearts, spades, with the ace first
// in its block. KC is 13 and must still read as suit 1 with value 13, so plain division and
// remainder by thirteen would not do. AS is 1 + 3 * 13 = 40.
TEST(OfflineRules, CardEncodingAndRankOrder) {
  EXPECT_EQ(offline::suitOf(card("KC")), 1);
  EXPECT_EQ(offline::valueOf(card("KC")), 13);
  EXPECT_EQ(card("AS"), offline::kAceOfSpades);
  EXPECT_EQ(offline::cardName(40), "AS");
  EXPECT_EQ(offline::cardName(card("10H")), "10H");
  EXPECT_TRUE(offline::outranks(card("AH"), card("KH")));   // ace high
  EXPECT_TRUE(offline::outranks(card("3H"), card("2H")));
  EXPECT_FALSE(offline::outranks(card("KH"), card("AH")));
  EXPECT_FALSE(offline::outranks(card("5H"), card("5H")));  // strictly better only
}

TEST(OfflineRules, LocalShuffleIsAWholeDeckAndFollowsItsSeed) {
  std::set<std::vector<int>> decks;
  for (uint32_t seed : {0u, 1u, 2u, 3u, 99u, 2147483647u}) {
    SCOPED_TRACE(seed);
    const std::vector<int> deck = offline::localShuffle(seed);
    EXPECT_TRUE(offline::isFullDeck(deck));
    // A second call with the same seed must repeat the deck, so the shuffle may carry no state
    // from one call to the next.
    EXPECT_EQ(deck, offline::localShuffle(seed));
    decks.insert(deck);
  }
  // 0 and 2^31 - 1 are the same seed to the generator (both become 1).
  EXPECT_EQ(offline::localShuffle(0), offline::localShuffle(1));
  EXPECT_EQ(offline::localShuffle(2147483647u), offline::localShuffle(1));
  // Six seeds leave four decks: 0, 1 and 2147483647 share one, while 2, 3 and 99 have one each.
  EXPECT_EQ(decks.size(), 4u);
}

TEST(OfflineRules, WholeDeckCheck) {
  std::vector<int> deck(52);
  // Descending, 52 down to 1: the check must not depend on the order of the cards.
  for (int i = 0; i < 52; ++i) deck[i] = 52 - i;
  EXPECT_TRUE(offline::isFullDeck(deck));
  std::vector<int> duplicate = deck;
  // 51 now stands twice and 52 not at all. Count and range still hold, so only a test for repeats
  // can refuse this deck.
  duplicate[0] = duplicate[1];
  std::vector<int> outOfRange = deck;
  // 53 takes the place of 52, so the ids stay distinct and their number right; only the range is
  // broken.
  outOfRange[0] = 53;
  std::vector<int> tooShort(deck.begin(), deck.end() - 1);
  for (const auto& bad : {duplicate, outOfRange, tooShort, std::vector<int>{}})
    EXPECT_FALSE(offline::isFullDeck(bad));
}

TEST(OfflineRules, DealAndFirstLeader) {
  std::vector<int> deck(52);
  // An ascending deck makes the deal readable: seat 0 gets 1 to 13 and seat 3 starts at 3 * 13 + 1
  // = 40.
  for (int i = 0; i < 52; ++i) deck[i] = i + 1;
  EXPECT_EQ(offline::dealtHand(deck, 0), std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(offline::dealtHand(deck, 3).front(), 40);  // the Ace of Spades goes to seat 3
  std::vector<std::vector<int>> hands;
  for (int s = 0; s < 4; ++s) hands.push_back(offline::dealtHand(deck, s));
  EXPECT_EQ(offline::seatHoldingAceOfSpades(hands), 3);
  // Takes the Ace of Spades out of the hands. The answer 0 then looks just like seat 0 holding it,
  // so a caller cannot tell the two apart.
  hands[3].clear();
  EXPECT_EQ(offline::seatHoldingAceOfSpades(hands), 0);  // nobody: seat 0
}

TEST(OfflineRules, LegalPlayCascade) {
  struct Case {
    const char* name;
    std::vector<std::string> hand;
    // Keyed by player id. The map keeps its ids sorted and checkPlay takes the led suit from the
    // first of them: with a's 9D and b's 9H, diamonds are led.
    std::map<std::string, std::string> onTable;
    std::string played;
    // While this is false the Ace of Spades may be laid on a foreign suit even by a hand that
    // could follow.
    bool aceCompleted;
    PlayCheck expected;
  };
  const Case cases[] = {
      {"leading: any card", {"2H", "KC"}, {}, "KC", false, PlayCheck::Accepted},
      {"not in the hand", {"2H", "KC"}, {}, "3D", false, PlayCheck::NotInHand},
      {"follows the led suit", {"2H", "KC"}, {{"b", "9H"}}, "2H", false, PlayCheck::Accepted},
      {"must follow suit", {"2H", "KC"}, {{"b", "9H"}}, "KC", false, PlayCheck::MustFollowSuit},
      {"cannot follow: laad", {"2D", "KC"}, {{"b", "9H"}}, "KC", false, PlayCheck::Accepted},
      {"the Ace of Spades goes anywhere first", {"AS", "2H"}, {{"b", "9H"}}, "AS", false,
       PlayCheck::Accepted},
      {"once completed it follows the rules", {"AS", "2H"}, {{"b", "9H"}}, "AS", true,
       PlayCheck::MustFollowSuit},
      {"the Ace of Spades follows spades", {"AS", "2H"}, {{"b", "9S"}}, "AS", true,
       PlayCheck::Accepted},
      {"led suit is the first card in id order", {"2H", "3D"}, {{"a", "9D"}, {"b", "9H"}}, "3D",
       false, PlayCheck::Accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offline::TableCards table;
    for (const auto& [id, name] : c.onTable) table[id] = card(name);
    EXPECT_EQ(offline::checkPlay(cards(c.hand), card(c.played), table, c.aceCompleted), c.expected);
  }
  // Hearts are led and the hand has two, so KC drops out. The result keeps the order of the hand.
  EXPECT_EQ(offline::legalPlays(cards({"2H", "KC", "9H"}), {{"b", card("3H")}}, true),
            cards({"2H", "9H"}));
  // With the ace not yet completed it joins the one heart as a legal card; KC still may not be
  // laid.
  EXPECT_EQ(offline::legalPlays(cards({"2H", "KC", "AS"}), {{"b", card("3H")}}, false),
            cards({"2H", "AS"}));
}

TEST(OfflineRules, TrickJudgement) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> onTable;
    // The led suit comes from this player's card, not from the first id: in the last case a's AD
    // sorts first, yet c leads with 3H, so hearts count and b's 4H takes.
    std::string leader;
    std::optional<std::string> taker;  // a laad and who takes it
    // Suit of the card that broke suit, 1 for clubs and 2 for diamonds. The 0 in cases without a
    // laad is not compared.
    int laadCardSuit;
  };
  const Case cases[] = {
      {"one card: open", {{"a", "2H"}}, "a", std::nullopt, 0},
      {"all follow: no laad", {{"a", "2H"}, {"b", "KH"}, {"c", "5H"}}, "a", std::nullopt, 0},
      {"two cards of two suits: the leader takes", {{"a", "3C"}, {"b", "KH"}}, "b", "b", 1},
      {"third card off suit: highest led card takes", {{"a", "2H"}, {"b", "QH"}, {"c", "AC"}}, "a",
       "b", 1},
      {"ace of the led suit is highest", {{"a", "AH"}, {"b", "KH"}, {"c", "2D"}}, "b", "a", 2},
      {"the off-suit ace does not count", {{"a", "AD"}, {"b", "4H"}, {"c", "3H"}}, "c", "b", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offline::TableCards table;
    for (const auto& [id, name] : c.onTable) table[id] = card(name);
    const auto laad = offline::laadOf(table, c.leader);
    // Must be fatal on a mismatch, because the lines below read both optionals.
    ASSERT_EQ(laad.has_value(), c.taker.has_value());
    if (!laad) continue;
    EXPECT_EQ(laad->takerId, *c.taker);
    EXPECT_EQ(laad->laadCardSuit, c.laadCardSuit);
    EXPECT_EQ(laad->ledSuit, offline::suitOf(table.at(c.leader)));
  }
  offline::TableCards followed{{"a", card("2H")}, {"b", card("KH")}, {"c", card("AH")}, {"d", card("5H")}};
  EXPECT_TRUE(offline::allOfOneSuit(followed));
  EXPECT_EQ(offline::highestOfSuit(followed, 3), "c");
  // No club lies on the table, so there is no owner to name.
  EXPECT_EQ(offline::highestOfSuit(followed, 1), std::nullopt);
}

TEST(OfflineRules, NextSeatSkipsFinishedPlayers) {
  // The returned test keeps its own copy of the set, as the parameter is gone by the time
  // nextSeatFrom calls it.
  auto skipping = [](std::set<int> finished) {
    return [finished](int s) { return finished.count(s) > 0; };
  };
  // The search starts with the given seat itself, so a caller who wants the next player must pass
  // the seat after the current one.
  EXPECT_EQ(offline::nextSeatFrom(1, skipping({})), 1);
  EXPECT_EQ(offline::nextSeatFrom(4, skipping({})), 0);  // seats count modulo 4
  EXPECT_EQ(offline::nextSeatFrom(3, skipping({3, 0})), 1);
  EXPECT_EQ(offline::nextSeatFrom(2, skipping({0, 1, 2, 3})), 2);  // everyone: stays
}

TEST(OfflineRules, WinnersInOrderAndTheLoser) {
  using offline::SeatHand;
  // Each entry is an id and the number of cards still held. b3 is empty but already ranked, so it
  // must not be named a second time.
  const std::vector<SeatHand> seats{{"me", 0}, {"b1", 3}, {"b2", 0}, {"b3", 0}};
  const std::vector<Winners> earlier{{1, "b3"}};
  // Emptied hands in seat order, ranked after the earlier winners.
  EXPECT_EQ(offline::newWinners(seats, earlier, false, "b1"),
            (std::vector<Winners>{{2, "me"}, {3, "b2"}}));
  // After a laad the player to move takes the trick and has not finished.
  EXPECT_EQ(offline::newWinners(seats, earlier, true, "me"), (std::vector<Winners>{{2, "b2"}}));
  // A trick that empties every hand left: the one who laid the last card was
  // the last to hold any and stays, else the last of them in seat order.
  const std::vector<Winners> two{{1, "b3"}, {2, "b1"}};
  const std::vector<SeatHand> none{{"me", 0}, {"b1", 0}, {"b2", 0}, {"b3", 0}};
  EXPECT_EQ(offline::trickWinners(none, two, false, "b2", "me"), (std::vector<Winners>{{3, "b2"}}));
  EXPECT_EQ(offline::trickWinners(none, two, false, "b2", ""), (std::vector<Winners>{{3, "me"}}));
  // b1 still holds three cards, so the rule for a last trick does not apply and who laid last
  // makes no difference.
  EXPECT_EQ(offline::trickWinners(seats, earlier, false, "b1", "me"),
            offline::newWinners(seats, earlier, false, "b1"));
  const std::vector<Winners> three{{1, "b3"}, {2, "me"}, {3, "b2"}};
  EXPECT_EQ(offline::playerNotWinner(seats, three), "b1");
  // With all four ranked nobody is left to lose, and the answer is an empty id.
  EXPECT_EQ(offline::playerNotWinner(seats, {{1, "me"}, {2, "b1"}, {3, "b2"}, {4, "b3"}}), "");
}

TEST(OfflineRules, CardChoosingHelpers) {
  const std::vector<int> hand = cards({"3H", "AH", "KH", "5C", "2D", "QD", "9S"});
  EXPECT_EQ(offline::highestCardOfAnySuit(hand), card("AH"));  // aces rank high
  EXPECT_EQ(offline::highestCardOfAnySuit(cards({"3H", "KD", "QS"})), card("KD"));
  struct Case {
    const char* suit;
    int count, highest, lowest;
  };
  const Case bySuit[] = {{"H", 3, card("AH"), card("3H")}, {"C", 1, card("5C"), card("5C")},
                         {"D", 2, card("QD"), card("2D")}, {"S", 1, card("9S"), card("9S")}};
  for (const Case& c : bySuit) {
    SCOPED_TRACE(c.suit);
    // Any card of the suit serves to get its number: 2H is 28, which is suit 3.
    const int suit = offline::suitOf(card(std::string("2") + c.suit));
    EXPECT_EQ(offline::countOfSuit(hand, suit), c.count);
    EXPECT_EQ(offline::highestCardOfSuit(hand, suit), c.highest);
    EXPECT_EQ(offline::lowestCardOfSuit(hand, suit), c.lowest);
  }
  // Below a value: the ace outranks every card, nothing outranks a two.
  const int hearts = offline::suitOf(card("2H"));
  // The limit is a card value, and 1 means the ace as the top card, not the bottom one. So the
  // king is the best heart below it.
  EXPECT_EQ(offline::highestCardOfSuitBelow(hand, hearts, 1), card("KH"));
  EXPECT_EQ(offline::highestCardOfSuitBelow(hand, hearts, 13), card("3H"));
  EXPECT_EQ(offline::highestCardOfSuitBelow(hand, hearts, 3), -1);
  // 0 and 14 are no card values; they give -1 like a search that finds nothing.
  EXPECT_EQ(offline::highestCardOfSuitBelow(hand, hearts, 0), -1);
  EXPECT_EQ(offline::highestCardOfSuitBelow(hand, hearts, 14), -1);
  // Fewest: only suits held count; a tie goes to the lower suit.
  EXPECT_EQ(offline::suitWithFewestCards(hand), offline::suitOf(card("5C")));
  // Hearts have two cards and spades one. Clubs and diamonds have none and must not win with a
  // count of zero.
  EXPECT_EQ(offline::suitWithFewestCards(cards({"3H", "4H", "2S"})), offline::suitOf(card("2S")));
  EXPECT_EQ(offline::suitWithFewestCards({}), 0);
  // No such card.
  EXPECT_EQ(offline::highestCardOfAnySuit({}), -1);
  // -1 can never be mistaken for a card, since ids start at 1. Suit 0 does not exist either, so it
  // finds no card and counts none.
  EXPECT_EQ(offline::highestCardOfSuit(cards({"3H"}), offline::suitOf(card("2S"))), -1);
  EXPECT_EQ(offline::lowestCardOfSuit(hand, 0), -1);
  EXPECT_EQ(offline::countOfSuit(hand, 0), 0);
}

}  // namespace
