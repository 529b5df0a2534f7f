// The hub's side of its services' Hosts.
#include "Classes/app/ServiceHost.h"

#include <utility>

#include "Classes/game/Game.h"
#include "Classes/table/MainView.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Scheduler.h"

// ---------------------------------------------------------------- requests

bool AppController::ServiceHost::startRequest(std::function<void()> closure) {
  // The closure is moved on, and the hub's own result comes back unchanged.
  return hub_.startRequest(std::move(closure));
}

std::string AppController::ServiceHost::gameServiceAddress() const { return hub_.gameServiceAddress(); }

// ---------------------------------------------------------------- the hub's timers

void AppController::ServiceHost::schedule(const std::string& key, std::function<void(float)> callback,
                                          float intervalSec) {
  // The hub is the timer's target for every service, so their keys share one space: two services
  // using the same key would touch each other's timer. The callback repeats until unschedule is
  // called with its key, as Messages does on the first tick of its pop-up delay.
  plat::Scheduler::getInstance()->schedule(&hub_, key, std::move(callback), intervalSec);
}

void AppController::ServiceHost::scheduleOnce(const std::string& key, std::function<void(float)> callback,
                                              float delaySec) {
  // Fires once, so the caller need not unschedule it afterwards. The target is the hub again, so
  // its key must not clash with another service's either.
  plat::Scheduler::getInstance()->scheduleOnce(&hub_, key, std::move(callback), delaySec);
}

void AppController::ServiceHost::unschedule(const std::string& key) {
  // Target and key together name the timer, so the target has to be the hub here as in schedule;
  // with another one the timer would keep running.
  plat::Scheduler::getInstance()->unschedule(&hub_, key);
}

// ---------------------------------------------------------------- scenes

void AppController::ServiceHost::showLoginScene() { hub_.showLoginScene(); }

void AppController::ServiceHost::StartGameScene() { hub_.StartGameScene(); }

void AppController::ServiceHost::listenOnce(const std::string& eventName, std::function<void()> handler) {
  hub_.listenOnce(eventName, std::move(handler));
}

// Messages calls this before it runs a new lobby scene. Pointers got earlier from getGame or
// getGameViewController should not be used afterwards.
void AppController::ServiceHost::clearAllMembers() { hub_.clearAllMembers(); }

// ---------------------------------------------------------------- the open table

Game* AppController::ServiceHost::getGame() const { return hub_.getGame(); }

// A borrowed pointer, null when there is no table view; callers test it before use, as
// Messages::tableKilled does.
MainView* AppController::ServiceHost::getGameViewController() const { return hub_.getGameViewController(); }

std::string AppController::ServiceHost::getTableId() const { return hub_.getTableId(); }

void AppController::ServiceHost::leaveTable(const std::string& tableId) { hub_.leaveTable(tableId); }

void AppController::ServiceHost::hideGameTableWithEventTypeAndPerformEventWithData(int eventType,
                                                                                   const std::string& data) {
  hub_.hideGameTableWithEventTypeAndPerformEventWithData(eventType, data);
}

void AppController::ServiceHost::setSuccessFlag(bool flag) { hub_.setSuccessFlag(flag); }

void AppController::ServiceHost::onJoinAnswer(bool ok, std::unique_ptr<JoinGame> record, bool create) {
  // Ownership of the record passes to the hub whatever ok says; the caller is left without it.
  hub_.onJoinAnswer(ok, std::move(record), create);
}

void AppController::ServiceHost::forgetTableStateAsked() { hub_.m_tableStateAsked = false; }

// Moved into retire and not reset here, so the hub decides what becomes of the game. The view is
// not touched; dropGameView deals with that.
void AppController::ServiceHost::dropGame() { hub_.retire(std::move(hub_.m_game)); }

void AppController::ServiceHost::dropGameView() {
  // Without a view there is nothing to detach, and the next statement would dereference null.
  if (!hub_.m_gameViewController) return;
  // The scene pointer is cleared while the hub still holds the view: after the move into retire it
  // can no longer be reached through this member, and a retired view should not point at a scene
  // that may go before it.
  hub_.m_gameViewController->setGameScene(nullptr);
  hub_.retire(std::move(hub_.m_gameViewController));
}

void AppController::ServiceHost::showGameTable(Game* game) { hub_.showGameTable(game); }

void AppController::ServiceHost::reSyncGame(const std::string& text) { hub_.reSyncGame(text); }

// ---------------------------------------------------------------- notices

void AppController::ServiceHost::showMessageDialog(const std::string& text) { hub_.showMessageDialog(text); }

void AppController::ServiceHost::removeMessageDialog() { hub_.removeMessageDialog(); }

void AppController::ServiceHost::showTopAnimatedNotificationWithMessage(const std::string& text) {
  hub_.showTopAnimatedNotificationWithMessage(text);
}

// ---------------------------------------------------------------- the user, the lobby

const CFriend* AppController::ServiceHost::getMineInfo() const { return hub_.getMineInfo(); }

void AppController::ServiceHost::replaceMine(std::unique_ptr<CFriend> record) {
  // The sign-in service holds the user's own record, so the replacement and its ownership go
  // straight there. m_signIn must already be set when this is called.
  hub_.m_signIn->setMine(std::move(record));
}

