/*
 * Checks table records and the table model against the limits of a real game, and cuts long texts
 * for display. A check returns an empty Verdict when it accepts and a Refusal naming field, value
 * and reason at the first breach, so callers pass the first refusal straight up. checkTableInfo
 * judges a received state on its own, while checkTable judges the model and, given the game
 * before, the step that led to it. Both run CardLedger over hands and piles, so a card shown in
 * two places is refused. Later checks rely on earlier ones, so their order matters.
 */
#include "Classes/game/TableLimits.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>

#include "Classes/game/Game.h"
#include "Classes/game/Money.h"
#include "GameLib/services/foundation/Log.h"

namespace tablelimits {
namespace {

const char* const kTag = "TABLE LIMITS";
constexpr size_t kShownValueChars = 40;

Verdict refuse(const std::string& field, const std::string& value, const std::string& reason) {
  return Refusal{field, value, reason};
}

std::string numberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string indexed(const std::string& field, size_t i) { return field + "[" + std::to_string(i) + "]"; }

std::string range(int from, int to) { return std::to_string(from) + " to " + std::to_string(to); }

// The cards a record or the model shows: each card id once, each base value
// at most once per deck. A card's place is its list and its index there,
// spelt out only for a refusal (a table is checked at every card it moves).
class CardLedger {
 public:
  explicit CardLedger(int decks = 1) : decks_(decks) { byId_.reserve(2 * kCardsInDeck); }

  // A list of cards (a hand, a pile) named `list`; at most `cap` of them.
  template <class C>
  Verdict addAll(const std::vector<C>& cards, std::string list, int64_t cap) {
    // The cap is tested before any card is entered, so an oversized list is refused without
    // walking it.
    if (static_cast<int64_t>(cards.size()) > cap)
      return refuse(list, std::to_string(cards.size()) + " cards", "more than " + std::to_string(cap));
    // The name is stored once per list and its cards' places only point to it, which avoids
    // building a string per card. The ledger must outlive those places.
    lists_.push_back(std::move(list));
    const std::string* name = &lists_.back();
    for (size_t i = 0; i < cards.size(); ++i)
      if (Verdict v = add(cards[i], Place{name, i})) return v;
    return std::nullopt;
  }
  Verdict add(const BaseCard& card, const std::string& field) {
    lists_.push_back(field);
    return add(card, Place{&lists_.back(), kNoIndex});
  }
  Verdict add(const Card& card, const std::string& field) {
    lists_.push_back(field);
    return add(card, Place{&lists_.back(), kNoIndex});
  }
  // Counts the cards that passed; a refused one is not included.
  int64_t size() const { return size_; }

 private:
  // Marks a card that was added alone, whose place is the field name without an index.
  static constexpr size_t kNoIndex = static_cast<size_t>(-1);
  struct Place {
    const std::string* list;
    size_t index;
    std::string text() const { return index == kNoIndex ? *list : indexed(*list, index); }
  };

  Verdict add(const BaseCard& card, const Place& at) {
    return add(card.suit, card.value, card.cardId, card.sentBaseValue, at);
  }
  Verdict add(const Card& card, const Place& at) {
    // A model card has no base value as sent, so its suit and value alone are checked.
    return add(card.getsuit(), card.getvalue(), card.getCardId(), std::nullopt, at);
  }
  Verdict add(int suit, int value, int cardId, const std::optional<int>& sent, const Place& at) {
    // Checked ahead of suit and value so that the refusal shows the number as it was sent.
    if (sent && (*sent < 1 || *sent > kCardsInDeck))
      return refuse(at.text() + "/cardbasevalue", std::to_string(*sent),
                    "not a card (" + range(1, kCardsInDeck) + ")");
    if (suit < 1 || suit > 4 || value < 1 || value > 13)
      return refuse(at.text(), "suit " + std::to_string(suit) + " value " + std::to_string(value),
                    "not a card (" + range(1, kCardsInDeck) + ")");
    // Card ids must differ whatever the number of decks. Testing the id before the base value
    // makes a card shown twice read as the same card, not as one copy too many.
    auto [seen, fresh] = byId_.emplace(cardId, at);
    if (!fresh) return refuse(at.text() + "/cardid", std::to_string(cardId), "the same card as " + seen->second.text());
    // The same numbering as the base values: value 1 of suit 4 is 1 + 13 * 3 = 40. The range check
    // above keeps it within 1 to 52, and so within both arrays.
    const int base = value + 13 * (suit - 1);
    // With two decks a second 40 under another id passes and a third is refused. The place of the
    // first copy is kept so that a one-deck refusal can name it.
    if (copies_[base] >= decks_)
      return refuse(at.text(), "card " + std::to_string(base),
                    decks_ == 1 ? "already at " + firstAt_[base].text()
                                : "more copies than the " + std::to_string(decks_) + " decks hold");
    if (copies_[base]++ == 0) firstAt_[base] = at;
    ++size_;
    return std::nullopt;
  }

