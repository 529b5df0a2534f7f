// Friends and sharing: the friends list and presence, the leaderboard, the
// friends popup, the invite and coupon popups and the shares.
#include "Classes/app/Friends.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
#include "Classes/app/Wallet.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/RedeemCouponCodeLayer.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/xmpp/session/SessionRecords.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Node.h"

namespace {

// Friend lists and leaderboard rows from the server are merged into the shared friend store here,
// with the signed-in user's own entry told apart from the others. takeList also renews the hub's
// record of the user, while takeLeaderboard fills m_leaderBoardList and has rankLeaderboard order
// it. The lobby or table on screen is then refreshed, whichever is shown. The popups and shares
// are separate, and take what they need from the hub when called.
constexpr const char* kTag = "APPCONTROLLER";
constexpr const char* kSocialPrefix = "fb_";

std::unique_ptr<CFriend> friendFrom(const FriendInfo& entry) {
  return std::make_unique<CFriend>(entry.name, entry.fbId, entry.jid, entry.status);
}

// The friend id without its first "fb_" and what comes before it; the whole
// id when it has none.
std::string socialIdOf(const std::string& friendId) {
  const size_t at = friendId.find(kSocialPrefix);
  // The 3 is the length of kSocialPrefix and must change with it. "fb_42" gives "42", and an id
  // without the prefix comes back whole.
  return at == std::string::npos ? friendId : friendId.substr(at + 3);
}

void addToStore(CFriendStore* store, std::unique_ptr<CFriend> entry) {
  if (!store) return;
  // Ownership passes to the store at release(), so nothing here may free the record afterwards.
  // Without a store, the entry is freed on return.
  CFriend* taken = entry.release();
  store->AddFriend(taken);
}

// The part of the address before its first "@"; the JID's node when that
// is empty.
std::string nodeOf(const std::string& address) {
  // "ann@host" gives "ann". With no "@", find returns npos and substr keeps the whole text.
  // "@host" gives an empty part, and only then is the address parsed as a JID.
  std::string node = address.substr(0, address.find('@'));
  if (node.empty()) node = buzz::Jid(address).node();
  return node;
}

}  // namespace

void Friends::takeList(const CPPFriendsList& list) {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug(kTag, "UPDATE FRIEND LIST");
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  const buzz::XmppClientSettings* client = g_mainApp ? g_mainApp->GetClientSettings() : nullptr;
  // Each entry takes one of three ways: the signed-in social user, the signed-in guest, or
  // somebody else. Only the last can raise a presence notice.
  if (list.friends) {
    for (const FriendInfo& entry : *list.friends) {
      const std::string socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
      const std::string guestLogin = settings->getStringForKey("GuestLoginKey");
      // An empty stored id never names the user: every id without a social
      // part would match it.
      if (!socialId.empty() && socialIdOf(entry.fbId) == socialId) {
        // Two records are built from one entry because the store and the hub each take over their
        // own; one shared record would have two owners.
        addToStore(store, friendFrom(entry));
        hub::logDebug(kTag, "UpdateFriendsList : update chips ");
        host_.replaceMine(friendFrom(entry));
        host_.updateChips();
        host_.refreshMineAvatar();
        host_.deleteAllIncomingMessages(false);
        updateMessageButtons();
      } else if (guestLogin == TaskManager::kGuestLoginValue && client && !entry.fbId.empty() &&
                 entry.fbId == client->user()) {
        // The guest is known by the name the client signed in with. The test for an empty id above
        // keeps an entry without one from matching an empty user name.
        addToStore(store, friendFrom(entry));
        host_.replaceMine(friendFrom(entry));
        const std::string picture = settings->getStringForKey("GuestAvatarImageKey");
        const std::string nickname = settings->getStringForKey("GuestNickNameKey");
        // The card is set only when both picture and nickname are saved; with either missing, only
        // the avatar is refreshed.
        if (!picture.empty() && !nickname.empty()) {
          hub::logDebug(kTag, "ON SET VCARD-----NAME = %s , IMG PATH = %s", nickname.c_str(),
                        picture.c_str());
          host_.setVcard(nickname, picture);
        } else {
          host_.refreshMineAvatar();
        }
      } else {
        std::unique_ptr<CFriend> incoming = friendFrom(entry);
        // The stored record is read before AddFriend, so the notice compares the old presence with
        // the new. A friend not yet in the store, or an entry with an empty status, gives no
        // notice. Name "Ann" with status "online" reads "Ann is online".
        const CFriend* known = store ? store->GetFriendByJabberId(entry.jid) : nullptr;
        if (known && !entry.status.empty() && known->isOnline() != incoming->isOnline() &&
            host_.isActivityNotificationOn())
          host_.showTopAnimatedNotificationWithMessage(entry.name + " is " + entry.status);
        if (store) {
          CFriend* taken = incoming.release();
          // Only the returned record may be used from here on: the store owns the one handed in
          // and may keep another in its place. Null means there is nothing to rename.
          CFriend* stored = store->AddFriend(taken);
          if (stored && stored->isLocalFriend()) stored->SetFriendName(entry.name);
        }
      }
    }
  }
  // Done once after the loop rather than per entry, and also when the answer carried no list.
  refreshPopup();
  refreshLeaderboardScreens();
  // The answer is const, but the vector it points to is not: the caller's entries are gone after
  // this call, so nothing below may read them.
  if (list.friends) list.friends->clear();
  settings->flush();
}

