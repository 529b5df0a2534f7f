/*
 * Implements the card arithmetic, dealing, trick and finishing rules as functions that share no
 * state, so a result depends on the arguments alone. Cards travel as the numbers 1 to 52, and the
 * other rules rest on suitOf and valueOf to decode them. A deal runs from localShuffle through
 * dealtHand, and checkPlay judges a throw against the table as it stands before the card is added.
 * Once a trick may have ended, laadOf names who takes it and trickWinners ranks the hands that ran
 * out.
 */
#include "Classes/game/OfflineRules.h"

#include <algorithm>
#include <array>

namespace offline {

// Multiples of 13 are the kings and would fall into the next suit without their own case: 39 gives
// 39 / 13 = 3, while 40 gives 40 / 13 + 1 = 4.
int suitOf(int b) {
  if (b <= 0) return 0;
  return b % 13 == 0 ? b / 13 : b / 13 + 1;
}

int valueOf(int b) {
  if (b <= 0) return 0;
  return b % 13 == 0 ? 13 : b % 13;
}

// Suits are not compared, so a caller that cares filters by suit first. Equal values beat each
// other in neither direction, which lets the picking loops keep the first card they met.
bool outranks(int a, int b) {
  const int va = valueOf(a);
  const int vb = valueOf(b);
  if (va == vb) return false;
  if (va == 1) return true;
  if (vb == 1) return false;
  return va > vb;
}

std::string cardName(int b) {
  static const char* const kValues[] = {"?", "A", "2", "3", "4",  "5", "6",
                                        "7", "8", "9", "10", "J", "Q", "K"};
  static const char kSuits[] = {'?', 'C', 'D', 'H', 'S'};
  if (b < 1 || b > kDeckSize) return "?";
  return std::string(kValues[valueOf(b)]) + kSuits[suitOf(b)];
}

namespace {
// The minimal-standard generator; a seed of 0 (mod m) would stay 0.
class MinStd {
 public:
  explicit MinStd(uint32_t seed) : state_(seed % kModulus) {
    if (state_ == 0) state_ = 1;
  }
  uint32_t next() {
    // The product can exceed 2^46, hence the 64-bit step. The modulus is prime, so a state that
    // starts above 0 never becomes 0.
    state_ = static_cast<uint32_t>((static_cast<uint64_t>(state_) * 48271u) % kModulus);
    return state_;
  }
  // Uniform in [0, bound) by rejecting the uneven top of the range.
  uint32_t below(uint32_t bound) {
    const uint32_t span = kModulus - 1;  // outputs are 1 .. m - 1
    // The largest multiple of `bound` within the span. For 52 it is 2147483624, so the top 22
    // values are drawn again instead of favouring the low remainders. `bound` must not be 0.
    const uint32_t limit = span - span % bound;
    uint32_t x;
    do x = next() - 1; while (x >= limit);
    return x % bound;
  }

