// One table's model: seats, piles, the local hand, the turn, the winners, the
// table's key/value information and its chat.
//
// After construction the model changes only through its two queues. Incoming
// events (server answers and pushes) are applied at once and emit animation
// events for the table screen; outgoing requests leave one at a time. While a
// request is in flight only that request's answer is applied: pushes wait
// behind it and are applied, in order, right after it. Main thread only.
//
// The model holds copies of everything: the records it is built from and the
// records of applied events stay with their owners, and an event's record is
// freed with the event unless it is handed on with an animation event.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/game/Card.h"
#include "Classes/game/GameHub.h"
#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/NetworkEvents.h"
#include "Classes/game/TableLimits.h"
#include "Classes/game/TableObjects.h"
#include "GameLib/tasks/records/TableRecords.h"

enum GameState : int {
  GAMESTATE_TABLECREATED = 0,
  GAMESTATE_ANIMATION = 1,
  GAMESTATE_WAITING_GAME_START = 4,
  GAMESTATE_DEALING_CARDS = 5,
  GAMESTATE_SENDING_INITIAL_CARDS = 6,
  GAMESTATE_GAME_STARTED = 7,
  GAMESTATE_THROW_CARD = 10,
  GAMESTATE_CARD_THROWN = 12,
  GAMESTATE_OTHER_PLAYER_TURN = 13,
  GAMESTATE_DECLARE = 14,
  GAMESTATE_DECLARED = 15,
  GAMESTATE_RESULT = 16,
  GAMESTATE_RESET = 17,
};

// Shared by the table session that owns it; the view controller that shows
// it holds a weak handle.
class Game : public std::enable_shared_from_this<Game> {
 public:
  using Seats = std::map<int, std::shared_ptr<Player>>;

  // Builds the model from a table record; the caller keeps the record.
  Game(GameHub& hub, const TableInfo& record);
  // Whether the table a record describes holds as a whole (TableLimits.h's
  // checkTable), judged on a model built from it that reports nowhere; a
  // result or winner may name `knownPlayers` too. With `open`, the model of
  // the table open now: a state of the game it plays must go on from it.
  // None when it holds.
  static tablelimits::Verdict checkTableState(GameHub& hub, const TableInfo& record,
                                              const std::set<std::string>& knownPlayers,
                                              const Game* open = nullptr);
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // --- incoming events ---
  // A push: appended behind everything queued.
  void addOnIncomingNetworkEvent(std::unique_ptr<IncomingNetworkEvent> event);
  // An answer to the model's own request: put in front, so that it is never
  // stuck behind the pushes that wait for it.
  void insertOnIncomingNetworkEvent(std::unique_ptr<IncomingNetworkEvent> event);
  // Applies queued events; true when at least one was applied. An event
  // whose record the table cannot hold (TableLimits.h) is not applied: it is
  // logged, an answer still settles its request, and the hub is asked for
  // the table's state again.
  virtual bool applyIncomingNetworkEvent();
  // Whether the front event answers the request in flight.
  bool responseReceived() const;
  // The two incoming codes that answer a request kind; none for other kinds.
  static std::optional<std::pair<int, int>> answerCodesFor(int requestKind);

  // --- outgoing requests ---
  void cardThrowFromHandcard(int cardId, int baseValue, int pileId);
  void cardPickFromPile(int first, int second, int third);
  void sendGetPlayerInfo(const std::string& playerId);
  void leaveTable();
  // Lets the front request out when none is in flight; true when one left.
  virtual bool applyOutgoingNetworkEvent();
  // The connection closed: queued requests are discarded; the request in
  // flight stays pending. Records may have been missed from here on, so a
  // table state is no longer known to be one of the game in play.
  void clearOutgoingNetworkEventsOnNetworkDisconnect();
  int getPendingRequest() const { return pendingRequest_; }
  size_t incomingQueueLength() const { return incoming_.size(); }
  size_t outgoingQueueLength() const { return outgoing_.size(); }

  // --- state ---
  static int getTableStateFromString(const std::string& state, bool declared);
  int getGameState() const { return gameState_; }
  std::string getStateOfGame();

