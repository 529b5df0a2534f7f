#include "Classes/game/TableLimits.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_map>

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
    if (static_cast<int64_t>(cards.size()) > cap)
      return refuse(list, std::to_string(cards.size()) + " cards", "more than " + std::to_string(cap));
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
  int64_t size() const { return size_; }

 private:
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
    return add(card.getsuit(), card.getvalue(), card.getCardId(), std::nullopt, at);
  }
  Verdict add(int suit, int value, int cardId, const std::optional<int>& sent, const Place& at) {
    if (sent && (*sent < 1 || *sent > kCardsInDeck))
      return refuse(at.text() + "/cardbasevalue", std::to_string(*sent),
                    "not a card (" + range(1, kCardsInDeck) + ")");
    if (suit < 1 || suit > 4 || value < 1 || value > 13)
      return refuse(at.text(), "suit " + std::to_string(suit) + " value " + std::to_string(value),
                    "not a card (" + range(1, kCardsInDeck) + ")");
    auto [seen, fresh] = byId_.emplace(cardId, at);
    if (!fresh) return refuse(at.text() + "/cardid", std::to_string(cardId), "the same card as " + seen->second.text());
    const int base = value + 13 * (suit - 1);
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
  std::array<Place, kCardsInDeck + 1> firstAt_{};
  int64_t size_ = 0;
};

Verdict checkTotal(int64_t total, int decks, const std::string& field) {
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  if (total > most)
    return refuse(field, std::to_string(total) + " cards",
                  "more than the " + std::to_string(most) + " a table of " + std::to_string(decks) +
                      (decks == 1 ? " deck" : " decks") + " holds");
  return std::nullopt;
}

// A byte that continues a UTF-8 character.
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string describe(const Refusal& refusal) {
  std::string value;
  for (unsigned char c : cutText(refusal.value, kShownValueChars)) value += std::iscntrl(c) ? '?' : static_cast<char>(c);
  if (refusal.value.size() > value.size()) value += "...";
  return refusal.field + " = " + value + ": " + refusal.reason;
}

void logRefusal(const std::string& record, const Refusal& refusal) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag, "refused %s: %s", record.c_str(),
                                      describe(refusal).c_str());
}

std::string cutText(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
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

void cutShownTexts(TableInfo& table) {
  for (PlayerInfoStruct& seat : table.players) cutShownTexts(seat);
  table.info = cutText(table.info, kTextChars);
  if (table.gameStartInfo) cutShownLines(table.gameStartInfo->messages);
  if (table.resultScreenInfo && table.resultScreenInfo->finalResults)
    for (FinalResult& row : *table.resultScreenInfo->finalResults) row.resultText = cutText(row.resultText, kTextChars);
}

int decksOf(const std::string& deckCountText) {
  const std::optional<money::Amount> decks = money::read(deckCountText);
  return decks && decks->value() >= 1 && decks->value() <= kMaxDecks ? static_cast<int>(decks->value()) : 1;
}

int decksOf(const std::vector<std::string>& lines) {
  static const std::string kKey = "Deck Count:";
  std::string text;
  for (const std::string& line : lines)  // a key given again replaces the earlier value
    if (line.rfind(kKey, 0) == 0) text = line.substr(kKey.size());
  return decksOf(text);
}

Verdict checkCard(const BaseCard& card, const std::string& field) { return CardLedger().add(card, field); }

Verdict checkCards(const std::vector<BaseCard>& cards, const std::string& field, int decks) {
  return CardLedger(decks).addAll(cards, field, static_cast<int64_t>(kCardsInDeck) * decks);
}

Verdict checkMaxPlayers(int maxPlayers, const std::string& field) {
  if (maxPlayers < 1 || maxPlayers > kMaxPlayers)
    return refuse(field, std::to_string(maxPlayers), "outside " + range(1, kMaxPlayers));
  return std::nullopt;
}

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
  if (text.empty()) return std::nullopt;
  if (std::optional<std::string> why = money::whyNotAnAmount(text)) return refuse(field, text, *why);
  return std::nullopt;
}

Verdict checkTime(double seconds, const std::string& field) {
  if (!std::isfinite(seconds)) return refuse(field, numberText(seconds), "not a finite time");
  return std::nullopt;
}

Verdict checkWait(double start, double end, const std::string& field) {
  if (Verdict v = checkTime(start, field)) return v;
  if (Verdict v = checkTime(end, field)) return v;
  // A start of 0 is "not known" (a table state whose turn has no time left).
  if (start == 0) return std::nullopt;
  const double length = end - start;
  if (length < 0 || length > kMaxWaitSeconds)
    return refuse(field, numberText(length) + " s", "outside 0 to " + numberText(kMaxWaitSeconds) + " s");
  return std::nullopt;
}

Verdict checkRank(int rank, int maxPlayers, const std::string& field) {
  if (rank < 1 || rank > maxPlayers) return refuse(field, std::to_string(rank), "outside the ranks " + range(1, maxPlayers));
  return std::nullopt;
}

