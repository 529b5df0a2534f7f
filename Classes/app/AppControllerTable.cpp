// The table relay: the hub's table members hand the server's answers and
// pushes for the open table, the table screen's requests and the opening,
// rebuilding and closing of tables to the table session (TableSession.h);
// the model's requests go out through the table requests.
#include "Classes/app/AppController.h"

#include <set>
#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "Classes/game/TableLimits.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/MainView.h"
#include "Classes/app/TableRequests.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Scheduler.h"
#include "platform/engine/Action.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"

namespace {

constexpr float kLobbyAfterFailedJoinSec = 1.5f;

}  // namespace

// ---------------------------------------------------------------- incoming

void AppController::onGameStart(std::unique_ptr<GameStartInfo> record) {
  m_tableSession->pushForTable<IN_GAME_START>(std::move(record));
}

void AppController::onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct> record) {
  m_tableSession->pushForTable<IN_PLAYER_TURN>(std::move(record));
}

void AppController::onRoundResultReceived(std::unique_ptr<RoundResult> record) {
  m_tableSession->pushForTable<IN_ROUND_RESULT>(std::move(record));
}

void AppController::onPileInformationReceived(std::unique_ptr<PileVector> record) {
  m_tableSession->pushForTable<IN_PILE_INFORMATION>(std::move(record));
}

void AppController::onHandCardsReceived(std::unique_ptr<CardInfo> record) {
  m_tableSession->pushForTable<IN_HAND_CARDS>(std::move(record));
}

void AppController::onUpdatePileModel(std::unique_ptr<PileVector> record) {
  m_tableSession->pushForTable<IN_PILE_UPDATE>(std::move(record));
}

void AppController::onFinalResultReceived(std::unique_ptr<ResultScreenInfo> record) {
  m_tableSession->pushForTable<IN_FINAL_RESULT>(std::move(record));
}

void AppController::onTurnMiss(std::unique_ptr<PileVector> record) {
  m_tableSession->pushForTable<IN_TURN_MISSED>(std::move(record));
}

void AppController::cheatingInfoReceived(std::unique_ptr<CheaterClaimedInfo> record) {
  m_tableSession->pushForTable<IN_CHEAT_JUDGED>(std::move(record));
}

void AppController::onUpdateNewPlayers(std::unique_ptr<std::vector<PlayerInfoStruct>> record) {
  m_tableSession->push<IN_PLAYERS_SEATED>(std::move(record));
}

void AppController::onPlayerLeft(std::unique_ptr<PlayerLeftInfo> record) {
  m_tableSession->push<IN_PLAYER_LEFT>(std::move(record));
}

// Answers to the model's own requests go in front of the queue.

void AppController::onCardThrownSuccess(std::unique_ptr<PileVector> record) {
  m_tableRequests->throwAnswered(true, std::move(record), std::string());
}

void AppController::onCardThrownError(const std::string& text) { m_tableRequests->throwAnswered(false, nullptr, text); }

void AppController::onCardPickSuccess(std::unique_ptr<HandcardOrPileUpdate> record) {
  m_tableSession->answer<IN_CARD_PICK_CONFIRMED>(std::move(record));
}

void AppController::onPlayerInfoSuccess(std::unique_ptr<GamePlayerInfoStruct> record) {
  m_tableSession->answer<IN_PLAYER_INFO>(std::move(record));
}

void AppController::onPlayerStandUpSuccess(std::unique_ptr<StandUpData> record) {
  m_tableSession->standUpConfirmed(std::move(record));
}

void AppController::onPlayerStandUpError(std::unique_ptr<StandUpData> record) {
  if (record) hub::showErrorNotice(record->error);
}

void AppController::updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> animation) {
  m_tableSession->animate(std::move(animation));
}

// ---------------------------------------------------------------- from the table screen

void AppController::sendCardThrown(int cardId, int baseValue, int pileTag) {
  m_tableSession->throwCard(cardId, baseValue, pileTag);
}

void AppController::sendCardPicked(int a, int b, int c) { m_tableSession->pickCard(a, b, c); }

std::optional<bool> AppController::isCheatButtonEnable() const {
  const Game* game = getGame();
  return game ? std::optional<bool>(game->isCheatButtonEnable()) : std::nullopt;
}

void AppController::addMessageToTableChatVector(const GameMsgStruct& entry) {
  if (Game* game = getGame()) game->addMessageToTableChatVector(entry);
}

void AppController::sendGetPlayerInfo(const std::string& playerId) { m_tableSession->askPlayerInfo(playerId); }

void AppController::leaveTable(const std::string& tableId) { m_tableSession->leave(tableId); }

void AppController::getGameSuccess(const std::string& gameType) {
  if (gameType == "classic" || gameType == "pro") getGameSuccessTask(4, gameType);
}

// ---------------------------------------------------------------- requests (TableRequests)

bool AppController::SendCardThrown(int baseValue, int pileTag, int cardId) {
  return m_tableRequests->sendThrow(baseValue, pileTag, cardId);
}

bool AppController::SendCardPicked(int a, int b, int c) { return m_tableRequests->sendPick(a, b, c); }

bool AppController::SendGetPlayerInfo(const std::string& playerId) { return m_tableRequests->askPlayerInfo(playerId); }

bool AppController::leavegame(const std::string& tableId) { return m_tableRequests->leave(tableId); }

void AppController::onStandUpButtonPressed(bool standUp) { m_tableRequests->standUp(standUp); }

