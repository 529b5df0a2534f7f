// STAND-IN BODIES of the hub's own relays while they are being built (the
// background and foreground, sign-in, table relay and message Parts): each
// goes to its own file as it lands.
#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/xmpp/session/Friend.h"

// Nearly all of these hub methods take their arguments and do nothing, and those that return a
// value give a fixed one such as false, -1, 0 or no value. Records arrive as unique_ptr by value,
// so a body that ignores one still frees it on return. The few working paths lead to the table
// view, the notification bar and the player's own record. The table view is shared state:
// showGameTable makes it when absent, and updateUIOnNetworkEvent passes animations on only while
// it exists.
void AppController::applicationDidEnterBackground() {}
void AppController::applicationWillEnterForeground() {}
void AppController::onNetworkConnectivityChanged(bool) {}

void AppController::doFbLogin() {}
void AppController::fbLoginDone(bool) {}
void AppController::doGuestLogin() {}
void AppController::doFBLogOut() {}
void AppController::dologout() {}
void AppController::OnLoggedIn() {}
void AppController::OnLoggedOut(int, int, bool) {}
void AppController::OnStateChange() {}
// The member takes over the raw pointer and lets go of the record it held before. The caller must
// not delete info afterwards, nor pass the pointer the hub already holds; null leaves the hub
// without a record.
void AppController::setMineInfo(CFriend* info) { m_mineInfo.reset(info); }
std::string AppController::getMyName() { return "Guest"; }
void AppController::loginWithFbPressed() {}
void AppController::queueLoginRequests() {}
int AppController::reconnectDelayMs() const { return 0; }
void AppController::reconnect() {}
void AppController::clearSessionMembers() {}

void AppController::onGameStart(std::unique_ptr<GameStartInfo>) {}
void AppController::onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct>) {}
void AppController::onRoundResultReceived(std::unique_ptr<RoundResult>) {}
void AppController::onPileInformationReceived(std::unique_ptr<PileVector>) {}
void AppController::onHandCardsReceived(std::unique_ptr<CardInfo>) {}
void AppController::onUpdatePileModel(std::unique_ptr<PileVector>) {}
void AppController::onFinalResultReceived(std::unique_ptr<ResultScreenInfo>) {}
void AppController::onTurnMiss(std::unique_ptr<PileVector>) {}
void AppController::cheatingInfoReceived(std::unique_ptr<CheaterClaimedInfo>) {}
void AppController::onUpdateNewPlayers(std::unique_ptr<std::vector<PlayerInfoStruct>>) {}
void AppController::onPlayerLeft(std::unique_ptr<PlayerLeftInfo>) {}
void AppController::onCardThrownSuccess(std::unique_ptr<PileVector>) {}
void AppController::onCardThrownError(const std::string&) {}
void AppController::onCardPickSuccess(std::unique_ptr<HandcardOrPileUpdate>) {}
void AppController::onPlayerInfoSuccess(std::unique_ptr<GamePlayerInfoStruct>) {}
void AppController::onPlayerStandUpSuccess(std::unique_ptr<StandUpData>) {}
void AppController::onPlayerStandUpError(std::unique_ptr<StandUpData>) {}
// Ownership of the animation moves to the table view when there is one. Without a view nothing is
// queued for later: the animation is freed when this returns.
void AppController::updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> animation) {
  if (m_gameViewController) m_gameViewController->updateUIOnNetworkEvent(std::move(animation));
}
void AppController::sendCardThrown(int, int, int) {}
void AppController::sendCardPicked(int, int, int) {}
void AppController::sendGetPlayerInfo(const std::string&) {}
// This and the next three answer false whatever they are given, so a caller that tests the result
// sees that nothing was sent.
bool AppController::SendCardThrown(int, int, int) { return false; }
bool AppController::SendCardPicked(int, int, int) { return false; }
bool AppController::SendGetPlayerInfo(const std::string&) { return false; }
bool AppController::leavegame(const std::string&) { return false; }
void AppController::onStandUpButtonPressed(bool) {}
void AppController::getGameSuccessTask(int, const std::string&) {}
void AppController::leaveTable(const std::string&) {}
void AppController::getGameSuccess(const std::string&) {}
void AppController::onJoinGameSuccess() {}
void AppController::OnTableInformationReceived(std::unique_ptr<TableInfo>) {}
// The argument is not used: the view is given the hub's own m_game, so that member must be set
// before the call.
void AppController::showGameTable(Game*) {
  // In the background neither the view nor its game is created, and the call is not remembered, so
  // the table has to be asked for again later.
  if (m_isInBackground) return;
  // An existing view is reused; a second call only hands it the current game again.
  if (!m_gameViewController) m_gameViewController = std::make_unique<MainView>();
  m_gameViewController->createGame(m_game.get());
}
void AppController::reSyncGame(const std::string&) {}
void AppController::OnPlayerLeaveTableSuccess(std::unique_ptr<std::string>) {}
void AppController::hideGameTableWithEventTypeAndPerformEventWithData(int, const std::string&) {}
void AppController::onJoinAnswer(bool, std::unique_ptr<JoinGame>, bool) {}
bool AppController::isMyPlayer(const std::string&) { return false; }
// No value, rather than an empty string, says that there is no address.
std::optional<std::string> AppController::getMineAddress() { return std::nullopt; }
// -1 is not a valid index, so callers must test for it before they index a player list.
int AppController::getPlayerIndexById(const std::string&) { return -1; }
void AppController::showGameStartInfo(float) {}
bool AppController::isCurrentTable(const std::string&) const { return false; }
void AppController::appendToGame(std::unique_ptr<IncomingNetworkEvent>) {}
void AppController::insertInGame(std::unique_ptr<IncomingNetworkEvent>) {}

// The sequence and the callbacks are not touched: this call runs none of them and takes over none
// of the raw pointers.
void AppController::showMessageDialog(const std::string&, bool, bool, bool, plat::Sequence*,
                                      const std::vector<plat::CallFunc*>&) {}
void AppController::showMessageDialog(const std::string&) {}
void AppController::OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage>) {}
void AppController::onTableKillReceived(std::unique_ptr<std::string>) {}
void AppController::onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) {}
void AppController::showPopUpWithDelay(float) {}
void AppController::redeemCouponCode(const std::string&) {}
void AppController::OnRedeemCouponCodeSuccess(std::unique_ptr<std::string>) {}
void AppController::OnRedeemCouponCodeError(std::unique_ptr<std::string>) {}
void AppController::showTopAnimatedNotificationWithMessage(const std::string& text) {
  GameHelper::getInstance()->showTopAnimatedNotificationWithMessage(text);
}
void AppController::FacebookInvitationSent() { showTopAnimatedNotificationWithMessage("Request sent successfully."); }
bool AppController::openUrlOutside(const std::string&) { return false; }
void AppController::showPopUpWithPopUpDetail() {}
