// The autoplayer's choice on fixed hands and tricks follows the rule it
// plays by (its own, not the bots'), and leads no card a laad just brought
// back while it holds another.
#include "host/AutoPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A card by value (1 ace ... 13 king) and suit (1 clubs, 2 diamonds, 3
// hearts, 4 spades); its card id is its base value.
Card card(int value, int suit) {
  return Card(static_cast<CardValue>(value), static_cast<CardSuit>(suit), value + 13 * (suit - 1));
}
int id(int value, int suit) { return value + 13 * (suit - 1); }

std::string nameOf(const Card& c) { return std::to_string(c.getvalue()) + "/" + std::to_string(c.getsuit()); }

TEST(AutoPlayerTest, TheChoiceFollowsItsOwnRuleAndNeverLeadsACardJustTakenBack) {
  constexpr int C = EClubs, D = EDiamond, H = EHeart, S = ESpade;
  struct Case {
    const char* name;
    std::vector<Card> hand;
    std::vector<Card> trick;
    int chosen;  // index in the hand
    std::vector<int> takenBack = {};
  };
  const Case cases[] = {
      {"a lead with the ace of spades held plays it", {card(2, C), card(1, S), card(3, D)}, {}, 1},
      {"a lead without it plays the lowest, ace high", {card(13, H), card(1, C), card(4, D), card(9, S)}, {}, 2},
      {"equal values go to the first suit", {card(7, S), card(7, C), card(7, D)}, {}, 1},
      {"a follow plays the lowest of the suit led", {card(1, H), card(3, H), card(2, C), card(10, H)},
       {card(9, H)}, 1},
      {"the suit led is the trick's first card's", {card(2, D), card(5, H)}, {card(9, H), card(12, D)}, 1},
      {"the ace is high in a follow too", {card(1, D), card(13, D)}, {card(5, D)}, 1},
      {"the ace of spades is no lead rule in a follow", {card(1, S), card(3, S)}, {card(12, S)}, 1},
      {"a laad plays the highest", {card(2, D), card(1, H), card(13, S), card(10, S)}, {card(4, C)}, 1},
      {"a laad breaks a tie by the last suit", {card(12, C), card(12, S), card(12, D)}, {card(4, H)}, 1},
      {"one card is that card", {card(6, D)}, {card(4, C)}, 0},
      {"no card, no choice", {}, {card(4, C)}, -1},
      // The laad it took last comes back to its hand: the lowest card, which
      // nobody could follow, is not led again while another is held.
      {"a lead passes over the cards just taken back", {card(6, C), card(9, H), card(12, D), card(8, S)}, {}, 3,
       {id(6, C), id(9, H), id(12, D)}},
      {"the ace of spades just taken back is not led either", {card(1, S), card(10, D), card(5, H)}, {}, 2,
       {id(1, S), id(5, D)}},
      {"a card kept by the same face in another deck is led", {card(6, C), card(9, H)}, {}, 0, {id(6, C) + 52}},
      {"holding only cards taken back, it leads by its rule among them", {card(6, C), card(9, H)}, {}, 0,
       {id(6, C), id(9, H)}},
      {"a follow may play a card just taken back", {card(3, H), card(10, H)}, {card(9, H)}, 0, {id(3, H)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int chosen = host::chooseCard(c.hand, c.trick, c.takenBack);
    EXPECT_EQ(chosen, c.chosen) << (chosen >= 0 ? nameOf(c.hand[static_cast<size_t>(chosen)]) : "none");
  }
}

}  // namespace
