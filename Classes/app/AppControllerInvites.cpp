// Invitations, private tables and the active table: the hub's invitation
// members, each handed to its invitations service.
#include "Classes/app/AppController.h"
#include "Classes/app/Invites.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/MainThread.h"

// Gives the game server's address from Jabber, or an empty string before Jabber is set up, so
// callers must allow for an empty address. The other members here open with the main-thread guard
// and pass to m_invites, which must be set. Invitations arrive singly or as a list, are then
// answered or removed by index, and the answers about an active table lead to a rejoin or a
// refusal.
std::string AppController::gameServiceAddress() const {
  if (!CJabber::isJabberInitialised()) return std::string();
  return CJabber::getInstance()->getGameServer().Str();
}

// Ownership of the invitation moves to m_invites.
void AppController::OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived> invitation) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->take(std::move(invitation));
}

void AppController::onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->takeList(invitations);
}

// Turns the table id into an index at the moment of the reply, so the caller need not hold an
// index that a removal could shift. The result of indexOf() goes on untested, so reply() must cope
// with whatever it gives for an unknown id.
void AppController::replyInvitation(const std::string& tableId, bool accept) {
  TIVOKA_MAIN_THREAD_ONLY();
  replyInvitation(m_invites->indexOf(tableId), accept);
}

void AppController::replyInvitation(size_t index, bool accept) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->reply(index, accept);
}

// Indexes held from before this call may no longer fit the list.
void AppController::deleteGameRequestAtIndex(size_t index) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->remove(index);
}

void AppController::refreshRequestList(bool flag) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->refreshScreens(flag);
}

bool AppController::isMe(const std::string& id) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_invites->isMe(id);
}

// The list of addresses is handed over with its ownership; the caller's pointer is null
// afterwards.
void AppController::InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->invite(tableId, std::move(jids));
}

void AppController::createPrivateTable(const std::string& level) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->createPrivateTable(level);
}

// Not a default-level form of the overload above: it goes to startPrivateTable(), a different
// method.
void AppController::createPrivateTable() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->startPrivateTable();
}

void AppController::askForInviteInfo() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->askForInviteInfo();
}

// The record is a plain pointer and is passed on untested together with ok.
void AppController::onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->activeTableAnswered(ok, record);
}

void AppController::OnAskForActiveTableSuccess(const std::string& tableAddress) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->rejoin(tableAddress);
}

void AppController::OnJoinActiveTableError(const std::string& tableAddress, const std::string& errorText) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_invites->rejoinRefused(tableAddress, errorText);
}

// Exposes the list that m_invites owns, or null when there is none. Callers can change it, so
// indexes used with replyInvitation() must be taken from its current state.
std::vector<std::unique_ptr<CPPInviteReceived>>* AppController::getInvitationList() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_invites->m_invitationList.get();
}

InviteInfo* AppController::getInviteInfo() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_invites->m_inviteInfo.get();
}

Invites& AppController::invites() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_invites;
}
