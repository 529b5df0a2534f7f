// The view controller of the one table the user sits at, owned by the hub's
// table session. It stands between the table model (Game) and the table
// screen: it reads the table's fixed facts from the model it is given,
// derives the table state from the model's game state, holds the first-in
// first-out queue of view events that the table layer applies one at a
// time, and builds the table scene each time the hub shows the table.
//
// Why-notes:
// - What never changes while a model lives (its size, grid, chat settings,
//   admin, kind, offline or not) is read from the model, through a weak
//   handle: a view whose model went reads nothing, never a dangling pointer.
//   Which table it is (id, game type, mode) is the table session's.
// - What the screen shows as the paced events play (seats, my player, piles,
//   winners, the turn, the trick cards, the result, the table information,
//   the hand's shape, the stand-up choice) is the view's own state: the
//   model applies an event at once while the screen shows it later, so the
//   model is ahead while events wait. That state is derived from the model
//   at one point, setGame(), when the table is (re)built, and after that
//   moved on only by the events the table layer applies. It holds values, no
//   pointer into the model.
// - The table scene and its layer reach this object only through the pointer
//   they hold, which the destructor clears; seats and piles go through the
//   layer. So a view deleted under a running table leaves nodes that skip,
//   never nodes that follow a dangling pointer.
// - The queue owns its events. The applier takes the head out before it
//   applies it, so an event that queues more events while it is applied
//   cannot be applied twice or remove the wrong entry.
//
// Main thread only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes/game/Card.h"
#include "Classes/game/Money.h"
#include "Classes/game/NetworkEvents.h"
#include "Classes/game/TableObjects.h"
#include "Classes/table/TablePort.h"
#include "Classes/table/TableFacts.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/tasks/records/TableRecords.h"

class CardSprite;
class Game;
class GameScene;

namespace plat {
class Node;
}

// The table screen's own state. 0 to 3 are the time before a game, 4 and
// above a game in progress.
enum TableState : int {
  TS_TABLE_CREATED = 0,
  TS_SEAT_SELECTED = 1,
  TS_WAITING_GAME_START = 2,
  TS_DEALING_CARDS = 3,
  TS_GAME_STARTED = 4,
  TS_GAME_AIMATION = 5,
  TS_MY_TURN = 6,
  TS_TABLE_CARD_PICKED = 7,
  TS_DECK_CARD_CLICKED = 8,
  TS_DECK_CARD_RECEIVED = 9,
  TS_THROW_CARD = 10,
  TS_CARD_THROWING = 11,
  TS_CARD_THROWN = 12,
  TS_OTHER_PLAYER_TURN = 13,
  TS_DECLARING = 14,
  TS_DECLARED = 15,
  TS_RESULTS = 16,
  TS_RESET = 17,
};

class MainView : public sigslot::has_slots<> {
 public:
  using AnimationQueue = std::deque<std::unique_ptr<GameAnimation>>;

  static constexpr const char* kTag = "MAINVIEW";
  // The pacing slack: an event applies once now is this far past its time.
  static constexpr double kPacingSlackSec = 1e-06;
  static constexpr const char* kWaitingForTurnText = "Waiting for next Player Turn";

  // An empty view, naming a table of its own until it is shown another's
  // (showTableOf).
  MainView();
  virtual ~MainView();
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;

  // --- creation and model copy ---
  // Enters or re-enters the table: shows the model, makes a new table scene
  // the running scene and queues the events that redraw a game in progress.
  void createGame(Game* game);
  // Shows `game` from now on, and derives the view's own state from it: the
  // one point where the screen's state is taken from the model.
  void setGame(Game* game);
  void setTableState(Game* game);
  // The name of the current table state ("default state" outside 0-17).
  std::string getTableeState() const;
  static std::string tableStateName(int state);
  TableState getTableState() const { return tableState_; }
  void setCardThrown() { tableState_ = TS_CARD_THROWN; }
  void setStateCanThrowCard() { tableState_ = TS_THROW_CARD; }
  void setGameStarted() { tableState_ = TS_GAME_STARTED; }

