/*
 * Keeps the current table: the game model, the view that shows it and the facts both are described
 * by. Opening sets the model, then builds or reuses the view; answers from the requests come back
 * as events for the model, while throws, picks and leaving go out through it. A model or view that
 * is replaced is not destroyed on the spot but retired and freed in a later main-thread call,
 * since the caller may still be running inside it. Answers that name a table are checked against
 * the current one, so a late one cannot disturb the next table.
 */
#include "Classes/app/TableSession.h"

#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/game/Game.h"
#include "Classes/game/Generator.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/TablePort.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"

// Only a reference is kept, so the host must outlive the session.
TableSession::TableSession(Host& host) : host_(host) {}

TableSession::~TableSession() = default;

// ---------------------------------------------------------------- which table

bool TableSession::isCurrentTable(const std::string& tableId) const { return model_ && this->tableId() == tableId; }

// Can differ from the model's id: show does nothing in the background, so a new model may be set
// while the view still shows the earlier table.
std::string TableSession::shownTableId() const { return view_ ? view_->getTableId() : std::string(); }

// A copy, empty for a table that is not current. To carry the players over into open, take it
// before the old model is retired.
std::set<std::string> TableSession::knownPlayersOf(const std::string& tableId) const {
  return isCurrentTable(tableId) ? model_->getKnownPlayers() : std::set<std::string>();
}

// ---------------------------------------------------------------- the model and its view

void TableSession::setModel(std::shared_ptr<Game> model) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A new model has no throw on its way.
  throwMadeAtMs_ = -1;
  retire(std::move(model_));
  model_ = std::move(model);
}

void TableSession::setView(std::unique_ptr<MainView> view) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The old view is detached and retired first; passing null therefore just leaves the session
  // without a view.
  dropView();
  if (view) view->showTableOf(facts_);
  view_ = std::move(view);
}

void TableSession::open(std::shared_ptr<Game> model, const std::set<std::string>& earlierPlayers) {
  TIVOKA_MAIN_THREAD_ONLY();
  setModel(std::move(model));
  // Added before show, so the view is built from a model that already knows the earlier players.
  if (model_) model_->addKnownPlayers(earlierPlayers);
  show();
}

void TableSession::show() {
  TIVOKA_MAIN_THREAD_ONLY();
  // In the background the model is kept and nothing is drawn; a later call to show catches up.
  if (host_.IsApplicationRunningInBackground() || !model_) return;
  facts_->setTableId(model_->getTableId());
  facts_->setGameMode(model_->getGameMode());
  facts_->setGameType(model_->getGameType());
  // An existing view is kept and only given the new game, and its port is set just once, when it
  // is made.
  if (!view_) {
    view_ = std::make_unique<MainView>();
    view_->showTableOf(facts_);
    view_->setPort(TablePortRef(host_.tablePort(), host_.tableLooks()));
  }
  // The view gets a plain pointer, so the session has to keep the model alive for as long as the
  // view uses it.
  view_->createGame(model_.get());
}

bool TableSession::rebuildView() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!model_) return false;
  // Set before the view is rebuilt, so it already holds while show runs; the next confirmed throw
  // clears it.
  m_isCaseOfResync = true;
  hub::stopSounds(true);
  dropView();
  show();
  // True says that there is a model, not that a view was made: in the background show builds none.
  return true;
}

void TableSession::drop() {
  dropModel();
  dropView();
}

// Unlike drop, this also takes the play layer off the screen, though only when there is a view.
// The layer is removed later and not here, since the call may come from the layer itself.
void TableSession::close() {
  dropModel();
  if (!view_) return;
  if (auto* table = screens::shown<GameScene>()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer()) hub::removeLater(layer);
  }
  dropView();
}

void TableSession::dropModel() {
  TIVOKA_MAIN_THREAD_ONLY();
  throwMadeAtMs_ = -1;
  retire(std::move(model_));
}

void TableSession::dropView() {
  if (!view_) return;
  // Detached first: its scene must not reach it once it is gone.
  view_->setGameScene(nullptr);
  retire(std::move(view_));
}

// Frees everything at once, without the retirement delay, so it must not be called from inside the
// model or the view. The lists are cleared last, which catches anything the two resets retire.
void TableSession::endNow() {
  // The model first: its destructor may still reach the hub.
  throwMadeAtMs_ = -1;
  model_.reset();
  view_.reset();
  retiredModels_.clear();
  retiredViews_.clear();
}

void TableSession::retire(std::shared_ptr<Game> model) {
  if (!model) return;
  // A retired offline engine plays no further step.
  if (auto* engine = dynamic_cast<Generator*>(model.get())) plat::Scheduler::getInstance()->unscheduleAllFor(engine);
  // Held here so that a model can be replaced from within one of its own calls; freeing it now
  // would pull the object from under that call.
  retiredModels_.push_back(std::move(model));
  scheduleEmptying();
}

void TableSession::retire(std::unique_ptr<MainView> view) {
  if (!view) return;
  retiredViews_.push_back(std::move(view));
  scheduleEmptying();
}

// The weak handle is empty unless a shared_ptr owns the session, and then nothing would be emptied
// here. Several retirements queue several calls, and the later ones find empty lists.
void TableSession::scheduleEmptying() {
  plat::Scheduler::getInstance()->performFunctionInMainThread([self = weak_from_this()] {
    if (std::shared_ptr<TableSession> live = self.lock()) live->emptyRetired();
  });
}

