// Sign-in and sign-out: the hub's session members, each handed to its
// sign-in service.
#include "Classes/app/AppController.h"

#include <utility>

#include "Classes/app/SignIn.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/MainThread.h"

void AppController::doFbLogin() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->socialLogin();
}

void AppController::fbLoginDone(bool success) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->socialLoginDone(success);
}

void AppController::doGuestLogin() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->guestLogin();
}

void AppController::doFBLogOut() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->socialLogout();
}

void AppController::dologout() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->logout();
}

void AppController::loginWithFbPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->socialLoginPressed();
}

void AppController::OnLoggedIn() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->opened();
}

void AppController::queueLoginRequests() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->queueLoginRequests();
}

void AppController::OnLoggedOut(int error, int subCode, bool byUser) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->closed(error, subCode, byUser);
}

void AppController::clearSessionMembers() { m_signIn->clearSessionMembers(); }

int AppController::reconnectDelayMs() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_signIn->reconnectDelayMs();
}

void AppController::reconnect() { m_signIn->reconnect(); }

void AppController::OnStateChange() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->stateChanged();
}

// Ownership comes in through a raw pointer and is wrapped in a unique_ptr at once, so the caller
// must give a heap object it owns and must not delete it or hand it over twice.
void AppController::setMineInfo(CFriend* info) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->setMine(std::unique_ptr<CFriend>(info));
}

std::string AppController::getMyName() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_signIn->myName();
}

// Lends the record that the sign-in service owns, null while there is none. Callers must not
// delete it or keep it across setMineInfo or replaceMine, which hand the service another record.
CFriend* AppController::getMineInfo() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_signIn->m_mineInfo.get();
}

SignIn& AppController::signIn() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_signIn;
}

// ---------------------------------------------------------------- what the services change in the session

void AppController::replaceMine(std::unique_ptr<CFriend> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->setMine(std::move(record));
}

void AppController::setOwnImageLink(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->setOwnImageLink(url);
}

// Avatars::cardAnswered passes the nickname only for a guest login and an empty string for other
// accounts, so an empty nickname is normal input here.
void AppController::takeOwnCard(const std::string& picturePath, const std::string& nickname) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->takeOwnCard(picturePath, nickname);
}

void AppController::forgetFailedReconnects() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->resetReconnects();
}

void AppController::resetRejoinAttempts() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->resetRejoinAttempts();
}

// Clears what the other services remember of a closed session. It does not touch the sign-in
// service, which has clearSessionMembers, nor the card requests still pending, which have
// Avatars::dropPending.
void AppController::forgetSession() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->forgetSize();
  m_playButtons->forgetShown();
  m_friends.dropLeaderboard();
  m_invites->resetRejoinAttempts();
  // Nothing asked on the session that closed is answered on the next.
  m_tableRequests->forgetAsked();
  // OnTableInformationReceived sets a table state aside while a model is open and a throw is
  // unanswered, so a throw left over from the closed session would hold back states of the next
  // one.
  m_tableSession->forgetThrow();
}