  // --- seats ---
  void createAndAddPlayerInGameWithInfo(const PlayerInfoStruct* record);
  Player* getPlayerForId(const std::string& playerId) const;
  const Seats& getSpritesInfo() const { return seats_; }
  Player* getMyPlayer() const { return myPlayer_.get(); }
  int getMaxPlayers() const { return maxPlayers_; }
  // Every player id that has sat at this table since the model was built.
  const std::set<std::string>& getKnownPlayers() const { return knownPlayers_; }
  // Players who sat at this table before this model was built from its
  // state (a result may still name them).
  void addKnownPlayers(const std::set<std::string>& playerIds) { knownPlayers_.insert(playerIds.begin(), playerIds.end()); }
  // The cards a seat holds: its hand when it has one, else its count. The
  // local seat is my player's, whose count stands for the hand of a new deal
  // until that hand arrives.
  int64_t cardsHeldBy(const Player& seated) const;

  // Where the game stands, as the applied events have moved it: the whole-
  // table check compares these before and after a record.
  struct Progress {
    int deals = 0;         // game starts applied
    int results = 0;       // final results applied
    int tricks = 0;        // trick results applied
    int tricksInGame = 0;  // of them, in the game in play (1 for a state that shows some ended)
    bool inPlay = false;   // a game is dealt and has not had its result
    // The game a table state showed is over by the rules (one seat still
    // holds cards) and its result has not come yet.
    bool resultDue = false;
    // The cards the game in play holds: its decks' less what its deal left
    // over (the cards that do not share out evenly among the seats dealt to).
    int64_t dealt = 0;
    std::string onTurn;        // whose turn was given and who has not laid a card since
    bool handAwaited = false;  // a game start came and the local hand of its deal not yet
    bool handDealt = false;    // between games, the local hand of the next deal came before its start
    // Every record of the game in play has been applied since its deal (or
    // since the state this model was built from): none was refused and the
    // connection did not close. Only then is a table state known to be one
    // of this game.
    bool unbroken = true;
  };
  const Progress& progress() const { return progress_; }
  bool isPlayerPresentInwinner(const std::string& playerId) const;
  // Null until somebody has finished.
  const std::vector<Winners>* getWinners() const { return winners_ ? &*winners_ : nullptr; }
  // The card each player has laid in the current trick (copies of pile cards).
  std::map<std::string, Card> getPlayersCardInfo() const { return playersCardInfo_; }
  const ResultScreenInfo* getResultStruct() const { return result_ ? &*result_ : nullptr; }
  const TurnReceivedInfo* getTurnInfo() const { return turnInfo_.get(); }
  // Null when the table has no piles.
  const std::vector<PileModel>* getPiles() const { return piles_ ? &*piles_ : nullptr; }
  CardShape getHandCardsShape() const { return handCardsShape_; }
  void setHandCardsShape(CardShape shape) { handCardsShape_ = shape; }

  // --- table information ---
  void setTableBasicInfo(const std::vector<std::string>& lines);
  std::vector<std::string> getTableBasicInfo() const { return tableBasicInfo_; }
  std::unordered_map<std::string, std::string> getKeyValueMap() const { return keyValueMap_; }
  std::string getBootValue() const { return valueFor("Boot Value"); }
  std::string getDeckCount() const { return valueFor("Deck Count"); }
  std::string getCheatAmount() const { return valueFor("Cheat Amount"); }
  std::string getPotBalance() const { return valueFor("Pot Balance"); }
  std::vector<std::string> getWinnigMsgs() const { return winningMessages_; }

  // The table information comes only from the server's lines: these two
  // change nothing.
  void setBootValue(const std::string&) {}
  void setPotBalance(const std::string&) {}

