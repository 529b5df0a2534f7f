// The autoplayer's choice of card, by a simple rule of its own (the bots play
// by their script's): lead the ace of spades while it is held, else the
// lowest card; follow with the lowest card of the suit led; laad (nothing of
// the suit) with the highest. As the bots do, it never leads a card a laad
// has just brought back to its hand while it holds another: a card nobody
// could follow would come straight back, trick after trick.
// Ace high, as tricks are judged; among equal values the suit order breaks
// the tie, so a choice repeats.
#pragma once

#include <vector>

#include "Classes/game/Card.h"

namespace host {

// The index in `hand` of the card to play on `trick` (its cards in playing
// order, empty when leading); -1 for an empty hand. `takenBack` holds the
// card ids of the laad the player took last, if it has not played since.
int chooseCard(const std::vector<Card>& hand, const std::vector<Card>& trick,
               const std::vector<int>& takenBack = {});

}  // namespace host
