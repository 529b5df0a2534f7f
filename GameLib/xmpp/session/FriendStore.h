// The owning friend list, kept in friend order (FriendComesBefore). The
// order is fixed when a friend is inserted; a later status change moves him
// only when he is inserted again. The views are built afresh from the current
// statuses. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/session/Friend.h"

class CFriendStore {
 public:
  CFriendStore() = default;
  ~CFriendStore();
  CFriendStore(const CFriendStore&) = delete;
  CFriendStore& operator=(const CFriendStore&) = delete;

  void ClearStore();

  // Takes the friend. When an entry matches (same id, or an entry without id
  // and the same bare JID) the new friend is merged into it and deleted;
  // `fr` is set to the friend now in the list, which is also returned.
  CFriend* AddFriend(CFriend*& fr);
  static void AddFriendToSortedList(std::vector<CFriend*>& list, CFriend* fr);

  CFriend* GetFriend(const std::string& id) const;
  CFriend* GetFriendByNode(const std::string& node) const;
  CFriend* GetFriendByJabberId(const buzz::Jid& jid) const;
  CFriend* GetFriendByJabberId(const std::string& jid) const;
  // Takes out and deletes every friend with this bare JID.
  void RemoveFriend(const std::string& jid);

  // The views hold pointers into the store, which keeps ownership.
  std::vector<CFriend*> GetFriendListContainingString(const std::string& text) const;
  std::vector<CFriend*> GetFriendList() const;
  std::vector<CFriend*> GetFriendsLeaderBoard() const;
  std::vector<CFriend*> GetGlobalLeaderBoard() const { return {}; }

  size_t size() const { return m_friends.size(); }

 private:
  template <class Keep>
  std::vector<CFriend*> View(Keep keep) const;

  std::vector<CFriend*> m_friends;
};