Verdict checkSeats(const std::vector<PlayerInfoStruct>& seats, int maxPlayers, const std::string& field) {
  std::map<std::string, size_t> bySeat, byPlayer;
  for (size_t i = 0; i < seats.size(); ++i) {
    const PlayerInfoStruct& seat = seats[i];
    const std::string at = indexed(field, i);
    if (Verdict v = checkSeatIndex(seat.seatIndex, maxPlayers, at + "/index")) return v;
    if (!bySeat.emplace(seat.seatIndex, i).second)
      return refuse(at + "/index", seat.seatIndex, "seat taken twice in one record");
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

Verdict checkTableInfo(const TableInfo& table) {
  const int max = table.maxPlayers;
  if (Verdict v = checkMaxPlayers(max, "maxplayer")) return v;
  if (Verdict v = checkSeats(table.players, max, "player")) return v;
  std::set<std::string> seated;
  for (const PlayerInfoStruct& seat : table.players) seated.insert(seat.playerId);
  auto checkSeated = [&](const std::string& playerId, const std::string& field) -> Verdict {
    if (!playerId.empty() && !seated.count(playerId)) return refuse(field, playerId, "not seated at this table");
    return std::nullopt;
  };

  // Every card the state shows, once.
  const int decks = table.gameStartInfo ? decksOf(table.gameStartInfo->messages) : 1;
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  CardLedger ledger(decks);
  int64_t total = 0;
  if (table.handCards)
    if (Verdict v = ledger.addAll(table.handCards->cards, "handcards/card", kCardsInDeck)) return v;
  for (size_t i = 0; i < table.players.size(); ++i) {
    const PlayerInfoStruct& seat = table.players[i];
    if (Verdict v = ledger.addAll(seat.cards, indexed("player", i) + "/card", kCardsInDeck)) return v;
    total += seat.cards.empty() ? seat.cardCount : static_cast<int64_t>(seat.cards.size());
  }
  if (table.pileVector) {
    for (size_t i = 0; i < table.pileVector->piles.size(); ++i) {
      const std::vector<BaseCard>& cards = table.pileVector->piles[i].cards;
      if (Verdict v = ledger.addAll(cards, indexed("pile", i) + "/card", most)) return v;
      total += static_cast<int64_t>(cards.size());
    }
  }
  if (Verdict v = checkTotal(std::max(total, ledger.size()), decks, "cards")) return v;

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
    if (Verdict v = checkSeated(winner.playerId, at + "/playerid")) return v;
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
        if (row.playerId.empty() || !seated.count(row.playerId))
          return refuse(at + "/playerid", row.playerId, "not seated at this table");
        if (Verdict v = checkRank(row.rank, max, at + "/rank")) return v;
      }
    }
    if (Verdict v = checkWait(result.nextRoundTimerStart, result.nextRoundStartTime, "newroundstarttimer")) return v;
  }
  return std::nullopt;
}

Verdict checkModel(const Game& game, const std::set<std::string>& knownPlayers, bool countPiles) {
  const int max = game.getMaxPlayers();
  if (Verdict v = checkMaxPlayers(max, "maxplayer")) return v;
  const int decks = decksOf(game.getDeckCount());
  const int64_t most = static_cast<int64_t>(kCardsInDeck) * decks;
  CardLedger ledger(decks);
  int64_t total = 0;
  const Player* mine = game.getMyPlayer();
  bool mineSeated = false;
  for (const auto& [seat, player] : game.getSpritesInfo()) {
    if (!player) continue;
    const std::string at = "seat " + std::to_string(seat);
    if (seat < 0 || seat >= max) return refuse(at, player->getPlayerId(), "outside the seats " + range(0, max - 1));
    mineSeated |= player.get() == mine;
    if (const std::vector<Card>* hand = player->getHandCards()) {
      if (Verdict v = ledger.addAll(*hand, at + " hand", kCardsInDeck)) return v;
      total += static_cast<int64_t>(hand->size());
    } else {
      if (Verdict v = checkCardCount(player->getCardCount(), at + " cardcount")) return v;
      total += player->getCardCount();
    }
    if (Verdict v = checkMoney(player->getMoney(), at + " money")) return v;
  }
  // A seat update may have put someone else into the local seat.
  if (mine && !mineSeated && mine->getHandCards())
    if (Verdict v = ledger.addAll(*mine->getHandCards(), "my hand", kCardsInDeck)) return v;
  if (const std::vector<PileModel>* piles = countPiles ? game.getPiles() : nullptr) {
    for (const PileModel& pile : *piles) {
      if (Verdict v = ledger.addAll(pile.cards(), "pile " + std::to_string(pile.getTag()), most)) return v;
      total += static_cast<int64_t>(pile.cards().size());
    }
  }
  if (Verdict v = checkTotal(std::max(total, ledger.size()), decks, "cards")) return v;

  for (const auto& [playerId, card] : game.getPlayersCardInfo()) {
    const std::string at = "trick card of " + playerId;
    if (!game.getPlayerForId(playerId)) return refuse(at, playerId, "not seated at this table");
    if (Verdict v = CardLedger().add(card, at)) return v;
  }
  if (const std::vector<Winners>* winners = game.getWinners()) {
    std::set<std::string> finished;
    for (const Winners& winner : *winners) {
      const std::string at = "winner " + winner.playerId;
      if (!knownPlayers.count(winner.playerId)) return refuse(at, winner.playerId, "never seated at this table");
      if (!finished.insert(winner.playerId).second) return refuse(at, winner.playerId, "finished twice");
      if (Verdict v = checkRank(winner.rank, max, at + " rank")) return v;
    }
  }
  if (const ResultScreenInfo* result = game.getResultStruct(); result && result->finalResults) {
    for (const FinalResult& row : *result->finalResults) {
      const std::string at = "result row of " + row.playerId;
      if (!knownPlayers.count(row.playerId)) return refuse(at, row.playerId, "never seated at this table");
      if (Verdict v = checkRank(row.rank, max, at + " rank")) return v;
    }
  }
  if (const TurnReceivedInfo* turn = game.getTurnInfo())
    if (Verdict v = checkWait(turn->getStartTime(), turn->getEndTime(), "turn")) return v;
  return std::nullopt;
}

}  // namespace tablelimits
