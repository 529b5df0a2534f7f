// The friends list, presence, the leaderboard, the invite popups and the
// shares: the hub's friends members, each handed to its friends service.
#include "Classes/app/AppController.h"
#include "Classes/app/Friends.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"

void AppController::UpdateFriendsList(const CPPFriendsList& list) { m_friends.takeList(list); }

FriendListLayer* AppController::getFriendListLayer() { return m_friends.popup(); }

void AppController::inviteFriend() { m_friends.openPopup(); }

void AppController::refreshFriendsList() { m_friends.refreshPopup(); }

void AppController::refreshLeaderboard() { m_friends.refreshLeaderboardScreens(); }

void AppController::updateIncomingMessageButton() { m_friends.updateMessageButtons(); }

void AppController::OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) {
  m_friends.takeLeaderboard(std::move(rows));
}

void AppController::updateLeaderboardListWithNewChips() { m_friends.rankLeaderboard(); }

bool AppController::isGuestUser() {
  if (!CJabber::isJabberInitialised()) return false;
  const buzz::XmppClientSettings* settings = CJabber::getInstance()->GetSettings();
  const std::string guestDomain = ServerSettings::Current().guestDomain;
  return settings && !guestDomain.empty() && settings->host() == guestDomain;
}

void AppController::showInviteFeatureLayer() { m_friends.openInvitePopup(); }

void AppController::showRedeemCouponCodeLayer(const std::string& code) { m_friends.openCouponPopup(code); }

void AppController::shareViaFacebook() { m_friends.shareViaSocial(); }

void AppController::shareViaWhatsApp() { m_friends.shareViaWhatsApp(); }

void AppController::shareViaOtherSharingOptions() { m_friends.shareViaOthers(); }

std::vector<std::unique_ptr<LeaderInfoStruct>>* AppController::getLeaderBoardList() const {
  return m_friends.leaderboard.get();
}

Friends& AppController::friends() { return m_friends; }