  // Plain getters and setters; a setter changes its field and nothing else.
  std::string getTableId() const { return tableId_; }
  void setTableId(const std::string& v) { tableId_ = v; }
  int getGameMode() const { return gameMode_; }
  void setGameMode(int v) { gameMode_ = v; }
  std::string getGameType() const { return gameType_; }
  void setGameType(const std::string& v) { gameType_ = v; }
  std::string getTableType() const { return tableType_; }
  void setTableType(const std::string& v) { tableType_ = v; }
  std::string getTableAdmin() const { return tableAdmin_; }
  void setTableAdmin(const std::string& v) { tableAdmin_ = v; }
  std::string getCurrentPlayerId() const { return currentPlayerId_; }
  void setCurrentPlayerId(const std::string& v) { currentPlayerId_ = v; }
  std::string getRoundStartPlayer() const { return roundStartPlayer_; }
  void setRoundStartPlayer(const std::string& playerId) { roundStartPlayer_ = playerId; }
  std::string getInfoAboutTable() const { return infoAboutTable_; }
  void setInfoAboutTable(const std::string& v) { infoAboutTable_ = v; }
  bool getDealer() const { return dealer_ != 0; }
  void setDealer(int v) { dealer_ = v; }
  void setMaxPlayers(int v) { maxPlayers_ = v; }
  int getRows() const { return rows_; }
  void setRows(int v) { rows_ = v; }
  int getColumns() const { return columns_; }
  void setColumns(int v) { columns_ = v; }
  int getTimerRows() const { return timerRows_; }
  void setTimerRows(int v) { timerRows_ = v; }
  int getTimerColumns() const { return timerColumns_; }
  void setTimerColumns(int v) { timerColumns_ = v; }
  std::string getPrivatechatButton() const { return privateChat_; }
  void setPrivatechatButton(const std::string& v) { privateChat_ = v; }
  std::string getPublicchatButton() const { return publicChat_; }
  void setPublicchatButton(const std::string& v) { publicChat_ = v; }
  bool replaceWithBotEnabled() const { return replaceWithBot_; }
  void setReplaceWithBot(bool v) { replaceWithBot_ = v; }
  bool isStandUpPressed() const { return standUpPressed_; }
  void setStandUpPressed(bool v) { standUpPressed_ = v; }
  bool isCheatButtonEnable() const { return showCheatButton_; }
  void setCheatButtonPressed(bool v) { showCheatButton_ = v; }
  bool isUserPlayingOffline() const { return playingOffline_; }
  void setUserPlayingOffline(bool v) { playingOffline_ = v; }

  // Members the table offers and nothing calls: leaving reports 0, the hand
  // keeps its order, and the comparator orders nothing.
  int iLeaveTheTable() { return 0; }
  int playerLeaveTableAtIndex(int) { return 0; }
  void sorthandCards() {}
  static bool mySortFunction(const Card*, const Card*) { return false; }
  // Replaces the cards laid in the current trick.
  void setPlayersCardInfoMap(std::map<std::string, Card> cards) { playersCardInfo_ = std::move(cards); }
  // The seats without the one (or ones) of `playerId`; my player is kept.
  void removePlayerAndUpdatePlayersInfo(const std::string& playerId);
  // Each record's cards leave every pile with the record's tag (by card id).
  void removeFromPile(const std::vector<PileInfo>& pileRecords);

  // --- table chat ---
  // A chat message from `senderAddress` (a full address); false when it is
  // neither from this table nor from a seated player and so is not shown.
  bool handleMessageReceived(const std::string& senderAddress, const std::string& text);
  void addMessageToTableChatVector(GameMsgStruct entry);
  const std::vector<GameMsgStruct>& getTableChatVector() const { return tableChat_; }

 protected:
  // For a subclass that fills the model itself.
  explicit Game(GameHub& hub);

  // The front request, taken off the queue and marked as in flight; none
  // while the queue is empty or a request is in flight.
  std::optional<OutgoingNetworkEvent> takeNextRequest();

  // Emits one animation event; the record (possibly none) goes with it.
  void addGameAnimationEvent(GameAnimationEvent event, OwnedRecord item);

  GameHub& hub_;
  bool replaceWithBot_ = false;
  bool standUpPressed_ = false;
  bool showCheatButton_ = false;
  bool playingOffline_ = false;
  int maxPlayers_ = 0;
  int dealer_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  int gameMode_ = 0;
  int timerRows_ = 0;
  int timerColumns_ = 0;
  std::string gameType_;
  std::string tableAdmin_;
  std::string currentPlayerId_;
  std::string tableId_;
  std::string privateChat_;
  std::string publicChat_;
  std::string roundStartPlayer_;
  std::string tableType_;
  std::string infoAboutTable_;
  std::string stateName_;
  std::optional<std::vector<Winners>> winners_;
  std::optional<std::vector<PileModel>> piles_;
  std::deque<std::unique_ptr<IncomingNetworkEvent>> incoming_;
  std::deque<OutgoingNetworkEvent> outgoing_;
  std::vector<GameMsgStruct> tableChat_;
  std::vector<std::string> tableBasicInfo_;
  std::vector<std::string> winningMessages_;
  std::map<std::string, Card> playersCardInfo_;
  // A seat update may put a new player into the local user's seat while
  // my player keeps the earlier one, hence shared ownership.
  Seats seats_;
  std::unordered_map<std::string, std::string> keyValueMap_;
  std::optional<ResultScreenInfo> result_;
  CardShape handCardsShape_ = CARD_SHAPE_LINEAR;
  std::shared_ptr<Player> myPlayer_;
  std::set<std::string> knownPlayers_;
  int pendingRequest_ = 0;
  std::unique_ptr<TurnReceivedInfo> turnInfo_;
  int gameState_ = GAMESTATE_TABLECREATED;
  Progress progress_;
  bool trial_ = false;