  int decks_;
  std::deque<std::string> lists_;  // stable: places point into it
  std::unordered_map<int, Place> byId_;
  std::array<int, kCardsInDeck + 1> copies_{};
  // An entry has a null list until copies_ for the same base value is above 0, so read it only
  // after that test.
  std::array<Place, kCardsInDeck + 1> firstAt_{};
  int64_t size_ = 0;
};

std::string decksText(int decks) { return std::to_string(decks) + (decks == 1 ? " deck" : " decks"); }

// The total is passed in because it may include cards known by number alone, which a ledger cannot
// see. Two decks allow up to 104.
Verdict checkTotal(int64_t total, int decks, const std::string& field) {
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  if (total > most)
    return refuse(field, std::to_string(total) + " cards",
                  "more than the " + std::to_string(most) + " a table of " + decksText(decks) + " holds");
  return std::nullopt;
}

// A byte that continues a UTF-8 character.
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string describe(const Refusal& refusal) {
  std::string value;
  // Control characters become '?' so that a value cannot break the log line. One byte replaces one
  // byte, which lets the size comparison below tell whether the text was cut.
  for (unsigned char c : cutText(refusal.value, kShownValueChars)) value += std::iscntrl(c) ? '?' : static_cast<char>(c);
  if (refusal.value.size() > value.size()) value += "...";
  return refusal.field + " = " + value + ": " + refusal.reason;
}

void logRefusal(const std::string& record, const Refusal& refusal) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, "refused %s: %s", record.c_str(),
                                      describe(refusal).c_str());
}

// Counts characters, not bytes, and cuts where the first surplus character starts, so no
// multi-byte character is split. For "a", C3 A9, "b" and a limit of 2, the cut falls at index 3
// and keeps both bytes of the second character.
std::string cutText(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A continuation byte at the very start has no character to belong to and counts as one
    // itself.
    if (continues(static_cast<unsigned char>(text[i])) && i > 0) continue;
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

void cutShownTexts(PlayerInfoStruct& seat) { seat.name = cutText(seat.name, kNameChars); }

void cutShownLines(std::vector<std::string>& lines) {
  for (std::string& line : lines) line = cutText(line, kTextChars);
}

// Works in place on texts meant for display. Player ids and money are left whole, since a
// shortened id would no longer match and a shortened amount would be another amount.
void cutShownTexts(TableInfo& table) {
  for (PlayerInfoStruct& seat : table.players) cutShownTexts(seat);
  table.info = cutText(table.info, kTextChars);
  if (table.gameStartInfo) cutShownLines(table.gameStartInfo->messages);
  if (table.resultScreenInfo && table.resultScreenInfo->finalResults)
    for (FinalResult& row : *table.resultScreenInfo->finalResults) row.resultText = cutText(row.resultText, kTextChars);
}

// A text that cannot be read, or a number outside 1 to kMaxDecks, falls back to one deck, the
// strictest limit for the card checks.
int decksOf(const std::string& deckCountText) {
  const std::optional<money::Amount> decks = money::read(deckCountText);
  return decks && decks->value() >= 1 && decks->value() <= kMaxDecks ? static_cast<int>(decks->value()) : 1;
}

std::optional<std::string> lineValue(const std::vector<std::string>& lines, const std::string& key) {
  const std::string prefix = key + ":";
  std::optional<std::string> value;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) value = line.substr(prefix.size());
  return value;
}

int decksOf(const std::vector<std::string>& lines) { return decksOf(lineValue(lines, "Deck Count").value_or("")); }

// The ledger is new for this call, so this tests only that the card exists; repeats across calls
// go unnoticed.
Verdict checkCard(const BaseCard& card, const std::string& field) { return CardLedger().add(card, field); }

// One ledger covers the list, so repeats inside it are refused, but not repeats between two lists
// checked separately.
Verdict checkCards(const std::vector<BaseCard>& cards, const std::string& field, int decks) {
  return CardLedger(decks).addAll(cards, field, static_cast<int64_t>(kCardsInDeck) * decks);
}

