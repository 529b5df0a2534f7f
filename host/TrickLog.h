// The host's record of a game as the table screen showed it: one line per
// trick from the events the table layer applied (who led, each seat's card
// in order, where the trick went, who finished), the final ranks and money,
// and after every trick a count of the 52 cards in what the screen holds
// (the discard pile shows only the last trick it took: what it showed
// before is counted as each trick end replaces it).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameLib/tasks/records/TableRecords.h"

class GameAnimation;
class GamePlayLayer;

namespace host {

// "10 of clubs", "ace of spades"; base values 1-52, clubs first, ace low.
std::string cardName(int suit, int value);

class TrickLog {
 public:
  // Every event the table layer is about to apply.
  void onEvent(GamePlayLayer& layer, const GameAnimation& event);
  // A line of its own (a gap), printed and kept in order.
  void note(const std::string& line);
  // The connection was lost in the middle of the game (trick tricks() + 1).
  // The table the rejoin builds again shows the trick in play and says how
  // many tricks were played meanwhile: the log goes on from there, and the
  // next event counts the 52 cards on the rebuilt screen.
  void connectionLost();
  // A drop is planned: a table built again after the deal is its rejoin even
  // when the loss was too short to be seen.
  void expectDrop() { dropExpected_ = true; }
  bool awaitingRejoin() const { return awaitingRejoin_; }
  // True once, when the rebuilt table's first event has been applied.
  bool takeRejoined() { return std::exchange(rejoinedEvent_, false); }
  int lostAtTrick() const { return lostAtTrick_; }
  int rejoinedAtTrick() const { return rejoinedAtTrick_; }
  // Tricks that ended while the connection was lost (not seen, not counted).
  int unseenTricks() const { return unseen_; }
  int tricksSeen() const { return tricks_ - unseen_; }
  // The count on the rebuilt screen was made.
  bool rejoinCounted() const { return rejoinCounted_; }
  // The app goes to the background after the tricks so far: the log's last
  // line, which a resumed run goes on from.
  void sentToBackground();
  // The table was resumed from its save: at its first trick end the cards
  // the screen does not hold are taken as the tricks discarded before the
  // save (the engine resumes only a save that holds all 52 once). `earlier`
  // is the trick log found where this one goes: when it is the record of a
  // game sent to the background (tricks 1 to N in order, then that line),
  // the log goes on from it, its tricks and laads numbered on; true then.
  bool expectResume(const std::vector<std::string>& earlier);

  const std::vector<std::string>& lines() const { return lines_; }
  int tricks() const { return tricks_; }
  int laads() const { return laads_; }
  // Turn events applied so far.
  int turns() const { return turns_; }
  // The local player's cards: thrown (accepted) and played at a missed turn.
  int myThrows() const { return myThrows_; }
  int myMissedTurns() const { return myMissed_; }
  bool resultShown() const { return result_; }
  // The cards of the laad the local player took last, until it plays again
  // (their card ids; empty when it has played since, or took none).
  const std::vector<int>& myCardsTakenBack() const { return takenBack_; }
  // Tricks after which the screen held other than 52 cards, with the count.
  const std::vector<std::string>& accountingFaults() const { return faults_; }
  // Counts made (one per trick, once the trick's own sequence had run).
  int accountingChecks() const { return checks_; }
  // True once for each trick end and laad, when its event has been applied.
  bool takeTrickEnded() { return std::exchange(trickEnded_, false); }
  bool takeLaad() { return std::exchange(laadEnded_, false); }
  bool takeHandDealt() { return std::exchange(handDealt_, false); }
  // True once for each hand event (the autoplayer waits for the deal).
  bool handWasDealt() { return std::exchange(handEvent_, false); }

  // Cards the screen holds: the local hand's sprites, the other seats' card
  // counts and every pile model's cards.
  static int64_t cardsOnScreen(GamePlayLayer& layer);
  // The same, place by place.
  static std::string breakdown(GamePlayLayer& layer);

 private:
  struct Play {
    std::string player;
    BaseCard card;
  };
  void add(const std::string& line);
  void resumed(GamePlayLayer& layer);
  void rejoined(GamePlayLayer& layer);
  void count(GamePlayLayer& layer);
  void played(GamePlayLayer& layer, const std::string& playerId, const std::vector<PileInfo>& piles);
  void trickEnd(GamePlayLayer& layer, const RoundResult& trick);
  void finalResult(GamePlayLayer& layer, const ResultScreenInfo& result);
  static std::string nameOf(GamePlayLayer& layer, const std::string& playerId);

  std::vector<std::string> lines_;
  std::vector<std::string> faults_;
  std::vector<Play> trick_;
  std::vector<int> takenBack_;
  int tricks_ = 0;
  int laads_ = 0;
  int turns_ = 0;
  int myThrows_ = 0;
  int myMissed_ = 0;
  int checks_ = 0;
  bool awaitingResume_ = false;
  int64_t discardedEarlier_ = 0;
  bool countPending_ = false;
  bool trickEnded_ = false;
  bool laadEnded_ = false;
  bool handDealt_ = false;
  bool handEvent_ = false;
  bool result_ = false;
  bool dropExpected_ = false;
  bool dealt_ = false;
  bool awaitingRejoin_ = false;
  bool rejoinedEvent_ = false;
  bool rejoinCountPending_ = false;
  bool rejoinCounted_ = false;
  int lostAtTrick_ = 0;
  int rejoinedAtTrick_ = 0;
  int unseen_ = 0;
};

}  // namespace host
