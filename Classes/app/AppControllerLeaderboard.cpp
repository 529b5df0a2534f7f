// The friends' leaderboard: the hub's own copy of the rows, every listed
// player made known to the friend store, the user's row with the hub's own
// balance, ranked by chips.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/MainScene.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/UserDefault.h"

namespace {

// Builds the leaderboard from the server's rows. Each row that is not null updates or adds a
// friend in the store and is then moved into m_leaderBoardList. When all are in, the user's own
// row gets the current balance, the list is sorted by chips and numbered, and the lobby, if shown,
// is refreshed.
constexpr const char* kTag = "APPCONTROLLER";

// The part of the address before its first "@"; the JID's node when that
// is empty.
std::string nodeOf(const std::string& address) {
  // With no "@" find() gives npos and the whole text is taken. "anna@host" gives "anna", and
  // "@host" gives an empty node, which leads to the Jid fallback.
  std::string node = address.substr(0, address.find('@'));
  if (node.empty()) node = buzz::Jid(address).node();
  return node;
}

}  // namespace

void AppController::OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>> rows) {
  // An existing vector is emptied, not replaced, so pointers to the vector stay good while
  // pointers to its old rows do not.
  if (m_leaderBoardList)
    m_leaderBoardList->clear();
  else
    m_leaderBoardList = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();

  plat::UserDefault* settings = plat::UserDefault::getInstance();
  const std::string socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
  const bool guest = settings->getStringForKey("GuestLoginKey") == TaskManager::kGuestLoginValue;
  const buzz::XmppClientSettings* client = g_mainApp ? g_mainApp->GetClientSettings() : nullptr;
  // Without client settings the name stays empty, which switches off the guest match below.
  const std::string userName = client ? client->user() : std::string();
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;

  for (auto& row : rows) {
    // Null rows are left out here because the ranking dereferences every row it finds.
    if (!row) continue;
    const std::string node = nodeOf(row->user);
    if (store) {
      if (CFriend* known = store->GetFriendByJabberId(row->user)) {
        known->setImageLink(row->image);
      } else {
        // A social user's node is "fb_" and his stored id.
        const bool isUser = (!socialId.empty() && (node == socialId || node == "fb_" + socialId)) ||
                            (guest && !userName.empty() && node == userName);
        // The user's own row must not make him a friend of himself. With stored id "42", both "42"
        // and "fb_42" count as his; the test for an empty id keeps a bare "fb_" from matching.
        if (!isUser) {
          auto added = std::make_unique<CFriend>(row->name, node, row->user, "");
          added->setImageLink(row->image);
          // release() ends the unique pointer's ownership before the store receives the raw
          // pointer, so this function no longer deletes the friend.
          CFriend* taken = added.release();
          store->AddFriend(taken);
          hub::logDebug(kTag, "%s added in friend list.", row->name.c_str());
        }
      }
    }
    // Moved last, because the steps above still read the row's name, user and image.
    m_leaderBoardList->push_back(std::move(row));
  }

  updateLeaderboardListWithNewChips();
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) lobby->refreshPlayerAvatar();
}

void AppController::updateLeaderboardListWithNewChips() {
  // Without the user's own info or any rows, order and ranks stay as they are.
  if (!m_mineInfo || !m_leaderBoardList || m_leaderBoardList->empty()) return;
  auto& rows = *m_leaderBoardList;
  const std::string own =
      CJabber::isJabberInitialised() ? CJabber::getInstance()->GetMyJid().BareJid().Str() : std::string();
  auto mine = std::find_if(rows.begin(), rows.end(), [&own](const auto& row) { return row->user == own; });
  // The test for an empty address keeps a row with an empty user from being taken for the user's
  // own before Jabber is set up.
  if (!own.empty() && mine != rows.end()) (*mine)->money = getMoney();
  // Chips are text, so they are compared as numbers: as text "900" would rank above "1000". The
  // stable sort keeps ties in their previous order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return std::atoll(a->money.c_str()) > std::atoll(b->money.c_str());
  });
  // Ranks follow position, so ties do not share one: chips 500, 900, 500 become 900 with rank 1,
  // then the two 500s with ranks 2 and 3.
  for (size_t i = 0; i < rows.size(); ++i) rows[i]->rank = std::to_string(i + 1);
}