FriendListLayer* Friends::popup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Over the lobby or the table only.
  plat::Node* screen = screens::shown<MainScene>();
  // The lobby is tried first, then the table; on any other screen the answer is null even if a
  // popup was opened there.
  if (!screen) screen = screens::shown<GameScene>();
  return screen ? screens::MadeScreens<FriendListLayer>::find(screen->getChildByTag(hubnames::kFriendListTag))
                : nullptr;
}

void Friends::openPopup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  Game* game = host_.getGame();
  plat::Node* layer = screens::shownScreen();
  FriendListLayer* popup = handedPort(FriendListLayer::createFriendListLayer(), host_.lobbyPorts());
  if (!layer || !popup) return;
  // At a table the popup gets the table's id and leaves out invitable social friends; in the lobby
  // it is the other way round.
  if (game) {
    popup->setTableId(host_.getTableId());
    popup->setInvitableFacebookFriend(false);
  } else {
    popup->setInvitableFacebookFriend(true);
  }
  // The tag serves as the drawing order too. popup() searches by this tag, so both must use the
  // same one.
  layer->addChild(popup, hubnames::kFriendListTag, hubnames::kFriendListTag);
}

void Friends::refreshPopup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (FriendListLayer* layer = popup()) layer->refreshFriendsList();
}

void Friends::refreshLeaderboardScreens() const {
  TIVOKA_MAIN_THREAD_ONLY();
  MainView* view = host_.getGameViewController();
  if (MainScene* lobby = screens::shown<MainScene>()) {
    lobby->refreshLeaderboard();
  } else if (screens::shown<GameScene>() && view) {
    // The table refreshes through its view, so nothing happens while the hub has none.
    view->refreshLeaderboard();
  }
}

void Friends::updateMessageButtons() const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (MainScene* lobby = screens::shown<MainScene>()) {
    lobby->updateIncomingMessageButton();
  } else if (GameScene* table = screens::shown<GameScene>()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer()) layer->updateIncomingMessageButton();
  }
}

// ---------------------------------------------------------------- leaderboard

void Friends::takeLeaderboard(Rows rows) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The list object is emptied and used again, so a pointer to it taken earlier stays valid.
  // Pointers to its rows do not, as the rows are freed here.
  if (m_leaderBoardList)
    m_leaderBoardList->clear();
  else
    m_leaderBoardList = std::make_unique<Rows>();

  plat::UserDefault* settings = plat::UserDefault::getInstance();
  const std::string socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
  const bool guest = settings->getStringForKey("GuestLoginKey") == TaskManager::kGuestLoginValue;
  const buzz::XmppClientSettings* client = g_mainApp ? g_mainApp->GetClientSettings() : nullptr;
  const std::string userName = client ? client->user() : std::string();
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;

  for (auto& row : rows) {
    if (!row) continue;
    // A row whose chips no screen can show is left out.
    if (tablelimits::Verdict refusal = Wallet::refusalOf(row->money, "leader/money")) {
      tablelimits::logRefusal("mcg:iq:leaderboard row of " + row->user, *refusal);
      // Skipped before the store is touched, so a refused row neither adds a player nor changes a
      // friend's picture.
      continue;
    }
    const std::string node = nodeOf(row->user);
    if (store) {
      if (CFriend* known = store->GetFriendByJabberId(row->user)) {
        // A friend already in the store gets only the new picture address; his name and status
        // stay.
        known->setImageLink(row->image);
      } else {
        // A social user's node is "fb_" and his stored id.
        const bool isUser = (!socialId.empty() && (node == socialId || node == "fb_" + socialId)) ||
                            (guest && !userName.empty() && node == userName);
        if (!isUser) {
          // A player not in the store joins it with the node as his id and an empty status. The
          // user himself is never added from a row.
          auto added = std::make_unique<CFriend>(row->name, node, row->user, "");
          added->setImageLink(row->image);
          CFriend* taken = added.release();
          store->AddFriend(taken);
          hub::logDebug(kTag, "%s added in friend list.", row->name.c_str());
        }
      }
    }
    // Must stay last in the loop, since the row is null once moved. The user's own row is kept as
    // well.
    m_leaderBoardList->push_back(std::move(row));
  }

  // Ranked before the lobby is refreshed, so the screen finds the new order.
  rankLeaderboard();
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->refreshPlayerAvatar();
}

