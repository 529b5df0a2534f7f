// The friends list relay: a pushed list merged into the friend store, the
// user's own record rebuilt from his entry, friends' presence notices, and
// the refreshes of the screens that show friends.
#include <memory>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/SessionRecords.h"
#include "platform/UserDefault.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr const char* kSocialPrefix = "fb_";

std::unique_ptr<CFriend> friendFrom(const FriendInfo& entry) {
  return std::make_unique<CFriend>(entry.name, entry.fbId, entry.jid, entry.status);
}

// The friend id without its first "fb_" and what comes before it; the whole
// id when it has none.
std::string socialIdOf(const std::string& friendId) {
  const size_t at = friendId.find(kSocialPrefix);
  return at == std::string::npos ? friendId : friendId.substr(at + 3);
}

void addToStore(CFriendStore* store, std::unique_ptr<CFriend> entry) {
  if (!store) return;
  CFriend* taken = entry.release();
  store->AddFriend(taken);
}

}  // namespace

void AppController::UpdateFriendsList(const CPPFriendsList& list) {
  hub::logDebug(kTag, "UPDATE FRIEND LIST");
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  const buzz::XmppClientSettings* client = g_mainApp ? g_mainApp->GetClientSettings() : nullptr;
  if (list.friends) {
    for (const FriendInfo& entry : *list.friends) {
      const std::string socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
      const std::string guestLogin = settings->getStringForKey("GuestLoginKey");
      // An empty stored id never names the user: every id without a social
      // part would match it.
      if (!socialId.empty() && socialIdOf(entry.fbId) == socialId) {
        addToStore(store, friendFrom(entry));
        hub::logDebug(kTag, "UpdateFriendsList : update chips ");
        m_mineInfo = friendFrom(entry);
        updateChips();
        refreshMineAvatar();
        if (m_chatSqliteHelper) m_chatSqliteHelper->deleteAllIncomingMessages(false);
        updateIncomingMessageButton();
      } else if (guestLogin == TaskManager::kGuestLoginValue && client && !entry.fbId.empty() &&
                 entry.fbId == client->user()) {
        addToStore(store, friendFrom(entry));
        m_mineInfo = friendFrom(entry);
        const std::string picture = settings->getStringForKey("GuestAvatarImageKey");
        const std::string nickname = settings->getStringForKey("GuestNickNameKey");
        if (!picture.empty() && !nickname.empty()) {
          hub::logDebug(kTag, "ON SET VCARD-----NAME = %s , IMG PATH = %s", nickname.c_str(),
                        picture.c_str());
          setVcard(nickname, picture);
        } else {
          refreshMineAvatar();
        }
      } else {
        std::unique_ptr<CFriend> incoming = friendFrom(entry);
        const CFriend* known = store ? store->GetFriendByJabberId(entry.jid) : nullptr;
        if (known && !entry.status.empty() && known->isOnline() != incoming->isOnline() &&
            m_isActivityNotificationOn)
          showTopAnimatedNotificationWithMessage(entry.name + " is " + entry.status);
        if (store) {
          CFriend* taken = incoming.release();
          CFriend* stored = store->AddFriend(taken);
          if (stored && stored->isLocalFriend()) stored->SetFriendName(entry.name);
        }
      }
    }
  }
  refreshFriendsList();
  refreshLeaderboard();
  if (list.friends) list.friends->clear();
  settings->flush();
}

FriendListLayer* AppController::getFriendListLayer() {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  if (!dynamic_cast<MainScene*>(layer) && !dynamic_cast<GameScene*>(layer)) return nullptr;
  return dynamic_cast<FriendListLayer*>(layer->getChildByTag(kFriendListTag));
}

void AppController::inviteFriend() {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  FriendListLayer* popup = FriendListLayer::createFriendListLayer();
  if (!layer || !popup) return;
  if (m_game) {
    popup->setTableId(m_game->getTableId());
    popup->setInvitableFacebookFriend(false);
  } else {
    popup->setInvitableFacebookFriend(true);
  }
  layer->addChild(popup, kFriendListTag, kFriendListTag);
}

void AppController::refreshFriendsList() {
  if (FriendListLayer* layer = getFriendListLayer()) layer->refreshFriendsList();
}

void AppController::refreshLeaderboard() {
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) {
    lobby->refreshLeaderboard();
  } else if (hub::mainLayerAs<GameScene>() && m_gameViewController) {
    m_gameViewController->refreshLeaderboard();
  }
}

void AppController::updateIncomingMessageButton() {
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) {
    lobby->updateIncomingMessageButton();
  } else if (GameScene* table = hub::mainLayerAs<GameScene>()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->updateIncomingMessageButton();
  }
}
