// The offline table engine: plays the game server's part at a four-seat table
// where the local player (seat 0) meets three bots. It deals, keeps the turn,
// asks the bots' script for their cards, judges every trick and announces
// each step through the hub's push handlers, with the records the server
// would send, so the table model treats it like any online table.
//
// A small state machine paced by one scheduler callback every 0.01 s; a step
// that sets a deadline lets its successor run at the first tick after it.
// Deadlines are on the hub's clock (the engine's clock). Main thread only.
//
// Why-notes:
// - The script's answers are checked against the hand and the rules; a
//   missing or illegal answer is replaced by a legal card chosen here, so a
//   faulty script can slow the bots down but never break the table.
// - A resumed table must account for all 52 cards exactly once, else a fresh
//   game starts: dealing into a half-restored table would duplicate cards.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/game/OfflineRules.h"
#include "Classes/game/OfflineTableHub.h"

namespace zorva {
class LuaHelper;
}

enum GeneratorState : int {
  GENERATOR_START_GAME = 0,
  GENERATOR_PLAYER_TURN = 1,
  GENERATOR_BOT_CARD = 2,
  GENERATOR_TURN_MISSED = 3,
  GENERATOR_CARD_THROWN_SUCCESS = 4,
  GENERATOR_ROUND_RESULT = 5,
  GENERATOR_FINAL_RESULT = 6,
  GENERATOR_RESTART = 7,
};

class Generator : public Game {
 public:
  static constexpr double kLocalTurnSec = 15.0;
  static constexpr double kBotCardShownSec = 0.4;
  static constexpr double kTurnMissedSec = 1.0;
  static constexpr double kTrickShownSec = 2.0;
  static constexpr double kFinalResultSec = 12.0;
  static constexpr float kStartDelaySec = 1.0f;
  static constexpr float kTickSec = 0.01f;

  // A fresh game at the default table.
  static std::unique_ptr<Generator> createGenerator(OfflineTableHub& hub);
  // A game from `info`: the default table, or one read back from the save
  // file (resumed when its state text names a restorable step and it holds a
  // consistent table). The caller keeps `info`.
  Generator(OfflineTableHub& hub, const TableInfo* info);
  ~Generator() override;

  static std::unique_ptr<TableInfo> getTableInfo();
  static std::string getGeneratorStateStringFormat(int state);
  static GeneratorState getGeneratorState(const std::string& text);

  GeneratorState getNextState() const { return generatorState_; }
  void setNextState(GeneratorState state);
  void setNextTurn(int seat);
  int getNextTurn() const { return nextTurn_; }
  std::string getCurrentTurnId() const { return currentTurnId_; }
  bool wasCaseOfLaad() const { return wasCaseOfLaad_; }
  std::string getPlayerIdWhoGotLaad() const { return playerIdWhoGotLaad_; }
  bool hasThrownAceOfSpade() const { return thrownAceOfSpade_; }
  // Players whose hands are empty and who are not winners yet.
  std::vector<Winners> getNewWinner() const;
  int getPlayerPos(const std::string& playerId) const;
  // The earliest time of the next step, and whether the next step waits.
  double getNextItemProcessTime() const { return nextItemProcessTime_; }
  bool isWaitingForDeadline() const { return waitForDeadline_ != 0; }
  const std::vector<int>& getDeck() const { return deck_; }

  void startScheduler(float dt);
  void generatorScheduler(float dt);
  // One step of the state machine.
  void generateNextData();

  // The local player's requests; true when one was taken.
  bool applyOutgoingNetworkEvent() override;

  // --- rules over the model ---
  int decideStartingTurnHavingAceOfSpade() const;
  // Plays the script's card for the seat (checked, else a legal one) and
  // returns its base value; -1 when the seat has no cards.
  int removeCardFromBotHandCard(int seat);
  GeneratorState evaluateNextState();
  std::string playerIdNotWinner() const;
  bool checkIfAlreadyWinner(const std::string& playerId) const;

  // --- the bots' script ---
  // The script's choice for the player, or none when it gave no usable card.
  std::optional<int> botBrainForThrowingCard(const std::string& playerId);
  void setDataRequiredForLuaBrain();

 private:
  struct StartingTable;
  Generator(OfflineTableHub& hub, StartingTable table);
  static StartingTable startingTable(OfflineTableHub& hub, const TableInfo* saved);
  static bool isResumable(const TableInfo& saved, const std::string& localPlayerId);

  OfflineTableHub& offlineHub() const { return offlineHub_; }
  double now() const;
  void waitFor(double seconds);
  zorva::LuaHelper* script() const;

  void nameGenerator();
  void shuffleCards();
  std::vector<PlayerInfoStruct> getPlayersInfo();
  std::vector<PileInfo> getPileInfo() const;
  std::vector<int> handOf(int seat) const;
  std::vector<std::vector<int>> handsBySeat() const;
  std::vector<offline::SeatHand> seatHands() const;
  offline::TableCards cardsOnTable() const;
  std::vector<Winners> winnersOrEmpty() const;
  std::unique_ptr<PileVector> playedCardRecord(int baseValue) const;
  int localFallbackCard(const std::vector<int>& hand) const;

  void startGame();
  void announceTurn();
  void playCardFor(int seat, double shownSec,
                   void (OfflineTableHub::*report)(std::unique_ptr<PileVector>));
  void playBotCard();
  void playForMissedTurn();
  void afterLocalThrow();
  void roundResult();
  void finalResult();
  void restart();
  void handleThrow(const OutgoingNetworkEvent& request);
  void refuse(int answerCode);
  bool isCaseOfLaad();
  void sendHandsToScript(zorva::LuaHelper& brain);
  void sendCardsToScript(zorva::LuaHelper& brain, const char* function,
                         const std::vector<int>& cards);
  std::string logFilePath() const;

  OfflineTableHub& offlineHub_;
  std::vector<std::string> botNames_;
  std::vector<int> deck_;
  std::string currentTurnId_;
  int nextTurn_ = 0;
  std::string playerIdWhoGotLaad_;
  std::string laadPlayerId_;
  std::map<int, bool> laadSuits_;
  int laadCardSuit_ = 0;
  bool wasCaseOfLaad_ = false;
  bool thrownAceOfSpade_ = false;
  double nextItemProcessTime_ = 0;
  int waitForDeadline_ = 0;
  GeneratorState generatorState_ = GENERATOR_START_GAME;
  int totalRounds_ = 0;
  int sessionRounds_ = 0;
  // The player who laid the last card on the table; decides the loser when
  // one trick empties every remaining hand.
  std::string lastPlayedId_;
};