void Friends::rankLeaderboard() const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Until the user's record is known, the rows keep the order and ranks they came with.
  if (!host_.getMineInfo() || !m_leaderBoardList || m_leaderBoardList->empty()) return;
  auto& rows = *m_leaderBoardList;
  const std::string own =
      CJabber::isJabberInitialised() ? CJabber::getInstance()->GetMyJid().BareJid().Str() : std::string();
  auto mine = std::find_if(rows.begin(), rows.end(), [&own](const auto& row) { return row->user == own; });
  // The user's row takes the hub's current amount before the sort, so his place follows what he
  // holds now, not what the server last counted. An empty own address must not match a row without
  // a user.
  if (!own.empty() && mine != rows.end()) (*mine)->money = host_.getMoney();
  // Largest amount first, and equal amounts keep their order. Amounts 50, 200, 50 become 200, 50,
  // 50 with ranks 1, 2 and 3: ties do not share a rank.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return Wallet::amountOf(b->money) < Wallet::amountOf(a->money);
  });
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->rank = std::to_string(i + 1);
}

// ---------------------------------------------------------------- invites and shares

void Friends::openInvitePopup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* layer = screens::shownScreen();
  if (!layer) return;
  if (InviteFeatureLayer* popup = InviteFeatureLayer::create(host_.lobbyPorts())) {
    popup->setTag(InviteFeatureLayer::kTag);
    layer->addChild(popup, InviteFeatureLayer::kDepth);
  }
}

void Friends::openCouponPopup(const std::string& code) const {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* layer = screens::shownScreen();
  if (!layer) return;
  if (RedeemCouponCodeLayer* popup = RedeemCouponCodeLayer::create(host_.lobbyPorts())) {
    // The code is filled in before the popup joins the layer, so it is there from the first frame.
    popup->setCouponCode(code);
    popup->setTag(RedeemCouponCodeLayer::kTag);
    layer->addChild(popup, RedeemCouponCodeLayer::kDepth);
  }
}

void Friends::shareViaSocial() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const InviteInfo* info = host_.getInviteInfo();
  const std::string text = info && info->fbSharing ? info->fbSharing->msg : std::string();
  // The result is ignored. Without invite info the request still opens, with an empty text.
  FacebookHandler::getInstance()->appRequest([](bool) {}, text, std::string());
}

void Friends::shareViaWhatsApp() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const InviteInfo* info = host_.getInviteInfo();
  // Both the info and its sharing part may be missing; text and link are then empty, and the share
  // goes ahead.
  const WhatsAppSharing* sharing = info ? info->whatsAppSharing.get() : nullptr;
  const std::string text = sharing ? sharing->msg : std::string();
  const std::string link = sharing ? sharing->deepLink : std::string();
  ShareViaHandler::getInstance()->shareViaWhatsApp(text + " " + link);
}

void Friends::shareViaOthers() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const InviteInfo* info = host_.getInviteInfo();
  const OtherSharing* sharing = info ? info->otherSharing.get() : nullptr;
  const std::string text = sharing ? sharing->msg : std::string();
  const std::string link = sharing ? sharing->deepLink : std::string();
  // Same rule as for WhatsApp, but from the invite info's otherSharing part: text, a space, then
  // the link.
  ShareViaHandler::getInstance()->share(std::string(), text + " " + link, std::string());
}