 private:
  // A copy of the model's state (no queues) that reports to `hub`; a trial
  // copy applies events without checking them.
  Game(GameHub& hub, const Game& other);
  void applyEvent(IncomingNetworkEvent& event);
  // Cuts the record's shown texts, then checks it against the table's
  // limits and, for a record that moves cards or seats, the model it would
  // leave behind. None when it may be applied.
  tablelimits::Verdict checkIncoming(IncomingNetworkEvent& event);
  tablelimits::Verdict checkRecord(IncomingNetworkEvent& event) const;
  tablelimits::Verdict checkAfterApplying(IncomingNetworkEvent& event) const;
  tablelimits::Verdict checkPileTags(const std::vector<PileInfo>& records, const std::string& field) const;
  tablelimits::Verdict checkSeated(const std::string& playerId, const std::string& field) const;
  tablelimits::Verdict checkCheatVerdict(const CheaterClaimedInfo& claim) const;
  int seatLimit() const;
  int decks() const { return tablelimits::decksOf(getDeckCount()); }
  void queueRequest(OutgoingNetworkEvent request);
  std::string valueFor(const std::string& key) const;
  void fillPlayersCardInfoFromTrickPile();
  void showTurnNotification(const TurnReceivedStruct& turn);

  // Pile and seat operations; piles are found by tag, seats in seat order.
  PileModel* firstPileWithTag(int tag);
  const PileModel* firstPileWithTag(int tag) const;
  void appendToPile(int tag, const std::vector<PileInfo>& pileRecords);
  void applyPileRecords(const std::vector<PileInfo>& pileRecords);
  // Every model pile with a record's tag gets that record's cards; returns
  // the number of piles that got cards.
  size_t appendToEveryPileWithTag(const std::vector<PileInfo>& pileRecords,
                                  const std::function<void(const std::vector<Card>&)>& onAppended);
  void removeFromPile(int tag, const std::vector<PileInfo>& pileRecords);
  void changeCardCount(const std::string& playerId, int64_t delta);
  void updateMoney(const std::string& playerId, const std::string& amountText);
  void rebuildWinningMessages();

  void onPlayersSeated(const std::vector<PlayerInfoStruct>& seats);
  void onPlayerTurn(const TurnReceivedStruct& turn);
  void onHandCards(const CardInfo& hand);
  void onPileInformation(const PileVector& piles);
  void onPileUpdate(const PileVector& update);
  void onTurnMissed(std::unique_ptr<PileVector> missed);
  void onRoundResult(const RoundResult& result);
  void onFinalResult(const ResultScreenInfo& result);
  void onThrowRefused(const std::string* text);
  void onPlayerLeft(std::unique_ptr<PlayerLeftInfo> left);
  // A game start between games: the last game's cards go back into the
  // deck, its finished list, result, trick and turn with them.
  void gatherLastGame();
  void onCheatJudged(const CheaterClaimedInfo& claim);
  void onGameStart(const GameStartInfo& start);
  void onCardPickConfirmed(const HandcardOrPileUpdate& pick);
  void onThrowConfirmed(std::unique_ptr<PileVector> thrown);
  void onChatAction(const GameChatActionStruct* action);
  // Emits one animation per matching model pile with the record; all but the
  // last carry their own copy, so each animation owns its record.
  void emitPerMatchingPile(GameAnimationEvent event, std::unique_ptr<PileVector> record,
                           size_t matches);
};

// A table model of its own for offline play that sends its requests like
// any table (with one more log line). Nothing creates it: the offline
// engine is Generator.
class GameObjOffline : public Game {
 public:
  explicit GameObjOffline(GameHub& hub) : Game(hub) {}
  bool applyOutgoingNetworkEvent() override;
};
