// What the inbox popup asks of the application: the unread messages, their
// senders' pictures, and the chat a reply opens. The hub implements it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "Classes/lobby/PictureSource.h"
#include "Classes/lobby/ReadOnlyList.h"

class CFriend;
struct GameMsgStruct;
struct LeaderInfoStruct;

class InboxPort : public PictureSource {
 public:
  // The chat store's unread messages (not available without a store).
  virtual ReadOnlyList<GameMsgStruct> incomingMessages() const = 0;
  // Marks read and drops: a sender's messages, one row, all rows.
  virtual void deleteIncomingMessagesForSender(const std::string& sender) = 0;
  virtual void deleteIncomingMessageAtIndex(long index) = 0;
  virtual void deleteAllIncomingMessages(bool markAsRead) = 0;
  virtual void updateIncomingMessageButton() = 0;

  // The leaderboard the server sent, for a sender's better picture.
  virtual ReadOnlyList<LeaderInfoStruct> leaderboard() const = 0;
  virtual const CFriend* friendByJid(const std::string& jid) const = 0;
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  virtual void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) = 0;
};