 private:
  static constexpr uint32_t kModulus = 2147483647u;
  uint32_t state_;
};
}  // namespace

std::vector<int> shuffledNumbers(int n, uint32_t seed) {
  std::vector<int> numbers(n > 0 ? static_cast<size_t>(n) : 0);
  for (int i = 0; i < n; ++i) numbers[static_cast<size_t>(i)] = i + 1;
  MinStd random(seed);
  // Position i swaps with one from 0 to i, itself included, and is then final. The same n and seed
  // therefore give the same order.
  for (int i = n - 1; i > 0; --i)
    std::swap(numbers[static_cast<size_t>(i)], numbers[random.below(static_cast<uint32_t>(i + 1))]);
  return numbers;
}

std::vector<int> localShuffle(uint32_t seed) { return shuffledNumbers(kDeckSize, seed); }

// With 52 entries, each in range and none repeated, no card can be missing, so that needs no
// separate check.
bool isFullDeck(const std::vector<int>& deck) {
  if (deck.size() != static_cast<size_t>(kDeckSize)) return false;
  std::array<bool, kDeckSize + 1> seen{};
  for (int b : deck) {
    if (b < 1 || b > kDeckSize || seen[b]) return false;
    seen[b] = true;
  }
  return true;
}

std::vector<int> dealtHand(const std::vector<int>& deck, int seat) {
  std::vector<int> hand;
  // Seat 1 gets indexes 13 to 25. A short deck or a seat outside it yields fewer cards or none,
  // not an error.
  for (int i = kCardsPerHand * seat; i < kCardsPerHand * (seat + 1); ++i)
    if (i >= 0 && static_cast<size_t>(i) < deck.size()) hand.push_back(deck[i]);
  return hand;
}

int seatHoldingAceOfSpades(const std::vector<std::vector<int>>& handsBySeat) {
  for (size_t seat = 0; seat < handsBySeat.size(); ++seat) {
    const auto& hand = handsBySeat[seat];
    if (std::find(hand.begin(), hand.end(), kAceOfSpades) != hand.end())
      return static_cast<int>(seat);
  }
  return 0;
}

// While a trick runs its cards share one suit, so the first in map order serves as well as the one
// led.
int suitOnTable(const TableCards& onTable) {
  return onTable.empty() ? 0 : suitOf(onTable.begin()->second);
}

bool followsTable(int card, const TableCards& onTable) {
  const int led = suitOnTable(onTable);
  return led == 0 || suitOf(card) == led;
}

bool holdsSuit(const std::vector<int>& hand, int suit) {
  return std::any_of(hand.begin(), hand.end(), [&](int c) { return suitOf(c) == suit; });
}

bool holdsAceOfSpades(const std::vector<int>& hand) {
  return std::find(hand.begin(), hand.end(), kAceOfSpades) != hand.end();
}

// The order of the checks decides the result. With hand {5, 40} and a 7 on the table, 40 is
// accepted while aceOfSpadesCompleted is false; afterwards it gives MustFollowSuit, because 5 is
// of the led suit.
PlayCheck checkPlay(const std::vector<int>& hand, int card, const TableCards& onTable,
                    bool aceOfSpadesCompleted) {
  if (std::find(hand.begin(), hand.end(), card) == hand.end()) return PlayCheck::NotInHand;
  // Until it has been in a completed trick, the Ace of Spades goes anywhere.
  if (card == kAceOfSpades && !aceOfSpadesCompleted) return PlayCheck::Accepted;
  // Leading, or following the suit on the table.
  if (followsTable(card, onTable)) return PlayCheck::Accepted;
  // A player who holds the led suit must follow it.
  if (holdsSuit(hand, suitOnTable(onTable))) return PlayCheck::MustFollowSuit;
  // Otherwise any card: a laad.
  return PlayCheck::Accepted;
}

// A hand with cards yields at least one legal play: either a card of the led suit, or, lacking
// that suit, the whole hand.
std::vector<int> legalPlays(const std::vector<int>& hand, const TableCards& onTable,
                            bool aceOfSpadesCompleted) {
  std::vector<int> legal;
  legal.reserve(hand.size());
  for (int card : hand)
    if (checkPlay(hand, card, onTable, aceOfSpadesCompleted) == PlayCheck::Accepted)
      legal.push_back(card);
  return legal;
}

// True for an empty table as well.
bool allOfOneSuit(const TableCards& onTable) {
  const int suit = suitOnTable(onTable);
  return std::all_of(onTable.begin(), onTable.end(),
                     [&](const auto& entry) { return suitOf(entry.second) == suit; });
}

std::optional<std::string> highestOfSuit(const TableCards& onTable, int suit) {
  std::optional<std::string> owner;
  int best = 0;
  for (const auto& [playerId, card] : onTable) {
    if (suitOf(card) != suit) continue;
    if (!owner || outranks(card, best)) {  // strictly better replaces
      owner = playerId;
      best = card;
    }
  }
  return owner;
}

int identifyDifferentSuit(const TableCards& onTable) {
  std::array<int, 5> perSuit{};
  for (const auto& entry : onTable) ++perSuit[suitOf(entry.second)];
  // The order matters only if two suits both repeat, which cannot happen in a trick that stopped
  // at its first card of another suit.
  for (int suit : {4, 2, 1, 3})
    if (perSuit[suit] > 1) return suit;
  return 0;
}

bool isCardOfAnyDifferentSuit(const TableCards& onTable, int suit) {
  return onTable.size() >= 2 && firstSuitOtherThan(onTable, suit) != 0;
}

int firstSuitOtherThan(const TableCards& onTable, int suit) {
  for (const auto& entry : onTable)
    if (suitOf(entry.second) != suit) return suitOf(entry.second);
  return 0;
}

// Example: {a: 5, b: 9, c: 27} has suits 1, 1 and 3, so suit 1 was led, b takes the trick with 9,
// and laadCardSuit is 3.
std::optional<Laad> laadOf(const TableCards& onTable, const std::string& roundStartPlayer) {
  if (onTable.size() < 2) return std::nullopt;
  Laad laad;
  const int led = identifyDifferentSuit(onTable);
  if (led == 0) {
    // Two cards of two suits: the leader's card is the only one of its suit.
    auto leader = onTable.find(roundStartPlayer);
    // Without the leader's card nothing tells which of the two suits was led, so no laad is
    // reported.
    if (leader == onTable.end()) return std::nullopt;
    laad.takerId = roundStartPlayer;
    laad.ledSuit = suitOf(leader->second);
  } else {
    if (!isCardOfAnyDifferentSuit(onTable, led)) return std::nullopt;  // all follow
    auto taker = highestOfSuit(onTable, led);
    if (!taker) return std::nullopt;
    laad.takerId = *taker;
    laad.ledSuit = led;
  }
  laad.laadCardSuit = firstSuitOtherThan(onTable, laad.ledSuit);
  return laad;
}

namespace {
// The card of `suit` (any suit for 0) that `better` prefers, in hand order.
template <class Better>
int pickOfSuit(const std::vector<int>& hand, int suit, Better better) {
  int best = -1;
  for (int card : hand) {
    if (suitOf(card) == 0 || (suit != 0 && suitOf(card) != suit)) continue;
    if (best == -1 || better(card, best)) best = card;
  }
  return best;
}
}  // namespace

int highestCardOfAnySuit(const std::vector<int>& hand) { return pickOfSuit(hand, 0, outranks); }

// Suit 0 is turned away here because pickOfSuit would take it to mean any suit.
int highestCardOfSuit(const std::vector<int>& hand, int suit) {
  return suit == 0 ? -1 : pickOfSuit(hand, suit, outranks);
}

int lowestCardOfSuit(const std::vector<int>& hand, int suit) {
  // Swapping the arguments turns "highest" into "lowest". The ace still ranks high: {1, 5, 9}
  // gives 5.
  return suit == 0 ? -1 : pickOfSuit(hand, suit, [](int a, int b) { return outranks(b, a); });
}

int highestCardOfSuitBelow(const std::vector<int>& hand, int suit, int value) {
  if (suit == 0 || value < 1 || value > 13) return -1;
  // Builds the card to stay under: value 10 of suit 3 is 36. From {27, 30, 35} the result is 35,
  // since 27 is an ace and beats it.
  const int bound = value + 13 * (suit - 1);
  std::vector<int> below;
  for (int card : hand)
    if (suitOf(card) == suit && outranks(bound, card)) below.push_back(card);
  return highestCardOfSuit(below, suit);
}

int countOfSuit(const std::vector<int>& hand, int suit) {
  int count = 0;
  for (int card : hand) count += suit != 0 && suitOf(card) == suit;
  return count;
}

int suitWithFewestCards(const std::vector<int>& hand) {
  int fewest = 0;
  for (int suit = 1; suit <= 4; ++suit) {
    const int n = countOfSuit(hand, suit);
    // Suits the hand lacks are passed over, and the strict comparison keeps the lower suit on a
    // tie.
    if (n > 0 && (fewest == 0 || n < countOfSuit(hand, fewest))) fewest = suit;
  }
  return fewest;
}

int nextSeatFrom(int fromSeat, const std::function<bool(int)>& skip) {
  // The second modulo handles negative seats: -1 becomes 3.
  const int start = ((fromSeat % kSeats) + kSeats) % kSeats;
  int seat = start;
  while (skip && skip(seat)) {
    seat = (seat + 1) % kSeats;
    if (seat == start) break;
  }
  return seat;
}

bool isWinner(const std::vector<Winners>& winners, const std::string& playerId) {
  return std::any_of(winners.begin(), winners.end(),
                     [&](const Winners& w) { return w.playerId == playerId; });
}

std::vector<Winners> newWinners(const std::vector<SeatHand>& seats,
                                const std::vector<Winners>& winners, bool wasLaad,
                                const std::string& playerToMove) {
  std::vector<Winners> found;
  for (const SeatHand& seat : seats) {
    if (seat.cardsInHand != 0) continue;
    if (wasLaad && seat.playerId == playerToMove) continue;  // takes the trick
    if (isWinner(winners, seat.playerId)) continue;
    // Ranks continue from the existing winners: with one already listed, the next two found get 2
    // and 3.
    found.push_back(Winners{static_cast<int>(winners.size() + found.size() + 1), seat.playerId});
  }
  return found;
}

std::vector<Winners> trickWinners(const std::vector<SeatHand>& seats,
                                  const std::vector<Winners>& winners, bool wasLaad,
                                  const std::string& playerToMove, const std::string& lastPlayedId) {
  std::vector<Winners> found = newWinners(seats, winners, wasLaad, playerToMove);
  if (found.empty() || winners.size() + found.size() < seats.size()) return found;
  auto last = std::find_if(found.begin(), found.end(),
                           [&](const Winners& w) { return w.playerId == lastPlayedId; });
  found.erase(last != found.end() ? last : found.end() - 1);
  // Ranks are renumbered because the erased entry may have come first. With four seats and two
  // winners, the two found hold 3 and 4; erasing the first leaves a 4 that must become 3.
  for (size_t i = 0; i < found.size(); ++i) found[i].rank = static_cast<int>(winners.size() + i + 1);
  return found;
}

std::string playerNotWinner(const std::vector<SeatHand>& seats,
                            const std::vector<Winners>& winners) {
  for (const SeatHand& seat : seats)
    if (!isWinner(winners, seat.playerId)) return seat.playerId;
  return std::string();
}

}  // namespace offline
