// The hub's side of its services' Hosts.
#include "Classes/app/ServiceHost.h"

#include <utility>

// ---------------------------------------------------------------- scenes

void AppController::ServiceHost::showLoginScene() { hub_.showLoginScene(); }

void AppController::ServiceHost::StartGameScene() { hub_.StartGameScene(); }

void AppController::ServiceHost::listenOnce(const std::string& eventName, std::function<void()> handler) {
  hub_.listenOnce(eventName, std::move(handler));
}

void AppController::ServiceHost::clearAllMembers() { hub_.clearAllMembers(); }

// ---------------------------------------------------------------- the open table

Game* AppController::ServiceHost::getGame() const { return hub_.getGame(); }

MainView* AppController::ServiceHost::getGameViewController() const { return hub_.getGameViewController(); }

std::string AppController::ServiceHost::getTableId() const { return hub_.getTableId(); }

void AppController::ServiceHost::leaveTable(const std::string& tableId) { hub_.leaveTable(tableId); }

void AppController::ServiceHost::hideGameTableWithEventTypeAndPerformEventWithData(int eventType,
                                                                                   const std::string& data) {
  hub_.hideGameTableWithEventTypeAndPerformEventWithData(eventType, data);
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

bool AppController::ServiceHost::isActivityNotificationOn() const { return hub_.isActivityNotificationOn(); }

void AppController::ServiceHost::updateIncomingMessageButton() { hub_.updateIncomingMessageButton(); }

void AppController::ServiceHost::updateButtonsOfGameScene() { hub_.updateButtonsOfGameScene(); }

// ---------------------------------------------------------------- links

void AppController::ServiceHost::processDeepLinkURL(bool atTable) { hub_.processDeepLinkURL(atTable); }

// ---------------------------------------------------------------- the life cycle

bool AppController::ServiceHost::isOfflineCrash() const { return hub_.isOfflineCrash(); }

void AppController::ServiceHost::forgetFailedReconnects() { hub_.m_signIn->failedReconnects = 0; }
