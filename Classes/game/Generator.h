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
// - A resumed table is the table of the step it names: a trick that waits to
//   be judged comes back with its finishers not yet among the winners.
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

  // Why the table given to the constructor was a save that could not be
  // resumed (logged as "saved table refused (REASON); a fresh game starts");
  // empty when it was resumed or was no save.
  const std::string& resumeRefusal() const { return resumeRefusal_; }

  static std::unique_ptr<TableInfo> getTableInfo();
  static std::string getGeneratorStateStringFormat(int state);
  static GeneratorState getGeneratorState(const std::string& text);

  GeneratorState getNextState() const { return m_generatorState; }
  void setNextState(GeneratorState state);
  void setNextTurn(int seat);
  int getNextTurn() const { return m_nextTurn; }
  std::string getCurrentTurnId() const { return m_currentTurnId; }
  bool wasCaseOfLaad() const { return m_wasCaseOfLaad; }
  std::string getPlayerIdWhoGotLaad() const { return m_playerIdWhoGotLaad; }
  bool hasThrownAceOfSpade() const { return m_thrownAceOfSpade; }
  // Players whose hands are empty and who are not winners yet.
  std::vector<Winners> getNewWinner() const;
  int getPlayerPos(const std::string& playerId) const;
  // The earliest time of the next step, and whether the next step waits.
  double getNextItemProcessTime() const { return m_nextItemProcessTime; }
  bool isWaitingForDeadline() const { return m_waitForDeadline != 0; }
  const std::vector<int>& getDeck() const { return m_deck; }

  void startScheduler(float dt);
  void generatorScheduler(float dt);
  // One step of the state machine.
  void generateNextData();
  // A save names the step that runs next, and the card-thrown step has no
  // name there: it takes no time and tells the hub nothing, so a save runs
  // it first, as the next tick would, and names the step after it.
  void completeStepForSave();

  // The local player's requests; true when one was taken.
  bool applyOutgoingNetworkEvent() override;

  // --- rules over the model ---
  // A card made from a base value: card id = the base value.
  static BaseCard createCardFrombaseVal(int baseValue);
  // The local player's deal (m_deck[0] to [12]), hand-card shape 1.
  CardInfo getMyHandCards() const;
  // Deals the seat's thirteen cards of m_deck to its player.
  void setBotsHandCards(int seat);
  // The suit of the first card on the table (in player-id order); 0 for none.
  int getCardSuitOnPile() const;
  // Whether the card may be laid as the table stands: nothing is on it, or
  // the card follows its suit. Only the base value is read.
  bool isAValidThrow(int baseValue, int pileId = 1, int cardId = -1) const;
  // Whether the player holds a card of the suit on the table.
  bool doesPlayerHaveHandCardOfSameSuit(const std::string& playerId) const;
  bool areCardsThrownFromSameSuit() const;
  // Whether the cards on the table end in a laad; names the taker and the
  // next mover when they do.
  bool isCaseOfLaad();
  // The led suit of the cards on the table (the suit laid more than once).
  // With two cards of two suits the leader takes them: the taker is named
  // and 0 returned; -1 when the leader has no card there.
  int identifyDifferentSuit();
  bool isCardOfAnyDifferentSuit(int suit) const;
  // Records who takes the trick and which suits the laad concerned.
  void setPlayerWhoGotLaad(const std::string& playerId, int suit);
  static bool isHavingAceOfSpade(const std::vector<Card>& hand);
  // The turn record of the player to move.
  std::unique_ptr<TurnReceivedStruct> turnGenerator() const;
  int decideStartingTurnHavingAceOfSpade() const;
  // Plays the script's card for the seat (checked, else a legal one) and
  // returns its base value; -1 when the seat has no cards.
  int removeCardFromBotHandCard(int seat);
  GeneratorState evaluateNextState();
  std::string playerIdNotWinner() const;
  bool checkIfAlreadyWinner(const std::string& playerId) const;

  // --- members the game itself never calls ---
  void setNextItemProcessTime(double utcSec) { m_nextItemProcessTime = utcSec; }
  // The next step runs at the next tick, whatever the deadline says.
  void clearWaitForDeadline() { m_waitForDeadline = 0; }
  bool isLaadSuit(int suit) const;
  // removeCardFromBotHandCard for the local player's seat.
  int removeCardFromMyHandCard() { return removeCardFromBotHandCard(0); }
  void setCurrentTurnId(const std::string& playerId) { m_currentTurnId = playerId; }
  const std::string& getTurnMessage() const { return m_turnMessage; }
  void setTurnMessage(const std::string& text) { m_turnMessage = text; }
  // Cards of each suit (1 to 4) that went to the discard pile this game.
  const std::map<int, int>& getDiscardSuitWeights() const { return m_discardSuitWeights; }
  // "EClubs" .. "ESpade" ("ENone" otherwise); "Ace" .. "King" ("Joker"
  // below 1, "Unknown" above 13).
  static std::string suitName(int suit);
  static std::string cardValueName(int value);
  // The picture of a seated player (a fresh game's or the saved one); empty
  // for another id.
  std::string getPlayerPicture(const std::string& playerId) const;
  // Adds the cards (base values) to the seat's hand.
  void addCardsToBotHand(int seat, const std::vector<int>& baseValues);
  // Card-choosing helpers over the seat's hand (OfflineRules.h); a base
  // value, or -1 when the hand has no such card.
  int highestCardOfAnySuit(int seat) const;
  int suitWithFewestCards(int seat) const;
  int numberOfCardsOfSuit(int seat, int suit) const;
  int highestCardOfSuitBelow(int seat, int suit, int value) const;
  int highestCardOfSuit(int seat, int suit) const;
  int lowestCardOfSuit(int seat, int suit) const;

  // --- the bots' script ---
  // The script's choice for the player, or none when it gave no usable card;
  // with no script loaded, or no card in 1 to 52, the hub hears of the
  // failure too.
  std::optional<int> botBrainForThrowingCard(const std::string& playerId);
  void setDataRequiredForLuaBrain();

 private:
  struct StartingTable;
  Generator(OfflineTableHub& hub, StartingTable table);
  static StartingTable startingTable(OfflineTableHub& hub, const TableInfo* saved);
  static std::string whyNotResumable(const TableInfo& saved, const std::string& localPlayerId);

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
  void noteReplacedAnswer(int answer, const std::string& playerId, int replacement);
  void reportReplacedAnswers();
  void sendHandsToScript(zorva::LuaHelper& brain);
  void setDataRequiredForLuaBrain(zorva::LuaHelper& brain);
  std::string logFilePath() const;

  OfflineTableHub& offlineHub_;
  std::string resumeRefusal_;
  std::vector<std::string> m_botNames;
  std::vector<int> m_deck;
  std::string m_currentTurnId;
  int m_nextTurn = 0;
  std::string m_playerIdWhoGotLaad;
  std::string m_laadPlayerId;
  std::map<int, bool> m_laadSuits;
  int m_laadCardSuit = 0;
  bool m_wasCaseOfLaad = false;
  bool m_thrownAceOfSpade = false;
  double m_nextItemProcessTime = 0;
  int m_waitForDeadline = 0;
  GeneratorState m_generatorState = GENERATOR_START_GAME;
  int m_totalRounds = 0;
  int m_sessionRounds = 0;
  std::string m_turnMessage;
  std::map<int, int> m_discardSuitWeights;
  std::map<std::string, std::string> m_playerPictures;
  // Script answers replaced by the engine's own choice in this game.
  int replacedAnswers_ = 0;
  // The player who laid the last card on the table; decides the loser when
  // one trick empties every remaining hand.
  std::string lastPlayedId_;
};