void TableSession::emptyRetired() {
  // Moved out first: a destructor may retire something else meanwhile.
  std::vector<std::shared_ptr<Game>> models;
  models.swap(retiredModels_);
  // Declared after the models, so it is destroyed before them: no retired view outlives the
  // retired model it points to.
  std::vector<std::unique_ptr<MainView>> views;
  views.swap(retiredViews_);
}

// ---------------------------------------------------------------- into the model

void TableSession::append(std::unique_ptr<IncomingNetworkEvent> event) {
  // Without a model the event is dropped, not kept for the next table.
  if (model_) model_->addOnIncomingNetworkEvent(std::move(event));
}

void TableSession::insert(std::unique_ptr<IncomingNetworkEvent> event) {
  if (model_) model_->insertOnIncomingNetworkEvent(std::move(event));
}

void TableSession::throwConfirmed(std::unique_ptr<PileVector> record) {
  // Cleared even without a model, so throwUnanswered stops reporting a throw that has been
  // answered.
  throwMadeAtMs_ = -1;
  if (!model_) return;
  m_isCaseOfResync = false;
  answer<IN_THROW_CONFIRMED>(std::move(record));
}

void TableSession::throwRefused(const std::string& text) {
  throwMadeAtMs_ = -1;
  answer<IN_THROW_REFUSED>(std::make_unique<std::string>(text));
}

bool TableSession::throwUnanswered() const {
  // A time of -1 means no throw is on its way. Once kThrowAnswerMs has passed the throw no longer
  // counts as awaited, even though no answer came.
  return throwMadeAtMs_ >= 0 && plat::EngineClock::nowMs() - throwMadeAtMs_ < kThrowAnswerMs;
}

void TableSession::standUpConfirmed(std::unique_ptr<StandUpData> record) {
  // The null test comes first because the record itself names the table it is for.
  if (record && isCurrentTable(record->tableId)) answer<IN_STAND_UP_CONFIRMED>(std::move(record));
}

void TableSession::chatActionAnswered(int code, std::unique_ptr<GameChatActionStruct> record) {
  // Only the answering table's model takes it, in front of what waits.
  if (record && isCurrentTable(record->sender))
    insert(std::make_unique<IncomingNetworkEvent>(code, OwnedRecord(std::move(record))));
}

void TableSession::leftTable(const std::string& tableId) {
  // A late answer about an earlier table must not close the one now open.
  if (!isCurrentTable(tableId)) return;
  if (view_) view_->setGameScene(nullptr);
  close();
}

void TableSession::animate(std::unique_ptr<GameAnimation> animation) {
  // The watcher sees the animation before it is moved into the view; afterwards the pointer here
  // is null.
  if (animation && animationWatcher_) animationWatcher_(*animation);
  if (view_) view_->updateUIOnNetworkEvent(std::move(animation));
}

// ---------------------------------------------------------------- from the table screen

void TableSession::throwCard(int cardId, int baseValue, int pileTag) {
  if (!view_ || !model_) return;
  view_->setCardThrown();
  // Noted before the model is called. If the answer came within that call, setting the time
  // afterwards would overwrite the -1 it left, and the throw would look unanswered.
  throwMadeAtMs_ = plat::EngineClock::nowMs();
  model_->cardThrowFromHandcard(cardId, baseValue, pileTag);
}

void TableSession::pickCard(int a, int b, int c) {
  if (model_) model_->cardPickFromPile(a, b, c);
}

void TableSession::askPlayerInfo(const std::string& playerId) {
  if (model_) model_->sendGetPlayerInfo(playerId);
}

void TableSession::leave(const std::string& tableId) {
  // Only starts the leaving; the table is closed in leftTable once the answer names it.
  if (isCurrentTable(tableId)) model_->leaveTable();
}

// ---------------------------------------------------------------- the table that cannot move

void TableSession::showStuckNotice() {
  TIVOKA_MAIN_THREAD_ONLY();
  // One notice at a time, however often the table is reported stuck.
  if (stuckNotice_) return;
  // Captured by value, so the button still has its port if the session is gone by the time it is
  // pressed.
  const TablePortRef port(host_.tablePort(), host_.tableLooks());
  PopUpDialog* notice = PopUpDialog::createAndShowPopUpDialog(
      hubnames::kProductTitle, kStuckNoticeText, kStuckNoticeButton, "",
      [port](POPUP_CALLBACK_TYPE answer) {
        if (answer == POPUP_CALLBACK_POSITIVE) GamePlayLayer::leaveTableForLobby(port);
      },
      PopUpDialog::kNoticeTag);
  // Nothing is stored on failure, so the next call tries again.
  if (!notice) return;
  // Only its button ends it: the table behind it cannot move.
  notice->setCancelableOnTouchOutside(false);
  notice->setCancelableOnBackButton(false);
  stuckNotice_ = notice;
}

void TableSession::dropStuckNotice() {
  if (PopUpDialog* notice = stuckNotice_.get()) hub::removeLater(notice);
  // Cleared at once although the dialog goes later, so a new notice can be shown straight away.
  stuckNotice_ = nullptr;
}