  // --- view events ---
  // Appends the event; outside the background the table layer's pacing
  // step runs at once.
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event);
  const AnimationQueue& getAnimationArray() const { return animations_; }
  // The same queue, under the name the hub's tests read it by.
  const AnimationQueue& queuedEvents() const { return animations_; }
  // Takes the head out of the queue (null when empty); the caller owns it.
  std::unique_ptr<GameAnimation> removeAnimationArrayFirstElem();
  // The next event may apply `delaySec` from now.
  void setnextItemProcessTime(double delaySec);
  double getnextItemProcessTime() const { return nextItemTime_; }
  // Whether the head event may apply now: the next-item time is more than
  // the slack in the past.
  bool isNextItemDue(double now) const { return now - nextItemTime_ > kPacingSlackSec; }

  // --- seats ---
  // Stores a new seat record for each entry under its seat index; a record
  // whose seat is not a decimal in 0..max players - 1 is logged and skipped.
  void createPlayerMap(const std::vector<PlayerInfoStruct>& records);
  // Seat index to the view's record (owned by the view).
  std::map<int, Player*> getSpritesInfo() const;
  // -1 when the id is not seated.
  int getPlayerIndexById(const std::string& playerId) const;
  Player* getPlayerInfo(const std::string& playerId) const;
  Player* getMyPlayer() const { return myPlayer_.get(); }
  // The seated player's money drops by `amount` (checked 64-bit arithmetic:
  // money text that is not a number counts as 0, an overflow changes
  // nothing).
  void updatePlayerMoney(const std::string& playerId, money::Amount amount);
  // One card less (not below 0).
  void updateDeckCountOfPlayer(const std::string& playerId);
  // `count` cards more.
  void updateDeckCountOfPlayer(const std::string& playerId, int32_t count);

  // --- piles ---
  // Null while the table has no piles.
  std::vector<PileModel>* getPiles() { return piles_ ? &*piles_ : nullptr; }
  const std::vector<PileModel>* getPiles() const { return piles_ ? &*piles_ : nullptr; }
  // Adds the piles in order; a pile whose tag the view already has replaces
  // the first pile with that tag (each game describes its piles again).
  void setvectorOfPile(std::vector<PileModel> piles);

  // --- the current trick, winners, messages ---
  void setPlayersCadsInfo(const std::string& playerId, const Card& card);
  std::map<std::string, Card> getPlayersCardInfo() const { return playersCards_; }
  void clearPlayersCardInfo() { playersCards_.clear(); }
  bool hasPlayerThrownCard(const std::string& playerId) const;
  const std::vector<Winners>* getWinners() const { return winners_ ? &*winners_ : nullptr; }
  void setWinners(std::vector<Winners> winners);
  // The next deal at this table: the last game's cards go back into the
  // deck (piles, hands, the trick), its finished list and result with them.
  void gatherLastGame();
  // The quick-chat texts for a finished player, with the rank word of the
  // local player's finish.
  std::vector<std::string> getWinnigMsgs() const;

  // --- turn and result ---
  TurnReceivedInfo* getTurnInfo() const { return turnInfo_.get(); }
  // Stores a copy; null clears it; the view's own record stays as it is.
  void setTurnInfo(const TurnReceivedInfo* turn);
  void setTurnInfo(std::unique_ptr<TurnReceivedInfo> turn);
  ResultScreenInfo* getResultStruct() { return result_ ? &*result_ : nullptr; }
  const ResultScreenInfo* getResultStruct() const { return result_ ? &*result_ : nullptr; }
  void setResultStruct(const ResultScreenInfo* result);
  // Opens the result screen over the running table layer.
  void resultScene(const ResultScreenInfo& info);
  // Whether a dragged card was dropped on a pile that takes it.
  bool checkTouchEnd(CardSprite* card) const;
  // Lays the local hand out again from `fromIndex`.
  void setPositionOfHandCard(int fromIndex);

  // --- table information ---
  void setTableBasicInfo(const std::vector<std::string>& lines);
  std::vector<std::string> getTableBasicInfo() const { return tableBasicInfo_; }
  std::unordered_map<std::string, std::string> getKeyValueMap() const { return keyValue_; }
  std::string getBootValue() const { return valueOf("Boot Value"); }
  std::string getDeckCount() const { return valueOf("Deck Count"); }
  std::string getCheatAmount() const { return valueOf("Cheat Amount"); }
  // An absent key is added with an empty value.
  std::string getPotBalance();

  // --- plain fields ---
  // The table id, game type and mode are the table session's.
  std::string getTableId() const { return facts_->tableId(); }
  void setTableId(const std::string& v) { facts_->setTableId(v); }
  // What the model it shows fixes; none (empty, 0, false) without one.
  std::string getTableType() const;
  std::string getGameType() const { return facts_->gameType(); }
  void setGameType(const std::string& v) { facts_->setGameType(v); }
  int getGameMode() const { return facts_->gameMode(); }
  void setGameMode(int v) { facts_->setGameMode(v); }
  // Shows the table `facts` name from now on (the hub's table session's one
  // copy, handed when the session makes or takes the view).
  void showTableOf(std::shared_ptr<TableFacts> facts);
  // The port this view and the screens it makes ask: the one handed in, or
  // the installed one while none was.
  void setPort(TablePortRef port) { port_ = std::move(port); }
  const TablePortRef& port() const { return port_; }
  std::string getPrivateChat() const;
  std::string getPublicChat() const;
  std::string getPrivateTableAdmin() const;
  int getMaxPlayers() const;
  bool getDealer() const;
  int getRows() const;
  int getColumns() const;
  int getTimerRows() const;
  int getTimerColumns() const;
  // The setters of the same facts write the model's one copy (nothing
  // without a model).
  void setTableType(const std::string& v);
  void setPrivateChat(const std::string& v);
  void setPublicChat(const std::string& v);
  void setMaxPlayers(int v);
  void setDealer(bool v);
  void setRows(int v);
  void setColumns(int v);
  void setTimerRows(int v);
  void setTimerColumns(int v);
  CardShape getHandCardsShape() const { return handCardShape_; }
  void setHandCardShape(CardShape shape) { handCardShape_ = shape; }
  bool isUserPlayingOffline() const;
  bool isStandUpPressed() const { return standUpPressed_; }
  void setStandUpPressed(bool v) { standUpPressed_ = v; }
  GameScene* getGameScene() const { return scene_; }
  // Kept (retained) while set; null detaches the view from the old scene.
  void setGameScene(GameScene* scene);
  // Reloads the in-table leaderboard of the table scene, when one is set.
  void refreshLeaderboard();

 private:
  // A fact of the model it shows, or none without one.
  template <class T>
  T fromModel(T (Game::*read)() const) const;
  template <class T>
  void toModel(void (Game::*write)(T), T value);
  std::string valueOf(const std::string& key) const;
  // Hands an event through the port to the current view controller (normally
  // this one).
  void queueThroughHub(GameAnimationEvent event);
  void queueHere(GameAnimationEvent event, OwnedRecord record);
  // The seat index a record names, when it is a decimal in 0..max - 1.
  std::optional<int> seatIndexOf(const std::string& position, int maxPlayers) const;
  // Lets go of the scene: it and its layer forget this view.
  void detachScene();
  // The result screen's layer for the record; null until it is built.
  plat::Node* createResultLayer(const ResultScreenInfo& info);

  std::shared_ptr<TableFacts> facts_ = std::make_shared<TableFacts>();
  std::weak_ptr<Game> model_;
  TablePortRef port_;
  // The view's own state (see the why-notes).
  bool standUpPressed_ = false;
  CardShape handCardShape_ = CARD_SHAPE_LINEAR;
  std::optional<std::vector<PileModel>> piles_;
  std::optional<std::vector<Winners>> winners_;
  std::map<int, std::unique_ptr<Player>> seats_;
  std::unique_ptr<Player> myPlayer_;
  std::unique_ptr<TurnReceivedInfo> turnInfo_;
  std::optional<ResultScreenInfo> result_;
  std::map<std::string, Card> playersCards_;
  std::vector<std::string> tableBasicInfo_;
  std::unordered_map<std::string, std::string> keyValue_;
  AnimationQueue animations_;
  double nextItemTime_ = 0.0;
  TableState tableState_ = TS_TABLE_CREATED;
  GameScene* scene_ = nullptr;  // retained
};
