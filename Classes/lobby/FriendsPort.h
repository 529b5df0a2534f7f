// What the leaderboard, the friend list and the profile popups ask of the
// application: the user, the friends, the leaderboard, inviting and
// chatting with a friend. The hub implements it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/PictureSource.h"
#include "Classes/lobby/ReadOnlyList.h"

class CFriend;
struct LeaderInfoStruct;

class FriendsPort : public PictureSource {
 public:
  // The signed-in user's own record, or null.
  virtual const CFriend* getMineInfo() const = 0;
  virtual std::string getMyName() = 0;
  virtual bool isMe(const std::string& id) = 0;
  virtual std::string getMoney() const = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  virtual std::string getLevel() const = 0;
  virtual std::string getMaxLevels() const = 0;

  // The session's friends: one by address, or those whose name holds
  // `text` (none before the session exists).
  virtual const CFriend* friendByJid(const std::string& jid) const = 0;
  virtual std::vector<const CFriend*> friendsContaining(const std::string& text) const = 0;
  // The leaderboard the server sent (not available before it came).
  virtual ReadOnlyList<LeaderInfoStruct> leaderboard() const = 0;
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  virtual plat::Sprite* getSpriteForInvitableFriend(const std::string& url) = 0;

  virtual std::string getTableId() const = 0;
  virtual void InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) = 0;
  virtual void FacebookInvitationSent() = 0;
  virtual void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) = 0;
  virtual void loginWithFbPressed() = 0;
  virtual void removeChatLayer() = 0;
  virtual void removeMessageDialog() = 0;
};
