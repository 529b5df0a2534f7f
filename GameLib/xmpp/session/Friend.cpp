/*
 * Holds one person's identity, status and avatar buffer, and defines the order by which the friend
 * lists are sorted.
 */
#include "GameLib/xmpp/session/Friend.h"

#include "GameLib/services/foundation/Constants.h"

CFriend::CFriend(const std::string& name, const std::string& id, const std::string& jid,
                 const std::string& status)
    : m_name(name), m_id(id), m_statusText(status) {
  // Empty text is not parsed, so m_jid stays invalid and isLocalFriend() answers true.
  if (!jid.empty()) m_jid = buzz::Jid(jid);
}

CFriend::~CFriend() { delete[] m_avatarImage; }

void CFriend::SetFriendName(const std::string& name) {
  if (!name.empty()) m_name = name;
}

bool CFriend::setStatus(const std::string& status) {
  const bool unchanged = (m_statusText == status);
  m_statusText = status;
  return unchanged;
}

bool CFriend::isOnline() const { return m_statusText == STATUS_ONLINE; }

void CFriend::SetAvatarImage(const char* image) {
  // Handing back the buffer already held must not free it, or m_avatarImage would dangle.
  if (image == m_avatarImage) return;
  delete[] m_avatarImage;
  m_avatarImage = image;
}

bool FriendComesBefore(const CFriend& a, const CFriend& b) {
  const bool aOnline = a.isOnline();
  const bool bOnline = b.isOnline();
  if (aOnline != bOnline) return aOnline;
  // std::string compares bytes as unsigned and puts a prefix first.
  if (aOnline || a.isGameFriend() == b.isGameFriend())
    return a.GetFriendName() < b.GetFriendName();
  // Both are offline and differ in kind here: game friend Zoe precedes local friend Adam.
  return a.isGameFriend();
}