Verdict checkMaxPlayers(int maxPlayers, const std::string& field) {
  if (maxPlayers < 1 || maxPlayers > kMaxPlayers)
    return refuse(field, std::to_string(maxPlayers), "outside " + range(1, kMaxPlayers));
  return std::nullopt;
}

// Seats count from 0, so a table for 4 accepts 0 to 3. maxPlayers should have passed
// checkMaxPlayers first, as the range is built from it.
Verdict checkSeatIndex(const std::string& text, int maxPlayers, const std::string& field) {
  const std::optional<money::Amount> seat = money::read(text);
  if (!seat) return refuse(field, text, "not a seat number");
  if (seat->value() < 0 || seat->value() >= maxPlayers)
    return refuse(field, text, "outside the seats " + range(0, maxPlayers - 1));
  return std::nullopt;
}

Verdict checkCardCount(int64_t count, const std::string& field) {
  if (count < 0 || count > kCardsInDeck)
    return refuse(field, std::to_string(count), "outside " + range(0, kCardsInDeck));
  return std::nullopt;
}

Verdict checkMoney(const std::string& text, const std::string& field) {
  // An empty text passes as no amount given.
  if (text.empty()) return std::nullopt;
  if (std::optional<std::string> why = money::whyNotAnAmount(text)) return refuse(field, text, *why);
  return std::nullopt;
}

Verdict checkTime(double seconds, const std::string& field) {
  if (!std::isfinite(seconds)) return refuse(field, numberText(seconds), "not a finite time");
  return std::nullopt;
}

Verdict checkWait(double start, double end, const std::string& field) {
  // Both ends must be finite before they are subtracted. A length that is not a number would fail
  // both comparisons below and so be accepted.
  if (Verdict v = checkTime(start, field)) return v;
  if (Verdict v = checkTime(end, field)) return v;
  // A start of 0 is "not known" (a table state whose turn has no time left).
  if (start == 0) return std::nullopt;
  // From 100 to 90 the length is -10, which is refused: a wait may be empty but cannot run
  // backwards.
  const double length = end - start;
  if (length < 0 || length > kMaxWaitSeconds)
    return refuse(field, numberText(length) + " s", "outside 0 to " + numberText(kMaxWaitSeconds) + " s");
  return std::nullopt;
}

Verdict checkRank(int rank, int maxPlayers, const std::string& field) {
  if (rank < 1 || rank > maxPlayers) return refuse(field, std::to_string(rank), "outside the ranks " + range(1, maxPlayers));
  return std::nullopt;
}

// Checks seats against each other by index and player, and each seat's own numbers. Cards are
// compared only within one seat here; checkTableInfo compares them across seats and piles.
Verdict checkSeats(const std::vector<PlayerInfoStruct>& seats, int maxPlayers, const std::string& field) {
  std::map<std::string, size_t> bySeat, byPlayer;
  for (size_t i = 0; i < seats.size(); ++i) {
    const PlayerInfoStruct& seat = seats[i];
    const std::string at = indexed(field, i);
    if (Verdict v = checkSeatIndex(seat.seatIndex, maxPlayers, at + "/index")) return v;
    if (!bySeat.emplace(seat.seatIndex, i).second)
      return refuse(at + "/index", seat.seatIndex, "seat taken twice in one record");
    // Several seats may have an empty player id, so only real ids have to be unique.
    if (!seat.playerId.empty() && !byPlayer.emplace(seat.playerId, i).second)
      return refuse(at + "/playerid", seat.playerId, "player seated twice in one record");
    if (Verdict v = checkCardCount(seat.cardCount, at + "/cardcount")) return v;
    if (Verdict v = checkMoney(seat.money, at + "/money")) return v;
    if (Verdict v = checkCards(seat.cards, at + "/card")) return v;
    if (seat.cards.size() > static_cast<size_t>(kCardsInDeck))
      return refuse(at + "/card", std::to_string(seat.cards.size()) + " cards", "more than a hand holds");
  }
  return std::nullopt;
}

