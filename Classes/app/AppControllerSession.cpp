// Sign-in and sign-out: the hub's session members, each handed to its
// sign-in service.
#include "Classes/app/AppController.h"
#include "Classes/app/SignIn.h"
#include "GameLib/xmpp/session/Friend.h"

void AppController::doFbLogin() { m_signIn->socialLogin(); }

void AppController::fbLoginDone(bool success) { m_signIn->socialLoginDone(success); }

void AppController::doGuestLogin() { m_signIn->guestLogin(); }

void AppController::doFBLogOut() { m_signIn->socialLogout(); }

void AppController::dologout() { m_signIn->logout(); }

void AppController::loginWithFbPressed() { m_signIn->socialLoginPressed(); }

void AppController::OnLoggedIn() { m_signIn->opened(); }

void AppController::queueLoginRequests() { m_signIn->queueLoginRequests(); }

void AppController::OnLoggedOut(int error, int subCode, bool byUser) { m_signIn->closed(error, subCode, byUser); }

void AppController::clearSessionMembers() { m_signIn->clearSessionMembers(); }

int AppController::reconnectDelayMs() const { return m_signIn->reconnectDelayMs(); }

void AppController::reconnect() { m_signIn->reconnect(); }

void AppController::OnStateChange() { m_signIn->stateChanged(); }

void AppController::setMineInfo(CFriend* info) { m_signIn->setMine(std::unique_ptr<CFriend>(info)); }

std::string AppController::getMyName() { return m_signIn->myName(); }

CFriend* AppController::getMineInfo() const { return m_signIn->mine.get(); }

SignIn& AppController::signIn() { return *m_signIn; }