void AppController::ServiceHost::refreshMineAvatar() { hub_.refreshMineAvatar(); }

void AppController::ServiceHost::setVcard(const std::string& name, const std::string& picturePath) {
  hub_.setVcard(name, picturePath);
}

// Ends in the chat service, which drops its unread messages.
void AppController::ServiceHost::deleteAllIncomingMessages() { hub_.m_chat->dropUnread(); }

void AppController::ServiceHost::updateChips() { hub_.updateChips(); }

std::string AppController::ServiceHost::getMoney() const { return hub_.getMoney(); }

void AppController::ServiceHost::setOwnImageLink(const std::string& url) { hub_.m_signIn->setOwnImageLink(url); }

void AppController::ServiceHost::takeOwnCard(const std::string& picturePath, const std::string& nickname) {
  hub_.m_signIn->takeOwnCard(picturePath, nickname);
}

// Points at rows that stay with the hub; the caller reads them and owns nothing.
const std::vector<std::unique_ptr<LeaderInfoStruct>>* AppController::ServiceHost::getLeaderBoardList() const {
  return hub_.getLeaderBoardList();
}

bool AppController::ServiceHost::isActivityNotificationOn() const { return hub_.isActivityNotificationOn(); }

void AppController::ServiceHost::updateIncomingMessageButton() { hub_.updateIncomingMessageButton(); }

// PlayButtons calls this right after the pending order has become the shown one, so a lobby that
// asks shown() from here already gets the new buttons.
void AppController::ServiceHost::updateButtonsOfGameScene() { hub_.updateButtonsOfGameScene(); }

// ---------------------------------------------------------------- screens

void AppController::ServiceHost::showShopScreen() { hub_.showShopScreen(); }

void AppController::ServiceHost::openInternalWebviewWithUrlAndTitle(const std::string& url,
                                                                    const std::string& title) {
  hub_.openInternalWebviewWithUrlAndTitle(url, title);
}

// ---------------------------------------------------------------- links

bool AppController::ServiceHost::isInBackground() const { return hub_.IsApplicationRunningInBackground(); }

const ProductAndOfferInfoStruct* AppController::ServiceHost::getProductList() const { return hub_.getProductList(); }

const GameStuffStruct* AppController::ServiceHost::getGameStuffStruct() const { return hub_.getGameStuffStruct(); }

const InviteInfo* AppController::ServiceHost::getInviteInfo() const { return hub_.getInviteInfo(); }

void AppController::ServiceHost::redeemCouponCode(const std::string& code) { hub_.redeemCouponCode(code); }

void AppController::ServiceHost::showInviteFeatureLayer() { hub_.showInviteFeatureLayer(); }

void AppController::ServiceHost::getGameSuccess(const std::string& gameType) { hub_.getGameSuccess(gameType); }

std::string AppController::ServiceHost::getVersionForLua(const std::string& url) { return hub_.getVersionForLua(url); }

void AppController::ServiceHost::processDeepLinkURL(bool atTable) { hub_.processDeepLinkURL(atTable); }

// ---------------------------------------------------------------- the life cycle

bool AppController::ServiceHost::isOfflineCrash() const { return hub_.isOfflineCrash(); }

// The reconnect state lives in the sign-in service, not in the hub itself.
void AppController::ServiceHost::forgetFailedReconnects() { hub_.m_signIn->resetReconnects(); }

// ---------------------------------------------------------------- the session

void AppController::ServiceHost::resetRejoinAttempts() { hub_.m_invites->resetRejoinAttempts(); }

// Resets what belongs to one session in four services and one flag of the hub. The open game, its
// view and the user's own record are left alone; dropGame, dropGameView and replaceMine deal with
// those.
void AppController::ServiceHost::forgetSession() {
  hub_.m_avatars->forgetSize();
  // Clears the picture folders together with the shown order. Until another order is promoted,
  // shown() falls back to the built-in buttons: private, classic and pro.
  hub_.m_playButtons->forgetShown();
  hub_.m_friends.dropLeaderboard();
  hub_.m_invites->resetRejoinAttempts();
  // The same flag that forgetTableStateAsked clears, so the next session starts with it unset.
  hub_.m_tableStateAsked = false;
}

void AppController::ServiceHost::OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) {
  hub_.OnGetPdmsSuccess(std::move(record));
}

void AppController::ServiceHost::readLocallySavedPdms() { hub_.readLocallySavedPdms(); }

void AppController::ServiceHost::onGameStuffRecieved(const GameStuffStruct& configuration) {
  hub_.onGameStuffRecieved(configuration);
}

void AppController::ServiceHost::OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) {
  hub_.OnGetLeaderBoardSuccess(std::move(rows));
}

// The list is only lent for the call, unlike the leaderboard rows above, which are moved to the
// hub.
void AppController::ServiceHost::onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) {
  hub_.onInvitationListSuccess(invitations);
}

// The record stays the caller's, so the pointer is good only for the length of the call.
void AppController::ServiceHost::onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) {
  hub_.onActiveTableAnswer(ok, record);
}