Verdict checkTableInfo(const TableInfo& table, const std::set<std::string>& alsoSeated) {
  const int max = table.maxPlayers;
  if (Verdict v = checkMaxPlayers(max, "maxplayer")) return v;
  if (Verdict v = checkSeats(table.players, max, "player")) return v;
  std::set<std::string> seated;
  // A seat without a player puts an empty id into this set, which is why the winner and result
  // checks below test for an empty id separately.
  for (const PlayerInfoStruct& seat : table.players) seated.insert(seat.playerId);
  // Winners and result rows: a player may have left before them.
  std::set<std::string> everSeated = alsoSeated;
  everSeated.insert(seated.begin(), seated.end());
  // An empty id names nobody and passes, for instance when no player is on turn.
  auto checkSeated = [&](const std::string& playerId, const std::string& field) -> Verdict {
    if (!playerId.empty() && !seated.count(playerId)) return refuse(field, playerId, "not seated at this table");
    return std::nullopt;
  };

  // Every card the state shows, once.
  const int decks = table.gameStartInfo ? decksOf(table.gameStartInfo->messages) : 1;
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  // One ledger for the hand, the seats and the piles, so a card that lies in a pile and is still
  // in a hand is refused.
  CardLedger ledger(decks);
  int64_t total = 0;
  if (table.handCards)
    if (Verdict v = ledger.addAll(table.handCards->cards, "handcards/card", kCardsInDeck)) return v;
  for (size_t i = 0; i < table.players.size(); ++i) {
    const PlayerInfoStruct& seat = table.players[i];
    if (Verdict v = ledger.addAll(seat.cards, indexed("player", i) + "/card", kCardsInDeck)) return v;
    // A seat that lists its cards is counted by the list, otherwise by its cardCount, so the two
    // are never added together. The separate hand list above does not go into this total.
    total += seat.cards.empty() ? seat.cardCount : static_cast<int64_t>(seat.cards.size());
  }
  if (table.pileVector) {
    for (size_t i = 0; i < table.pileVector->piles.size(); ++i) {
      const std::vector<BaseCard>& cards = table.pileVector->piles[i].cards;
      if (Verdict v = ledger.addAll(cards, indexed("pile", i) + "/card", most)) return v;
      total += static_cast<int64_t>(cards.size());
    }
  }
  // The larger figure is tested because either may miss cards: the ledger lacks hands known by
  // count, and the total lacks handCards. With 13 hand cards listed and seat counts of 0, the
  // ledger's 13 decides.
  if (Verdict v = checkTotal(std::max(total, ledger.size()), decks, "cards")) return v;

  // These cards are tested one by one and kept out of the ledger, because a card laid in the trick
  // also lies in a pile and would be refused as a repeat. An entry with no card only needs a
  // seated player.
  for (const auto& [playerId, card] : table.playersCardMap) {
    const std::string at = "playerscardmap/player[" + playerId + "]";
    if (Verdict v = checkSeated(playerId, at)) return v;
    if (card)
      if (Verdict v = checkCard(*card, at + "/card")) return v;
  }
  std::set<std::string> finished;
  for (size_t i = 0; i < table.winners.size(); ++i) {
    const Winners& winner = table.winners[i];
    const std::string at = indexed("winner/player", i);
    if (winner.playerId.empty()) return refuse(at + "/playerid", "", "no player");
    // Looked up in everSeated, which includes alsoSeated, whereas the turn and round fields below
    // accept only players seated now.
    if (!everSeated.count(winner.playerId)) return refuse(at + "/playerid", winner.playerId, "not seated at this table");
    if (!finished.insert(winner.playerId).second) return refuse(at + "/playerid", winner.playerId, "finished twice");
    if (Verdict v = checkRank(winner.rank, max, at + "/rank")) return v;
  }
  if (Verdict v = checkSeated(table.playerTurn, "playerturn")) return v;
  if (Verdict v = checkSeated(table.currentTurnId, "currentturnid")) return v;
  if (Verdict v = checkSeated(table.roundStartPlayer, "roundstartplayer")) return v;
  if (Verdict v = checkSeated(table.playerIdWhoGotLaad, "laadplayer")) return v;
  if (Verdict v = checkWait(table.turnStartTime, table.turnEndTime, "timeout")) return v;
  if (Verdict v = checkMoney(table.potMoney, "pot_money")) return v;
  if (Verdict v = checkMoney(table.bootValue, "boot_value")) return v;
  if (table.resultScreenInfo) {
    const ResultScreenInfo& result = *table.resultScreenInfo;
    if (result.finalResults) {
      for (size_t i = 0; i < result.finalResults->size(); ++i) {
        const FinalResult& row = (*result.finalResults)[i];
        const std::string at = indexed("result/player", i);
        if (row.playerId.empty() || !everSeated.count(row.playerId))
          return refuse(at + "/playerid", row.playerId, "not seated at this table");
        if (Verdict v = checkRank(row.rank, max, at + "/rank")) return v;
      }
    }
    if (Verdict v = checkWait(result.nextRoundTimerStart, result.nextRoundStartTime, "newroundstarttimer")) return v;
  }
  return std::nullopt;
}

