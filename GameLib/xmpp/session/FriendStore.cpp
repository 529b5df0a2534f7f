/*
 * Keeps the owned people in one sorted vector and answers lookups by scanning it. Adding a person
 * either inserts him or merges him into a matching entry, which is then placed anew. The views
 * copy pointers into fresh vectors, so those pointers dangle once the entry is removed or the
 * store is cleared.
 */
#include "GameLib/xmpp/session/FriendStore.h"

#include <algorithm>

namespace {

// Changes only A to Z. Other bytes, such as those of accented UTF-8 letters, stay as they are, so
// É and é do not match in a search.
std::string asciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Both addresses must be valid, so two friends without one do not count as the same person.
bool sameValidBareJid(const CFriend& a, const CFriend& b) {
  return a.GetJid().IsValid() && b.GetJid().IsValid() && a.GetJid().BareEquals(b.GetJid());
}

}  // namespace

CFriendStore::~CFriendStore() { ClearStore(); }

void CFriendStore::ClearStore() {
  for (CFriend* fr : m_friends) delete fr;
  m_friends.clear();
}

void CFriendStore::AddFriendToSortedList(std::vector<CFriend*>& list, CFriend* fr) {
  // Finds the first entry that the new one precedes, which requires the list to be sorted already.
  // Adding a second equal Bob to Ann, Bob finds none and puts him last.
  auto at = std::find_if(list.begin(), list.end(),
                         [fr](const CFriend* entry) { return FriendComesBefore(*fr, *entry); });
  list.insert(at, fr);
}

CFriend* CFriendStore::AddFriend(CFriend*& fr) {
  if (!fr) return nullptr;
  CFriend* incoming = fr;
  auto match = std::find_if(m_friends.begin(), m_friends.end(), [incoming](const CFriend* e) {
    return (e->GetFriendId().empty() && sameValidBareJid(*e, *incoming)) ||
           e->GetFriendId() == incoming->GetFriendId();
  });
  if (match == m_friends.end()) {
    AddFriendToSortedList(m_friends, incoming);
    return incoming;
  }

  CFriend* existing = *match;
  // This case must come before the merge, which would delete the very object that the list holds.
  if (existing == incoming) {
    // Added again: only its place may change.
    m_friends.erase(match);
    AddFriendToSortedList(m_friends, existing);
    return existing;
  }
  // A known address is kept. A local friend's status is ignored, so adding him does not overwrite
  // the status of a game friend.
  if (existing->GetJid().Str().empty()) existing->SetJid(incoming->GetJid());
  if (!incoming->isLocalFriend()) existing->setStatus(incoming->status());
  // The entry was known by address only; with the id set, GetFriend() can find it from now on.
  if (existing->GetFriendId().empty() && sameValidBareJid(*existing, *incoming)) {
    existing->SetFriendId(incoming->GetFriendId());
    existing->SetFriendName(incoming->GetFriendName());
  }
  if (!incoming->isMe()) {
    existing->setXp(incoming->xp());
    existing->setMoney(incoming->money());
    existing->setLevel(incoming->level());
  }
  // The needed values have been copied, so the newcomer is freed and the caller's pointer is
  // turned to the surviving entry.
  delete incoming;
  fr = existing;

  // Its status may have changed: put it where the order now wants it.
  m_friends.erase(match);
  AddFriendToSortedList(m_friends, existing);
  return existing;
}

CFriend* CFriendStore::GetFriend(const std::string& id) const {
  for (CFriend* fr : m_friends)
    if (fr->GetFriendId() == id) return fr;
  return nullptr;
}

CFriend* CFriendStore::GetFriendByNode(const std::string& node) const {
  for (CFriend* fr : m_friends)
    if (fr->GetJid().node() == node) return fr;
  return nullptr;
}

CFriend* CFriendStore::GetFriendByJabberId(const buzz::Jid& jid) const {
  // An invalid address finds nobody, rather than being compared with friends who have none.
  if (!jid.IsValid()) return nullptr;
  for (CFriend* fr : m_friends)
    if (fr->GetJid().BareEquals(jid)) return fr;
  return nullptr;
}

CFriend* CFriendStore::GetFriendByJabberId(const std::string& jid) const {
  return GetFriendByJabberId(buzz::Jid(jid));
}

void CFriendStore::RemoveFriend(const std::string& text) {
  const buzz::Jid jid(text);
  if (!jid.IsValid()) return;
  // Going backwards keeps the index right after an erase: removing entry 1 of 3 shifts only entry
  // 2, which was already checked.
  for (size_t i = m_friends.size(); i-- > 0;) {
    if (!m_friends[i]->GetJid().BareEquals(jid)) continue;
    delete m_friends[i];
    m_friends.erase(m_friends.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Inserts one by one instead of copying in store order, because a status changed since insertion
// can leave m_friends out of order.
template <class Keep>
std::vector<CFriend*> CFriendStore::View(Keep keep) const {
  std::vector<CFriend*> view;
  for (CFriend* fr : m_friends)
    if (keep(*fr)) AddFriendToSortedList(view, fr);
  return view;
}

// Empty text matches everyone, and the user himself is not filtered out.
std::vector<CFriend*> CFriendStore::GetFriendListContainingString(const std::string& text) const {
  const std::string needle = asciiLower(text);
  return View([&needle](const CFriend& fr) {
    return asciiLower(fr.GetFriendName()).find(needle) != std::string::npos;
  });
}

std::vector<CFriend*> CFriendStore::GetFriendList() const {
  return View([](const CFriend& fr) { return !fr.isMe(); });
}

std::vector<CFriend*> CFriendStore::GetFriendsLeaderBoard() const {
  return View([](const CFriend&) { return true; });
}
