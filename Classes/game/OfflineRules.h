// The rules of the offline table as plain functions over base values (the
// card encoding of Card.h), player ids and seat numbers, so the engine, tests
// and random playouts share one copy and reach it without timers or screens.
//
// Cards on the table are kept as the table model keeps them: a map from
// player id to card, walked in map order (ascending id), not in play order.
// A trick ends at the first card that does not follow the led suit, so all
// cards on the table share one suit but, at most, the last one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GameLib/tasks/records/TableRecords.h"

namespace offline {

constexpr int kSeats = 4;
constexpr int kCardsPerHand = 13;
constexpr int kDeckSize = kSeats * kCardsPerHand;
constexpr int kAceOfSpades = 40;

using TableCards = std::map<std::string, int>;  // player id -> base value

int suitOf(int baseValue);   // 1 clubs .. 4 spades; 0 for no card
int valueOf(int baseValue);  // 1 ace .. 13 king; 0 for no card
// Whether `a` strictly beats `b` of the same suit: an ace beats everything,
// otherwise the higher value.
bool outranks(int a, int b);
// A readable name for tests and logs: "AS", "10H", "QC".
std::string cardName(int baseValue);

// 1 to n in order (none below 1), shuffled by Fisher-Yates over the
// minimal-standard generator (48271, modulus 2^31 - 1) from `seed`.
std::vector<int> shuffledNumbers(int n, uint32_t seed);
// The deck: shuffledNumbers(52, seed).
std::vector<int> localShuffle(uint32_t seed);
// Exactly the 52 cards, each once.
bool isFullDeck(const std::vector<int>& deck);
// Seat `seat`'s thirteen cards of a deck.
std::vector<int> dealtHand(const std::vector<int>& deck, int seat);

// The seat whose hand holds the Ace of Spades; 0 when none does.
int seatHoldingAceOfSpades(const std::vector<std::vector<int>>& handsBySeat);

// The suit of the first card on the table in map order; 0 for none.
int suitOnTable(const TableCards& onTable);
// Whether `card` may be laid on the table as it is: nothing lies there yet,
// or the card is of the suit on the table.
bool followsTable(int card, const TableCards& onTable);
bool holdsSuit(const std::vector<int>& hand, int suit);
bool holdsAceOfSpades(const std::vector<int>& hand);

enum class PlayCheck {
  Accepted,
  NotInHand,
  MustFollowSuit,
};
// The legal-play cascade, for every seat alike.
PlayCheck checkPlay(const std::vector<int>& hand, int card, const TableCards& onTable,
                    bool aceOfSpadesCompleted);
// Every card of the hand that passes checkPlay, in hand order.
std::vector<int> legalPlays(const std::vector<int>& hand, const TableCards& onTable,
                            bool aceOfSpadesCompleted);

bool allOfOneSuit(const TableCards& onTable);
// The owner of the highest card of `suit` on the table; none when no card is.
std::optional<std::string> highestOfSuit(const TableCards& onTable, int suit);
// The led suit of a trick that may have ended: the suit that occurs more than
// once (checked spades, diamonds, clubs, hearts); 0 when none does.
int identifyDifferentSuit(const TableCards& onTable);
// Whether, of two or more cards, one is not of `suit`.
bool isCardOfAnyDifferentSuit(const TableCards& onTable, int suit);
// The suit of the first card in map order that is not of `suit`; 0 for none.
int firstSuitOtherThan(const TableCards& onTable, int suit);

// A trick that ended in a laad: who takes it into the hand, the led suit and
// the suit of the card that ended it (0 when there is none).
struct Laad {
  std::string takerId;
  int ledSuit = 0;
  int laadCardSuit = 0;
};
// Whether the cards on the table end in a laad. `roundStartPlayer` led the
// trick; with two cards of two suits that leader takes both.
std::optional<Laad> laadOf(const TableCards& onTable, const std::string& roundStartPlayer);

// Card-choosing helpers over one hand (base values). Aces rank high; each
// returns a base value, or -1 when the hand has no such card.
int highestCardOfAnySuit(const std::vector<int>& hand);
int highestCardOfSuit(const std::vector<int>& hand, int suit);
int lowestCardOfSuit(const std::vector<int>& hand, int suit);
// The highest card of `suit` that `value` (1 ace .. 13 king) outranks.
int highestCardOfSuitBelow(const std::vector<int>& hand, int suit, int value);
int countOfSuit(const std::vector<int>& hand, int suit);
// Of the suits the hand holds, the one with the fewest cards (the lower suit
// on a tie); 0 for an empty hand.
int suitWithFewestCards(const std::vector<int>& hand);

// The first seat from `fromSeat` on (modulo 4) that `skip` does not pass
// over; `fromSeat` itself (modulo 4) when every seat is skipped.
int nextSeatFrom(int fromSeat, const std::function<bool(int seat)>& skip);

struct SeatHand {
  std::string playerId;
  size_t cardsInHand = 0;
};
// Players whose hands became empty and who are not winners yet, in seat
// order, ranked after the existing winners. After a laad the taker (the
// player to move) is about to receive the trick and does not count.
std::vector<Winners> newWinners(const std::vector<SeatHand>& seats,
                                const std::vector<Winners>& winners, bool wasLaad,
                                const std::string& playerToMove);
// The winners a judged trick names: newWinners, but when they would leave
// nobody holding cards, the one who laid the last card (`lastPlayedId`, else
// the last of them) was the last to hold any: that one stays, and loses.
std::vector<Winners> trickWinners(const std::vector<SeatHand>& seats,
                                  const std::vector<Winners>& winners, bool wasLaad,
                                  const std::string& playerToMove, const std::string& lastPlayedId);
bool isWinner(const std::vector<Winners>& winners, const std::string& playerId);
// The first seated player who is not a winner; empty when every one is.
std::string playerNotWinner(const std::vector<SeatHand>& seats,
                            const std::vector<Winners>& winners);

}  // namespace offline
