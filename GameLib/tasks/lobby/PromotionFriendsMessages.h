// The contacts push that keeps the friend list, and the request for the
// other games the server promotes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/xmpp/session/SessionRecords.h"

// readPromotions fills this by position, so the order of the fields must stay name, image, link.
struct PromotionalGame {
  std::string name;
  std::string imageUrl;
  std::string appLink;
};

using PromotionalGameList = std::vector<PromotionalGame>;

namespace protocol {
// Neither reader returns null; a packet without the expected query gives an empty list.
std::unique_ptr<FriendInfoStrct> readFriendsInfo(const buzz::XmlElement* iq);
std::unique_ptr<PromotionalGameList> readPromotions(const buzz::XmlElement* iq);
}  // namespace protocol

namespace buzz {

// "zorva:game:contacts"
class FriendsInfoTask : public XmppListenerTask<FriendInfoStrct> {
 public:
  explicit FriendsInfoTask(talk_base::TaskParent* parent = SessionTaskParent());

 protected:
  std::unique_ptr<FriendInfoStrct> ExtractFromPacket(const XmlElement* iq) override {
    return protocol::readFriendsInfo(iq);
  }
};

// "game:iq:promotions"
class GamePromotionsTask : public XmppNotifierTask<PromotionalGameList> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // Returns 0 when the request was built and 2 when the task had already left its initial state.
  // Zero says nothing about the server's answer.
  int GetPromotionalGames(const std::string& to, const std::string& platform);

 protected:
  // The success flag is ignored, so a failed answer without a query looks like an empty list of
  // games.
  std::unique_ptr<PromotionalGameList> ExtractFromPacket(bool, const XmlElement* iq) override {
    return protocol::readPromotions(iq);
  }
};

}  // namespace buzz