namespace {

// A card of the current trick: the trick pile's cards in the order they were
// laid, each with the player whose card it is (empty when nobody's).
struct Laid {
  std::string player;
  Card card;
};

// The pile of the current trick is laid out as one ("hearts").
const PileModel* trickPileOf(const Game& game) {
  // The first pile of this shape is used. The result is null without one, and otherwise points
  // into the game's own piles, so it must not outlive them.
  if (const std::vector<PileModel>* piles = game.getPiles())
    for (const PileModel& pile : *piles)
      if (pile.getShape() == PILE_SHAPE_HEARTS) return &pile;
  return nullptr;
}

std::vector<Laid> trickOf(const Game& game) {
  std::vector<Laid> trick;
  const PileModel* pile = trickPileOf(game);
  if (!pile) return trick;
  // The pile knows the order and this map knows the owners, but the map is sorted by player id and
  // cannot give the order. The two are joined by card id, because a base value may occur twice
  // with several decks.
  const std::map<std::string, Card> laid = game.getPlayersCardInfo();
  for (const Card& card : pile->cards()) {
    std::string player;
    for (const auto& [playerId, mine] : laid)
      if (mine.getCardId() == card.getCardId()) player = playerId;
    trick.push_back({player, card});
  }
  return trick;
}

bool hasLaid(const std::vector<Laid>& trick, const std::string& playerId) {
  return std::any_of(trick.begin(), trick.end(), [&](const Laid& l) { return l.player == playerId; });
}

// The seats still playing, in seat order: not finished, and holding cards
// or with a card in this trick (the last card of a hand is laid before its
// player finishes with the trick's end).
std::vector<std::string> stillPlaying(const Game& game, const std::vector<Laid>& trick) {
  std::vector<std::string> playing;
  for (const auto& [seat, player] : game.getSpritesInfo()) {
    if (!player || game.isPlayerPresentInwinner(player->getPlayerId())) continue;
    if (game.cardsHeldBy(*player) > 0 || hasLaid(trick, player->getPlayerId())) playing.push_back(player->getPlayerId());
  }
  return playing;
}

// Everybody still playing has laid a card, or the last card left the led
// suit: a laad ends the trick at once.
bool isComplete(const std::vector<Laid>& trick, const std::vector<std::string>& playing) {
  // Needed before the size comparison: with nobody playing, 0 >= 0 would call an empty trick
  // complete.
  if (trick.empty()) return false;
  if (trick.size() >= playing.size()) return true;
  // Comparing the last card with the first is enough, since a trick stops at its first card of
  // another suit. With four playing, clubs, clubs, hearts is complete at three cards.
  return trick.size() > 1 && trick.back().card.getsuit() != trick.front().card.getsuit();
}

std::string cardsText(size_t n) { return std::to_string(n) + (n == 1 ? " card" : " cards"); }

// The cards of each place, once, and the table's total against its decks
// and, in play, against its deal; `total` is the table's count.
Verdict checkCardsHeld(const Game& table, int64_t& total) {
  const int max = table.getMaxPlayers();
  const int decks = decksOf(table.getDeckCount());
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  CardLedger ledger(decks);
  total = 0;
  const Player* mine = table.getMyPlayer();
  bool mineCounted = false;
  for (const auto& [seat, seatedPlayer] : table.getSpritesInfo()) {
    if (!seatedPlayer) continue;
    const std::string at = "seat " + std::to_string(seat);
    if (seat < 0 || seat >= max)
      return refuse(at, seatedPlayer->getPlayerId(), "outside the seats " + range(0, max - 1));
    if (Verdict v = checkMoney(seatedPlayer->getMoney(), at + " money")) return v;
    // The local seat's cards are my player's, counted once.
    const bool local = mine && seatedPlayer->getPlayerId() == mine->getPlayerId();
    // std::exchange returns the old flag while setting it, so the first seat with the local
    // player's id is counted and a further one is skipped.
    if (local && std::exchange(mineCounted, true)) continue;
    const Player& player = local ? *mine : *seatedPlayer;
    const int64_t held = table.cardsHeldBy(player);
    if (player.getPlayerId().empty() && held != 0)
      return refuse(at + " cardcount", std::to_string(held), "a seat nobody sits at holds no cards");
    const std::vector<Card>* hand = player.getHandCards();
    // The hand is checked card by card only when its length agrees with the count held. Otherwise,
    // as for a hand known only by its size, just the number is checked.
    if (hand && held == static_cast<int64_t>(hand->size())) {
      if (Verdict v = ledger.addAll(*hand, at + " hand", kCardsInDeck)) return v;
    } else if (Verdict v = checkCardCount(held, at + " cardcount")) {
      return v;
    }
    total += held;
  }
  if (const std::vector<PileModel>* piles = table.getPiles()) {
    for (const PileModel& pile : *piles) {
      if (Verdict v = ledger.addAll(pile.cards(), "pile " + std::to_string(pile.getTag()), most)) return v;
      total += static_cast<int64_t>(pile.cards().size());
    }
  }
  // Takes the larger count, as checkTableInfo does, and hands it back to checkTable, which needs
  // it for checkStateFollows.
  total = std::max(total, ledger.size());
  if (Verdict v = checkTotal(total, decks, "cards")) return v;
  // In play every card the deal put in play is somewhere, and no other.
  const int64_t dealt = table.progress().dealt;
  // Between games the count may differ from the deal. In play, 51 cards against 52 dealt is
  // refused as "fewer".
  if (table.progress().inPlay && total != dealt)
    return refuse("cards", std::to_string(total) + " cards",
                  std::string(total < dealt ? "fewer" : "more") + " than the " + std::to_string(dealt) + " of " +
                      decksText(decks) + " in play");
  return std::nullopt;
}

// While a game is in play its players keep their seats: a seat update or a
// state that moves one to another seat (two swapped, say) is no real table's.
Verdict checkSeatsKept(const Game& before, const Game& table) {
  // Only players present both before and after are compared, so someone who left or joined is not
  // refused here.
  std::map<std::string, int> seatOf;
  for (const auto& [seat, player] : before.getSpritesInfo())
    if (player && !player->getPlayerId().empty()) seatOf.emplace(player->getPlayerId(), seat);
  for (const auto& [seat, player] : table.getSpritesInfo()) {
    if (!player || player->getPlayerId().empty()) continue;
    const auto was = seatOf.find(player->getPlayerId());
    if (was != seatOf.end() && was->second != seat)
      return refuse("seat " + std::to_string(seat), player->getPlayerId(),
                    "sat at seat " + std::to_string(was->second) + " in the game in play");
  }
  return std::nullopt;
}

// The game in play can end now: no trick is under way, and one seat is left
// playing, or a trick of it has ended (a table may end a game by its own
// limit on tricks).
bool canEnd(const Game& game) {
  // Judges the game as it stood before the result. Cards still on the trick pile mean that the
  // trick has not been gathered, so the game cannot end yet.
  const std::vector<Laid> trick = trickOf(game);
  if (!trick.empty()) return false;
  return stillPlaying(game, trick).size() <= 1 || game.progress().tricksInGame > 0;
}

// The step from `before` to `table` starts or ends a game only when the
// game can, and keeps the players of a game in play in their seats.
Verdict checkGameStep(const Game& before, const Game& table) {
  // Deals and results are counters, so a rise between the two games shows that this step dealt
  // cards or brought a result.
  const Game::Progress& was = before.progress();
  const Game::Progress& now = table.progress();
  if (now.deals > was.deals && was.inPlay) return refuse("game", "in play", "a game starts only between games");
  if (now.results > was.results) {
    // A result is accepted for a game in play or while one is still due; after that, a further
    // result has no game to belong to.
    if (!was.inPlay && !was.resultDue) return refuse("game", "not in play", "one result per game");
    if (was.inPlay && !canEnd(before))
      return refuse("game", "trick " + std::to_string(was.tricksInGame + 1),
                    "a game ends only between tricks, once one seat is left playing or a trick has ended");
  }
  // Between games players may change seats, so seats are compared only when a game was in play
  // before the step.
  if (was.inPlay && now.deals == was.deals) return checkSeatsKept(before, table);
  return std::nullopt;
}

// The step from `before` to `table` is one the trick can take.
Verdict checkTrickStep(const Game& before, const Game& table) {
  const Game::Progress& was = before.progress();
  const Game::Progress& now = table.progress();
  // A deal gathered the last game's cards: a new trick.
  if (now.deals > was.deals) return std::nullopt;
  const std::vector<Laid> trickBefore = trickOf(before);
  const std::vector<Laid> trick = trickOf(table);
  if (now.tricks > was.tricks) {
    // The finished trick is judged in `before`, because the cards have left the pile by now. Its
    // last card must therefore have arrived in an earlier step than the one that ends it.
    const std::vector<std::string> playing = stillPlaying(before, trickBefore);
    if (!isComplete(trickBefore, playing))
      return refuse("trick", cardsText(trickBefore.size()) + " of " + std::to_string(playing.size()),
                    "a trick ends only when it is complete");
    return std::nullopt;
  }
  // Compares the cards both tricks have, by id. The shorter length keeps std::equal from reading
  // past the end of `trick`; a trick that shrank is refused by the size test below.
  const bool samePrefix = std::equal(trickBefore.begin(), trickBefore.begin() + std::min(trickBefore.size(), trick.size()),
                                     trick.begin(), [](const Laid& a, const Laid& b) {
                                       return a.card.getCardId() == b.card.getCardId();
                                     });
  if (trick.size() < trickBefore.size() || !samePrefix)
    return refuse("trick", cardsText(trickBefore.size()) + " before, " + cardsText(trick.size()) + " after",
                  "the trick changed without ending");
  // Going from two cards to three is one throw; from two to four is refused even if both cards
  // would be legal.
  if (trick.size() > trickBefore.size() + 1)
    return refuse("trick", cardsText(trick.size() - trickBefore.size()) + " laid", "one card is laid at a time");
  if (trick.size() > trickBefore.size()) {
    // The owner is compared with the turn in `before`, since the new table may already have passed
    // the turn on.
    const std::string& by = trick.back().player;
    const std::string at = "trick card of " + (by.empty() ? std::string("nobody") : by);
    if (was.onTurn.empty()) return refuse(at, by, "nobody is on turn");
    if (by != was.onTurn) return refuse(at, by, "not the seat on turn (" + was.onTurn + ")");
  }
  return std::nullopt;
}

// A table state of the game `before` plays goes on from it: the same deal's
// cards, every seat that finished still finished, every player in his seat.
// A state of another game (only possible once a record of this one was
// missed) or between games is judged on its own.
Verdict checkStateFollows(const Game& before, const Game& table, int64_t total) {
  const Game::Progress& was = before.progress();
  // Applies only if both games are in play and the earlier one is marked unbroken; otherwise there
  // is nothing reliable to compare with.
  if (!was.inPlay || !was.unbroken || !table.progress().inPlay) return std::nullopt;
  if (total != was.dealt)
    return refuse("cards", std::to_string(total) + " cards",
                  std::string(total < was.dealt ? "fewer" : "more") + " than the " + std::to_string(was.dealt) +
                      " the game in play was dealt");
  // New winners may appear in the state, but none of the earlier ones may be missing.
  if (const std::vector<Winners>* winners = before.getWinners())
    for (const Winners& winner : *winners)
      if (!table.isPlayerPresentInwinner(winner.playerId))
        return refuse("winner " + winner.playerId, winner.playerId, "finished in the game in play, left out of this state");
  return checkSeatsKept(before, table);
}

// The trick, the seat on turn and the finished seats.
Verdict checkPlay(const Game& table) {
  // Checks one table without looking at an earlier one: who laid which card, in what order, and
  // whether the seat on turn can still lay.
  const std::vector<Laid> trick = trickOf(table);
  const std::vector<std::string> playing = stillPlaying(table, trick);
  for (const auto& [playerId, card] : table.getPlayersCardInfo()) {
    const std::string at = "trick card of " + playerId;
    if (!table.getPlayerForId(playerId)) return refuse(at, playerId, "not seated at this table");
    if (Verdict v = CardLedger().add(card, at)) return v;
    // Together with the "laid by nobody" test below, this makes the map of laid cards and the
    // trick pile agree in both directions.
    if (!hasLaid(trick, playerId)) return refuse(at, std::to_string(card.getCardId()), "not on the trick pile");
  }
  // A trick goes round once: each seat still playing lays one card at most.
  if (trick.size() > playing.size())
    return refuse("trick pile", cardsText(trick.size()),
                  "more than the " + std::to_string(playing.size()) + " seats still playing lay in one trick");
  for (size_t i = 0; i < trick.size(); ++i) {
    const Laid& laid = trick[i];
    if (laid.player.empty())
      return refuse(indexed("trick pile", i), std::to_string(laid.card.getCardId()), "laid by nobody");
    const std::string at = "trick card of " + laid.player;
    const auto place = std::find(playing.begin(), playing.end(), laid.player);
    if (place == playing.end()) return refuse(at, laid.player, "not a seat still playing");
    // Any seat still playing may lead, so the first card has no turn order to keep.
    if (i == 0) continue;
    // Looks at the card just before this one; earlier cards were covered in earlier passes. Clubs,
    // hearts, clubs is refused at the third card, because hearts had ended the trick.
    if (i > 1 && trick[i - 1].card.getsuit() != trick[0].card.getsuit())
      return refuse(at, laid.player, "laid after a laad ended the trick");
    // The previous player passed the `playing` test one pass earlier, so the search finds him.
    // After the last seat the turn wraps round: with A, B and C playing, A follows C.
    auto next = std::find(playing.begin(), playing.end(), trick[i - 1].player);
    next = next + 1 == playing.end() ? playing.begin() : next + 1;
    if (*next != laid.player) return refuse(at, laid.player, "out of turn (" + *next + " was next)");
  }
  const Player* mine = table.getMyPlayer();
  if (mine && !table.getPlayerForId(mine->getPlayerId()))
    return refuse("my seat", mine->getPlayerId(), "someone else sits there");
  if (const std::vector<Winners>* winners = table.getWinners()) {
    for (const Winners& winner : *winners)
      if (const Player* player = table.getPlayerForId(winner.playerId))
        if (const int64_t held = table.cardsHeldBy(*player); held != 0)
          return refuse("winner " + winner.playerId, std::to_string(held) + " cards", "finished with cards in hand");
  }
  const std::string& onTurn = table.progress().onTurn;
  // An empty id means nobody is on turn, and the tests below do not apply. The lookup comes first
  // because the last test dereferences the player it finds.
  if (!onTurn.empty()) {
    if (!table.getPlayerForId(onTurn)) return refuse("playerturn", onTurn, "not seated at this table");
    if (!table.progress().inPlay) return refuse("playerturn", onTurn, "no game in play");
    if (table.isPlayerPresentInwinner(onTurn)) return refuse("playerturn", onTurn, "has finished");
    if (hasLaid(trick, onTurn)) return refuse("playerturn", onTurn, "has laid a card in this trick");
    if (isComplete(trick, playing)) return refuse("playerturn", onTurn, "the trick is complete");
    if (table.cardsHeldBy(*table.getPlayerForId(onTurn)) == 0) return refuse("playerturn", onTurn, "holds no card");
  }
  return std::nullopt;
}

}  // namespace

