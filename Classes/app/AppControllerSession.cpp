// Sign-in and sign-out: the hub's session members, each handed to its
// sign-in service.
#include "Classes/app/AppController.h"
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

void AppController::setMineInfo(CFriend* info) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_signIn->setMine(std::unique_ptr<CFriend>(info));
}

std::string AppController::getMyName() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_signIn->myName();
}

CFriend* AppController::getMineInfo() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_signIn->mine.get();
}

SignIn& AppController::signIn() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_signIn;
}
