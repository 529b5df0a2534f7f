// The table the user sits at, as the hub's service: the table model, the
// view controller that shows it and which table it is (its id, game type
// and game mode), one copy each. The hub's table members forward here: the
// server's table answers and pushes go into the model's queues, the table
// screen's requests into the model, and the session opens, shows, rebuilds
// and closes the table.
//
// Why-notes:
// - The model and its view may have one of their own methods on the stack
//   when they ask to be dropped (a resync asked by the table screen, a
//   listener closing the table), so the session never deletes them at once:
//   they retire, and go at the next frame.
// - The view controller reads the model it shows through a weak handle: a
//   model gone leaves a view that reads nothing, never one that follows a
//   dangling pointer.
// - Which table it is follows the model: a model being built names it, and
//   showing a model names it again (a rebuilt table shows its model's).
// - The model and the view controller are set and dropped here only; the
//   hub's fields of the same meaning read them.
// - A throw of mine is on its way from the table screen's throw to its
//   answer (for at most kThrowAnswerMs): a table state that comes meanwhile
//   was made before the server took the throw, so the hub sets it aside
//   rather than put the card back in my hand or let it be thrown twice.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/game/NetworkEvents.h"
#include "Classes/table/TableFacts.h"
#include "platform/engine/Node.h"

class Game;
class MainView;
class PopUpDialog;
class TableLooks;
class TablePort;

class TableSession : public std::enable_shared_from_this<TableSession> {
 public:
  // What the session needs of the hub.
  class Host {
   public:
    virtual ~Host() = default;
    virtual bool IsApplicationRunningInBackground() = 0;
    // The ports the view controllers the session makes ask.
    virtual std::weak_ptr<TablePort> tablePort() const = 0;
    virtual std::weak_ptr<TableLooks> tableLooks() const = 0;
  };

  explicit TableSession(Host& host);
  ~TableSession();
  TableSession(const TableSession&) = delete;
  TableSession& operator=(const TableSession&) = delete;

  // --- which table ---
  const std::shared_ptr<TableFacts>& facts() const { return facts_; }
  const std::string& tableId() const { return facts_->tableId(); }
  const std::string& gameType() const { return facts_->gameType(); }
  const int& gameMode() const { return facts_->gameMode(); }
  void setTableId(const std::string& tableId) { facts_->setTableId(tableId); }
  void setGameType(const std::string& gameType) { facts_->setGameType(gameType); }
  void setGameMode(int gameMode) { facts_->setGameMode(gameMode); }
  void joined(int gameMode, const std::string& gameType) { facts_->joined(gameMode, gameType); }
  // A model is open and it is the table `tableId` names.
  bool isCurrentTable(const std::string& tableId) const;
  // The table id the table screen shows, or empty with no view controller.
  std::string shownTableId() const;

  // --- the model and its view controller ---
  Game* model() const { return model_.get(); }
  MainView* view() const { return view_.get(); }
  // The owning handles, which the hub's fields of the same meaning read.
  const std::shared_ptr<Game>& modelHandle() const { return model_; }
  const std::unique_ptr<MainView>& viewHandle() const { return view_; }
  // Players who sat at `tableId` while it was open here (its results may
  // still name them); none for another table.
  std::set<std::string> knownPlayersOf(const std::string& tableId) const;
  // Puts `model` in place of the current one, which retires.
  void setModel(std::shared_ptr<Game> model);
  // Puts `view` in place of the current one, which is detached from its
  // scene and retires; `view` shows this session's table from now on.
  void setView(std::unique_ptr<MainView> view);
  // A model built from a pushed table state, with the players who sat at
  // that table before it: it becomes the current model and is shown.
  void open(std::shared_ptr<Game> model, const std::set<std::string>& earlierPlayers);
  // Shows the current model on the view controller, made when there is
  // none; in the background nothing is built (the foreground shows it).
  void show();
  // A new view controller for the current model: the old one retires and
  // the table is shown anew. False when no model is open.
  bool rebuildView();
  // Drops the model and the view controller (detached from its scene);
  // close() also takes the running table layer off the screen.
  void drop();
  void close();
  // The model retires; the view controller stays until dropView().
  void dropModel();
  void dropView();
  // Ends both at once (the hub is going).
  void endNow();
  // The retire lists: what retired goes at the next frame.
  void retire(std::shared_ptr<Game> model);
  void retire(std::unique_ptr<MainView> view);

