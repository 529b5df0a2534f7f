// The friends list, presence, the leaderboard, the invite popups and the
// shares: the hub's friends members, each handed to its friends service.
#include "Classes/app/AppController.h"
#include "Classes/app/Friends.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/MainThread.h"

// Passes friends, leaderboard, popup and share calls to m_friends, a direct member that needs no
// null test. The list and the leaderboard rows come in through the take methods, and separate
// refresh calls update the screens. Guest detection and the friend lookups are worked out here
// instead, from the Jabber client's settings and from the friend store of g_mainApp.
void AppController::UpdateFriendsList(const CPPFriendsList& list) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.takeList(list);
}

FriendListLayer* AppController::getFriendListLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_friends.popup();
}

void AppController::inviteFriend() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.openPopup();
}

void AppController::refreshFriendsList() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.refreshPopup();
}

void AppController::refreshLeaderboard() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.refreshLeaderboardScreens();
}

void AppController::updateIncomingMessageButton() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.updateMessageButtons();
}

// The rows are moved on, so the caller's vector must not be relied on afterwards.
void AppController::OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.takeLeaderboard(std::move(rows));
}

void AppController::updateLeaderboardListWithNewChips() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.rankLeaderboard();
}

// A user counts as a guest when the client's host equals the configured guest domain. With both
// set to "guest.example" the answer is true; with host "play.example" it is false.
bool AppController::isGuestUser() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Tested before getInstance() is touched, so asking early, before Jabber is set up, simply
  // answers false.
  if (!CJabber::isJabberInitialised()) return false;
  const buzz::XmppClientSettings* settings = CJabber::getInstance()->GetSettings();
  const std::string guestDomain = ServerSettings::Current().guestDomain;
  // The empty test matters: with no guest domain configured, an empty host would otherwise compare
  // equal and make the user a guest.
  return settings && !guestDomain.empty() && settings->host() == guestDomain;
}

void AppController::showInviteFeatureLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.openInvitePopup();
}

void AppController::showRedeemCouponCodeLayer(const std::string& code) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.openCouponPopup(code);
}

void AppController::shareViaFacebook() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.shareViaSocial();
}

void AppController::shareViaWhatsApp() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.shareViaWhatsApp();
}

void AppController::shareViaOtherSharingOptions() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_friends.shareViaOthers();
}

// Null when m_friends has no list. The pointer does not carry ownership.
std::vector<std::unique_ptr<LeaderInfoStruct>>* AppController::getLeaderBoardList() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_friends.m_leaderBoardList.get();
}

Friends& AppController::friends() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_friends;
}

// Null covers three cases alike: no app object, no store, or no friend found for the address.
const CFriend* AppController::friendByJid(const std::string& jid) const {
  TIVOKA_MAIN_THREAD_ONLY();
  const CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  return store ? store->GetFriendByJabberId(jid) : nullptr;
}

std::vector<const CFriend*> AppController::friendsContaining(const std::string& text) const {
  TIVOKA_MAIN_THREAD_ONLY();
  const CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  if (!store) return {};
  // The matches come as CFriend*, and a vector of those does not convert to a vector of const
  // CFriend*. The pointers are therefore copied one by one into a new vector; the friends
  // themselves are not copied.
  std::vector<CFriend*> found = store->GetFriendListContainingString(text);
  return std::vector<const CFriend*>(found.begin(), found.end());
}
