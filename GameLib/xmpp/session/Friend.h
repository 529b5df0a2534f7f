// People the user knows: friends who play the game (they have a game JID),
// friends known only from the social network ("local" friends, no JID), and
// the user himself. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "GameLib/xmpp/Jid.h"

class CFriend {
 public:
  // An empty JID text leaves the friend without an address (a local friend).
  CFriend(const std::string& name, const std::string& id, const std::string& jid,
          const std::string& status);
  virtual ~CFriend();
  CFriend(const CFriend&) = delete;
  CFriend& operator=(const CFriend&) = delete;

  const std::string& GetFriendName() const { return m_name; }
  // An empty name never replaces a known one.
  void SetFriendName(const std::string& name);
  const std::string& GetFriendId() const { return m_id; }
  void SetFriendId(const std::string& id) { m_id = id; }
  const buzz::Jid& GetJid() const { return m_jid; }
  void SetJid(buzz::Jid jid) { m_jid = jid; }

  bool isGameFriend() const { return m_jid.IsValid(); }
  bool isLocalFriend() const { return !m_jid.IsValid(); }
  virtual bool isMe() const { return false; }

  // True when the status was already this text (nothing changed).
  bool setStatus(const std::string& status);
  std::string status() const { return m_statusText; }
  bool isOnline() const;

  void setMoney(int64_t money) { m_money = money; }
  int64_t money() const { return m_money; }
  void setXp(int64_t xp) { m_xp = xp; }
  int64_t xp() const { return m_xp; }
  void setLevel(int32_t level) { m_level = level; }
  int32_t level() const { return m_level; }

  void SetAvatarImagePath(const std::string& path) { m_avatarImagePath = path; }
  std::string GetAvatarImagePath() const { return m_avatarImagePath; }
  void setImageLink(const std::string& link) { m_imageLink = link; }
  std::string getImageLink() const { return m_imageLink; }
  // Takes a buffer made with new[]; the friend frees it.
  void SetAvatarImage(const char* image);
  const char* GetAvatarImage() const { return m_avatarImage; }

 private:
  std::string m_name;
  std::string m_id;
  buzz::Jid m_jid;
  const char* m_avatarImage = nullptr;
  std::string m_avatarImagePath;
  std::string m_statusText;
  std::string m_imageLink;
  int64_t m_money = 0;
  int64_t m_xp = 0;
  int32_t m_level = 0;
};

// The signed-in user, kept in the same lists as his friends.
class CurrentUser : public CFriend {
 public:
  using CFriend::CFriend;
  bool isMe() const override { return true; }
};

// The friend order of every list: online first, then game friends before
// local ones, then by name bytes. Ties are not "before", so equal names keep
// their insertion order.
bool FriendComesBefore(const CFriend& a, const CFriend& b);
