#include "host/TrickLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "Classes/game/Money.h"
#include "Classes/game/NetworkEvents.h"
#include "Classes/game/TableObjects.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"

namespace host {
namespace {

constexpr int kCardsInADeck = 52;
constexpr const char* kSentToBackground = "sent to the background after trick ";
constexpr const char* kLaadTakenBy = " laad, taken by ";
// The rebuilt table's line of how many tricks have ended.
constexpr const char* kTricksPlayed = "Tricks Played:";

// Ace high, as the tricks are judged.
int strength(const BaseCard& card) { return card.value == 1 ? 14 : card.value; }

}  // namespace

std::string cardName(int suit, int value) {
  static const char* const kSuits[] = {"clubs", "diamonds", "hearts", "spades"};
  static const char* const kFaces[] = {"ace", "jack", "queen", "king"};
  std::string face;
  if (value == 1) face = kFaces[0];
  else if (value >= 11 && value <= 13) face = kFaces[value - 10];
  else if (value >= 2 && value <= 10) face = std::to_string(value);
  else face = "card " + std::to_string(value);
  const std::string suitName = suit >= 1 && suit <= 4 ? kSuits[suit - 1] : "suit " + std::to_string(suit);
  return face + " of " + suitName;
}

void TrickLog::add(const std::string& line) {
  lines_.push_back(line);
  std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
}

void TrickLog::note(const std::string& line) { add(line); }

void TrickLog::sentToBackground() { add(kSentToBackground + std::to_string(tricks_)); }

bool TrickLog::expectResume(const std::vector<std::string>& earlier) {
  awaitingResume_ = true;
  int tricks = 0;
  int laads = 0;
  bool whole = !earlier.empty();
  for (size_t i = 0; whole && i + 1 < earlier.size(); ++i) {
    const std::string next = "trick " + std::to_string(tricks + 1) + ": ";
    if (earlier[i].rfind("trick ", 0) != 0) continue;
    if (earlier[i].rfind(next, 0) != 0) whole = false;
    ++tricks;
    if (earlier[i].find(kLaadTakenBy) != std::string::npos) ++laads;
  }
  whole = whole && earlier.back() == kSentToBackground + std::to_string(tricks);
  if (whole) {
    lines_ = earlier;
    tricks_ = tricks;
    laads_ = laads;
    // The first part counted the cards after each of its tricks.
    checks_ = tricks;
  }
  add("resumed a saved table" + (whole ? " after trick " + std::to_string(tricks) : std::string()));
  return whole;
}

void TrickLog::connectionLost() {
  if (awaitingRejoin_) return;
  awaitingRejoin_ = true;
  lostAtTrick_ = tricks_ + 1;
  add("connection lost at trick " + std::to_string(lostAtTrick_));
}

void TrickLog::rejoined(GamePlayLayer& layer) {
  MainView* view = layer.getGameViewController();
  // A game of one deck has at most 52 tricks: any other count says nothing.
  int played = -1;
  if (view)
    for (const std::string& line : view->getTableBasicInfo())
      if (line.rfind(kTricksPlayed, 0) == 0)
        if (auto n = money::parse(line.substr(std::strlen(kTricksPlayed))); n && *n >= 0 && *n <= kCardsInADeck)
          played = static_cast<int>(*n);
  std::string line = "rejoined";
  if (played >= tricks_) {
    unseen_ += played - tricks_;
    line += " at trick " + std::to_string(played + 1) + " (" + std::to_string(played - tricks_) +
            " trick(s) ended while away)";
    tricks_ = played;
  } else {
    line += "; the table did not say how many tricks ended while away";
  }
  rejoinedAtTrick_ = tricks_ + 1;
  // The trick in play as the rebuilt screen shows it: the throw pile's cards
  // in playing order, each with the seat that laid it.
  trick_.clear();
  if (const std::vector<PileModel>* piles = view ? view->getPiles() : nullptr) {
    const std::map<std::string, Card> laid = view->getPlayersCardInfo();
    for (const PileModel& pile : *piles) {
      if (pile.getTag() != GamePlayLayer::kThrowPileTag) continue;
      for (const Card& card : pile.cards()) {
        std::string player;
        for (const auto& [id, mine] : laid)
          if (mine.getCardId() == card.getCardId()) player = id;
        trick_.push_back({player, BaseCard{card.getCardId(), card.getsuit(), card.getvalue()}});
      }
    }
  }
  line += "; the trick so far: " + std::to_string(trick_.size()) + " card(s)";
  // The discard pile holds every discarded card again.
  discardedEarlier_ = 0;
  rejoinCountPending_ = true;
  handEvent_ = true;
  rejoinedEvent_ = true;
  add(line);
}

void TrickLog::count(GamePlayLayer& layer) {
  const bool afterTrick = countPending_;
  if (countPending_) ++checks_;
  if (rejoinCountPending_) rejoinCounted_ = true;
  const std::string when = afterTrick ? "after trick " + std::to_string(tricks_) : "at the rejoin";
  countPending_ = rejoinCountPending_ = false;
  // The discard pile shows the last trick only: the tricks it took before
  // are counted from their trick ends.
  const int64_t held = cardsOnScreen(layer) + discardedEarlier_;
  if (!afterTrick) add("at the rejoin the screen holds " + std::to_string(held) + " cards: " + breakdown(layer));
  if (held != kCardsInADeck) {
    faults_.push_back(when + ": " + std::to_string(held) + " cards");
    add("CARDS: the screen holds " + std::to_string(held) + " cards " + when + " (" + breakdown(layer) +
        ", discarded earlier " + std::to_string(discardedEarlier_) + ")");
  }
}

std::string TrickLog::nameOf(GamePlayLayer& layer, const std::string& playerId) {
  const Player* player = layer.getPlayerInfo(playerId);
  if (player && !player->getPlayerName().empty()) return player->getPlayerName();
  return playerId.empty() ? "(nobody)" : playerId;
}

int64_t TrickLog::cardsOnScreen(GamePlayLayer& layer) {
  MainView* view = layer.getGameViewController();
  if (!view) return -1;
  // 64-bit: a count of a seat is whatever the screen was given.
  int64_t count = static_cast<int64_t>(layer.getVectorOfCardSprite().size());
  const Player* mine = view->getMyPlayer();
  for (const auto& [seat, player] : view->getSpritesInfo()) {
    if (!player || (mine && player->getPlayerId() == mine->getPlayerId())) continue;
    count += player->getCardCount();
  }
  if (const std::vector<PileModel>* piles = view->getPiles())
    for (const PileModel& pile : *piles) count += static_cast<int64_t>(pile.cards().size());
  return count;
}

std::string TrickLog::breakdown(GamePlayLayer& layer) {
  MainView* view = layer.getGameViewController();
  if (!view) return "no table";
  std::string text = "hand " + std::to_string(layer.getVectorOfCardSprite().size());
  const Player* mine = view->getMyPlayer();
  for (const auto& [seat, player] : view->getSpritesInfo()) {
    if (!player || (mine && player->getPlayerId() == mine->getPlayerId())) continue;
    text += ", " + player->getPlayerName() + " " + std::to_string(player->getCardCount());
  }
  if (const std::vector<PileModel>* piles = view->getPiles())
    for (const PileModel& pile : *piles)
      text += ", pile " + std::to_string(pile.getTag()) + " " + std::to_string(pile.cards().size());
  return text;
}

void TrickLog::resumed(GamePlayLayer& layer) {
  discardedEarlier_ = kCardsInADeck - cardsOnScreen(layer);
  add("at the first trick end: " + breakdown(layer) + "; " + std::to_string(discardedEarlier_) +
      " cards of earlier tricks are off the screen");
}

void TrickLog::onEvent(GamePlayLayer& layer, const GameAnimation& event) {
  // The first trick end of a resumed table: its cards are all on the screen
  // then, and the hand is laid out.
  if (awaitingResume_ && event.getEvent() == ANIMATE_WINNER_TURN) {
    awaitingResume_ = false;
    resumed(layer);
  }
  // The table built again after a lost connection: its hand is laid out by
  // this event, so a count still due waits for the next one.
  const bool rebuilt = event.getEvent() == ANIMATE_HAND_CARDS_REDRAW &&
                       (awaitingRejoin_ || (dropExpected_ && dealt_ && lostAtTrick_ == 0));
  if (rebuilt) {
    connectionLost();
    awaitingRejoin_ = false;
    rejoined(layer);
  }
  // The trick before has landed by now: its sequence is the next event's wait.
  // A table built again (after a refusal, say) draws its hand and piles with
  // its first events, before it is first on screen: a count still due waits
  // until they have been applied.
  const bool redraw = event.getEvent() == ANIMATE_HAND_CARDS_REDRAW ||
                      (event.getEvent() == ANIMATE_PILE_INFORMATION_RECEIVED && event.getItem().empty());
  if (!rebuilt && !redraw && (countPending_ || rejoinCountPending_)) count(layer);
  switch (event.getEvent()) {
    case ANIMATE_GAME_START:
      // Offline the hand comes with the table; online its own event follows.
      dealt_ = true;
      trick_.clear();
      discardedEarlier_ = 0;
      handDealt_ = true;
      add("game dealt");
      break;
    case ANIMATE_HAND_CARDS:
      handDealt_ = handEvent_ = true;
      break;
    case ANIMATE_PLAYER_TURN_RECEIVED:
      ++turns_;
      break;
    case ANIMATE_PILE_UPDATE:
    case ANIMATE_TURN_MISSED:
      if (const auto* record = event.record<PileVector>()) {
        played(layer, record->playerId, record->piles);
        const Player* mine = layer.getGameViewController() ? layer.getGameViewController()->getMyPlayer() : nullptr;
        if (event.getEvent() == ANIMATE_TURN_MISSED && mine && mine->getPlayerId() == record->playerId) {
          ++myMissed_;
          takenBack_.clear();
        }
      }
      break;
    case ANIMATE_CARD_THROWN_SUCCESS:
      ++myThrows_;
      takenBack_.clear();
      if (const auto* record = event.record<PileVector>()) {
        const Player* mine = layer.getGameViewController() ? layer.getGameViewController()->getMyPlayer() : nullptr;
        played(layer, mine ? mine->getPlayerId() : record->playerId, record->piles);
      }
      break;
    case ANIMATE_WINNER_TURN:
      if (const auto* record = event.record<RoundResult>()) trickEnd(layer, *record);
      break;
    case ANIMATE_RESULT_SCENE:
      if (const auto* record = event.record<ResultScreenInfo>()) finalResult(layer, *record);
      break;
    default:
      break;
  }
}

void TrickLog::played(GamePlayLayer& layer, const std::string& playerId, const std::vector<PileInfo>& piles) {
  (void)layer;
  for (const PileInfo& pile : piles)
    for (const BaseCard& card : pile.cards) trick_.push_back({playerId, card});
}

void TrickLog::trickEnd(GamePlayLayer& layer, const RoundResult& trick) {
  ++tricks_;
  std::string line = "trick " + std::to_string(tricks_) + ": ";
  if (trick_.empty()) {
    line += "no card seen";
  } else {
    line += "leader " + nameOf(layer, trick_.front().player) + " |";
    for (size_t i = 0; i < trick_.size(); ++i) {
      line += (i ? ", " : " ") + nameOf(layer, trick_[i].player) + " " +
              cardName(trick_[i].card.suit, trick_[i].card.value);
    }
    line += " |";
  }
  if (trick.toHand.empty()) {
    line += " discard pile";
    // What the discard pile shows now leaves the screen: the trick replaces it.
    const MainView* view = layer.getGameViewController();
    if (const std::vector<PileModel>* piles = view ? view->getPiles() : nullptr)
      for (const PileModel& pile : *piles)
        if (pile.getTag() == trick.toPile) discardedEarlier_ += static_cast<int64_t>(pile.cards().size());
  } else {
    ++laads_;
    laadEnded_ = true;
    // The highest card of the led suit takes a laad.
    const BaseCard* highest = nullptr;
    for (const Play& play : trick_) {
      if (play.card.suit != trick_.front().card.suit) continue;
      if (!highest || strength(play.card) > strength(*highest)) highest = &play.card;
    }
    line += kLaadTakenBy + nameOf(layer, trick.toHand);
    if (highest) line += " (" + cardName(highest->suit, highest->value) + ")";
    const Player* mine = layer.getGameViewController() ? layer.getGameViewController()->getMyPlayer() : nullptr;
    if (mine && mine->getPlayerId() == trick.toHand) {
      takenBack_.clear();
      for (const Play& play : trick_) takenBack_.push_back(play.card.cardId);
    }
  }
  for (const Winners& winner : trick.winners)
    line += "; " + nameOf(layer, winner.playerId) + " finished, rank " + std::to_string(winner.rank);
  add(line);
  trick_.clear();
  trickEnded_ = true;
  countPending_ = true;
}

void TrickLog::finalResult(GamePlayLayer& layer, const ResultScreenInfo& result) {
  result_ = true;
  std::string line = "result:";
  if (result.finalResults) {
    std::vector<FinalResult> rows = *result.finalResults;
    std::stable_sort(rows.begin(), rows.end(), [](const FinalResult& a, const FinalResult& b) { return a.rank < b.rank; });
    for (size_t i = 0; i < rows.size(); ++i) {
      line += (i ? ", " : " ") + std::string("rank ") + std::to_string(rows[i].rank) + " " +
              nameOf(layer, rows[i].playerId) + " " + (rows[i].wonMoney >= 0 ? "+" : "") +
              std::to_string(rows[i].wonMoney);
    }
  } else {
    line += " no rows";
  }
  add(line);
}

}  // namespace host