void AppController::getGameSuccessTask(int gameMode, const std::string& gameType) {
  m_tableRequests->join(gameMode, gameType);
}

// ---------------------------------------------------------------- answers

void AppController::onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) {
  if (ok && record) {
    if (!create) hub::playButtonTapSound();
    removeMessageDialog();
    m_successFlag = record->success;
    if (!m_successFlag) return;
    if (create) hub::playButtonTapSound();
    m_tableSession->joined(record->gameMode, record->gameType);
    if (!create) onJoinGameSuccess();
    return;
  }
  m_successFlag = false;
  if (record && !record->error.empty()) hub::showNotice(record->error);
  // Back to a fresh lobby: 1.5 s later from the screen's own layer, or at
  // once when the running scene has no layer to run that on.
  plat::Node* layer = screens::shownScreen();
  if (!layer) {
    hub::runScene(MainScene::createScene(m_lobbyPort));
    return;
  }
  std::weak_ptr<LobbyHub> port = m_lobbyPort;
  layer->runAction(plat::Sequence::create(plat::DelayTime::create(kLobbyAfterFailedJoinSec),
                                          plat::CallFunc::create([port] { hub::runScene(MainScene::createScene(port)); }),
                                          plat::RemoveSelf::create()));
}

void AppController::onJoinGameSuccess() {
  removePopUpDialogifAny();
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->createTransitionScreen();
}

void AppController::OnPlayerLeaveTableSuccess(std::unique_ptr<std::string> tableId) {
  if (tableId) m_tableSession->leftTable(*tableId);
}

// ---------------------------------------------------------------- showing the table

void AppController::OnTableInformationReceived(std::unique_ptr<TableInfo> record) {
  // A state that comes while a throw of mine is unanswered was made before
  // the server took the throw: built, it would put my card back in my hand
  // and my turn back on the table. It is set aside and asked for again (the
  // server answers the throw before the ask).
  if (record && m_tableSession->model() && m_tableSession->throwUnanswered()) {
    hub::logDebug("TABLE LIMITS", "a table state crossed my throw: set aside, the table's state asked for again");
    m_invites->rejoinAnswered();
    m_tableRequests->tableStateSetAside();
    return;
  }
  // Whoever sat at this table before may still be named by its results.
  const std::set<std::string> earlier = record ? m_tableSession->knownPlayersOf(record->tableId) : std::set<std::string>();
  // The rejoin that asked for it, if any, is answered, whether the state is
  // taken or not.
  m_invites->rejoinAnswered();
  if (record) {
    tablelimits::cutShownTexts(*record);
    tablelimits::Verdict refusal = tablelimits::checkTableInfo(*record, earlier);
    if (!refusal) refusal = Game::checkTableState(*this, *record, earlier, getGame());
    if (refusal) {
      // Never applied: the open table, if any, stays as it was.
      tablelimits::logRefusal("mcg:iq:tableinfo", *refusal);
      m_tableRequests->tableStateRefused();
      return;
    }
  }
  m_tableRequests->tableStateTaken();
  m_tableSession->dropStuckNotice();
  clearAllMembers();
  stopAllSounds();
  m_isCaseOfResync = false;
  if (!record || !m_successFlag) return;
  m_tableSession->open(std::make_shared<Game>(*this, *record), earlier);
}

// The current model is the one shown.
void AppController::showGameTable(Game*) { m_tableSession->show(); }

void AppController::reSyncGame(const std::string& text) {
  if (!m_tableSession->rebuildView()) return;
  // Shown once the rebuilt table layer is on screen; an empty text (the
  // return from the background) shows none rather than an empty box.
  listenOnce(kShowErrorPopUpEvent, [text] {
    if (!text.empty()) hub::showErrorNotice(text);
  });
}

void AppController::askForTableState() { m_tableRequests->askTableState(); }

void AppController::hideGameTableWithEventTypeAndPerformEventWithData(int eventType, const std::string&) {
  listenOnce(kShowGameSceneEvent, [eventType] {
    AppController* hub = getInstance();
    if (!hub) return;
    if (!hub->m_isInBackground) hub->m_tableSession->dropView();
    if (eventType == 3) hub->loginWithFbPressed();
  });
  StartGameScene();
  m_tableSession->dropModel();
}

// ---------------------------------------------------------------- who is who

bool AppController::isMyPlayer(const std::string& playerId) {
  if (playerId.empty()) return false;
  if (CJabber::isJabberInitialised() && playerId == CJabber::getInstance()->GetMyJid().BareJid().Str())
    return true;
  if (m_mineInfo && playerId == m_mineInfo->GetFriendId()) return true;
  return playerId == getAndroidId();
}

std::optional<std::string> AppController::getMineAddress() {
  if (!m_mineInfo) return std::nullopt;
  return m_mineInfo->GetJid().BareJid().Str();
}

int AppController::getPlayerIndexById(const std::string& playerId) {
  return m_gameViewController ? m_gameViewController->getPlayerIndexById(playerId) : -1;
}

void AppController::showGameStartInfo(float) { plat::Scheduler::getInstance()->unschedule(this, "showGameStartInfo"); }

// ---------------------------------------------------------------- what the invitations drop

void AppController::forgetTableStateAsked() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableRequests->forgetAsked();
}

void AppController::dropGame() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableSession->dropModel();
}

void AppController::dropGameView() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableSession->dropView();
}

void AppController::forgetRejoin() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->rejoinAnswered();
}

void AppController::tableStuck() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_tableSession->showStuckNotice();
}
