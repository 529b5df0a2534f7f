/*
 * Picks a card in one pass over the hand, measuring each candidate against the best so far and
 * returning the winner's index, or -1 if the hand is empty.
 */
#include "host/AutoPlayer.h"

#include <algorithm>

namespace host {
namespace {

int rankOf(const Card& card) {
  // The factor ten lets value outweigh suit while suit numbers differ by less than ten: an ace of
  // suit 2 ranks 142, a nine of suit 3 ranks 93.
  const int value = card.getvalue() == Ace ? 14 : card.getvalue();
  return value * 10 + card.getsuit();
}

bool isAceOfSpades(const Card& card) { return card.getsuit() == ESpade && card.getvalue() == Ace; }

}  // namespace

int chooseCard(const std::vector<Card>& hand, const std::vector<Card>& trick, const std::vector<int>& takenBack) {
  auto wasTakenBack = [&](const Card& card) {
    return std::find(takenBack.begin(), takenBack.end(), card.getCardId()) != takenBack.end();
  };
  // A lead passes over the cards just taken back while any other is held.
  const bool spareTakenBack =
      trick.empty() && std::any_of(hand.begin(), hand.end(), [&](const Card& card) { return !wasTakenBack(card); });
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(hand.size()); ++i) {
    const Card& card = hand[static_cast<size_t>(i)];
    // If every card was taken back, the flag is false and nothing is skipped, so a non-empty hand
    // still yields an index.
    if (spareTakenBack && wasTakenBack(card)) continue;
    if (chosen < 0) {
      chosen = i;
      continue;
    }
    const Card& best = hand[static_cast<size_t>(chosen)];
    bool better = false;
    if (trick.empty()) {
      // Checking `best` too keeps an ace of spades already chosen from losing to a lower card
      // later in the hand.
      better = isAceOfSpades(card) || (!isAceOfSpades(best) && rankOf(card) < rankOf(best));
    } else {
      const int led = trick.front().getsuit();
      const bool follows = card.getsuit() == led;
      const bool bestFollows = best.getsuit() == led;
      if (follows != bestFollows)
        better = follows;
      else if (follows)
        better = rankOf(card) < rankOf(best);
      else
        better = rankOf(card) > rankOf(best);
    }
    if (better) chosen = i;
  }
  return chosen;
}

}  // namespace host