  // --- into the model ---
  // A push for the table its record names: appended when that is the
  // current table.
  template <IncomingNetworkEventForGame Code>
  void pushForTable(std::unique_ptr<events::IncomingRecord<Code>> record) {
    if (record && isCurrentTable(record->tableId)) append(incomingEvent<Code>(std::move(record)));
  }
  // A push for whichever model is open.
  template <IncomingNetworkEventForGame Code>
  void push(std::unique_ptr<events::IncomingRecord<Code>> record) {
    if (record) append(incomingEvent<Code>(std::move(record)));
  }
  // An answer to the model's own request: in front of what waits.
  template <IncomingNetworkEventForGame Code>
  void answer(std::unique_ptr<events::IncomingRecord<Code>> record) {
    insert(incomingEvent<Code>(std::move(record)));
  }
  void append(std::unique_ptr<IncomingNetworkEvent> event);
  void insert(std::unique_ptr<IncomingNetworkEvent> event);
  // A confirmed throw ends a resync.
  void throwConfirmed(std::unique_ptr<PileVector> record);
  void throwRefused(const std::string& text);
  // A throw of mine has been made and not answered yet (nor for longer
  // than kThrowAnswerMs).
  bool throwUnanswered() const;
  // The session closed: no answer comes to a throw made on it.
  void forgetThrow() { throwMadeAtMs_ = -1; }
  // The stand-up answer names the table that sent it.
  void standUpConfirmed(std::unique_ptr<StandUpData> record);
  // A chat action's answer, for the answering table's model only.
  void chatActionAnswered(int code, std::unique_ptr<GameChatActionStruct> record);
  // The leave was confirmed for `tableId`: the table closes.
  void leftTable(const std::string& tableId);
  // An animation event of the model, for the view controller (dropped
  // without one).
  void animate(std::unique_ptr<GameAnimation> animation);
  // Sees every animation event before the view controller does (which
  // applies and drops them at its own pace); none by default.
  void watchAnimations(std::function<void(const GameAnimation&)> watcher) { animationWatcher_ = std::move(watcher); }

  // --- the table screen's requests into the model ---
  void throwCard(int cardId, int baseValue, int pileTag);
  void pickCard(int a, int b, int c);
  void askPlayerInfo(const std::string& playerId);
  // Leaves `tableId` when it is the current table.
  void leave(const std::string& tableId);

  // --- the table that cannot move ---
  // The notice that says so, over the table, with its one button back to
  // the lobby (the table is left); shown once.
  void showStuckNotice();
  // The table moves again: the notice goes.
  void dropStuckNotice();
  PopUpDialog* stuckNotice() const { return stuckNotice_.get(); }

  static constexpr int64_t kThrowAnswerMs = 8000;
  // One text for both causes: states that cannot be, and no state at all.
  static constexpr const char* kStuckNoticeText =
      "The game server does not send this table in a state it can be played in, so the game cannot go on "
      "here. Go back to the lobby to play on.";
  static constexpr const char* kStuckNoticeButton = "LOBBY";

  // A table state is expected: a join or create answer said so.
  bool m_successFlag = false;
  // A resynchronisation is in progress.
  bool m_isCaseOfResync = false;

 private:
  void emptyRetired();
  void scheduleEmptying();

  Host& host_;
  const std::shared_ptr<TableFacts> facts_ = std::make_shared<TableFacts>();
  std::shared_ptr<Game> model_;
  std::unique_ptr<MainView> view_;
  std::vector<std::shared_ptr<Game>> retiredModels_;
  std::vector<std::unique_ptr<MainView>> retiredViews_;
  std::function<void(const GameAnimation&)> animationWatcher_;
  // The engine clock's time of my throw not answered yet, or -1.
  int64_t throwMadeAtMs_ = -1;
  plat::WeakNode<PopUpDialog> stuckNotice_;
};