// Runs the checks from the outside in: table size, game step, cards, trick step, play, then
// winners, results and the turn's time. `before` may be null, which leaves out the comparisons and
// judges the table alone.
Verdict checkTable(const Game& table, const Game* before, Step step) {
  const int max = table.getMaxPlayers();
  if (Verdict v = checkMaxPlayers(max, "maxplayer")) return v;
  // A record must be a single step from `before`, but a table state may be several throws ahead. A
  // state therefore skips the step checks and goes through checkStateFollows instead.
  const Game* stepFrom = step == Step::Record ? before : nullptr;
  if (stepFrom)
    if (Verdict v = checkGameStep(*stepFrom, table)) return v;
  int64_t total = 0;
  // Must run before checkStateFollows, because it fills in `total`.
  if (Verdict v = checkCardsHeld(table, total)) return v;
  if (stepFrom)
    if (Verdict v = checkTrickStep(*stepFrom, table)) return v;
  if (Verdict v = checkPlay(table)) return v;
  if (before && step == Step::TableState)
    if (Verdict v = checkStateFollows(*before, table, total)) return v;

  const std::set<std::string>& known = table.getKnownPlayers();
  if (const std::vector<Winners>* winners = table.getWinners()) {
    std::set<std::string> finished;
    for (const Winners& winner : *winners) {
      const std::string at = "winner " + winner.playerId;
      // Winners and result rows are looked up among the known players, not the present seats,
      // because a player may finish and then leave.
      if (!known.count(winner.playerId)) return refuse(at, winner.playerId, "never seated at this table");
      if (!finished.insert(winner.playerId).second) return refuse(at, winner.playerId, "finished twice");
      if (Verdict v = checkRank(winner.rank, max, at + " rank")) return v;
    }
  }
  if (const ResultScreenInfo* result = table.getResultStruct(); result && result->finalResults) {
    for (const FinalResult& row : *result->finalResults) {
      const std::string at = "result row of " + row.playerId;
      if (!known.count(row.playerId)) return refuse(at, row.playerId, "never seated at this table");
      if (Verdict v = checkRank(row.rank, max, at + " rank")) return v;
    }
  }
  // Without turn information there is no wait to check.
  if (const TurnReceivedInfo* turn = table.getTurnInfo())
    if (Verdict v = checkWait(turn->getStartTime(), turn->getEndTime(), "turn")) return v;
  return std::nullopt;
}

}  // namespace tablelimits
