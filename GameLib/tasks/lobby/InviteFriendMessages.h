// Inviting friends to the private table the player sits at, and the data of
// the invite-your-friends feature.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/xmpp/Jid.h"

// A good answer fills sender and invited, a refusal at most error. All three are empty when the
// answer has neither a query nor an error.
struct GameRequestSuccessStruct {
  std::string sender;  // the answering table, bare
  std::vector<buzz::Jid> invited;
  std::string error;
};

// This and the two structs below are filled by one template, which relies on the field names msg
// and deepLink in each.
struct FbSharing {
  std::string msg;
  std::string deepLink;
};
struct WhatsAppSharing {
  std::string msg;
  std::string deepLink;
};
struct OtherSharing {
  std::string msg;
  std::string deepLink;
};

// Owns its sharing parts through unique_ptr, so it can be moved but not copied. Test each pointer
// before use: it is null when the server left that element out.
struct InviteInfo {
  int32_t incentive = 0;
  std::string inviteCode;
  std::unique_ptr<FbSharing> fbSharing;
  std::unique_ptr<WhatsAppSharing> whatsAppSharing;
  std::unique_ptr<OtherSharing> otherSharing;
};

namespace protocol {
// Never null, so look at error and invited to learn the outcome.
std::unique_ptr<GameRequestSuccessStruct> readInviteFriendsAnswer(bool ok, const buzz::XmlElement* iq);
// Null without the feature element, whether or not the request succeeded.
std::unique_ptr<InviteInfo> readInviteInfo(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:invitefriend", to the table.
class InviteFriendsToPrivateTableTask : public buzz::XmppNotifierTask<GameRequestSuccessStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // The addresses may carry a resource, which is not sent. An empty list still sends a query, with
  // no friend in it.
  void inviteFriend(const std::string& to, const std::vector<buzz::Jid>& friends);

 protected:
  std::unique_ptr<GameRequestSuccessStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readInviteFriendsAnswer(ok, iq);
  }
};

// "mcg:iq:inviteinfotesting"
class InviteInfoTask : public buzz::XmppNotifierTask<InviteInfo> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void getInviteInfoTask(const std::string& to);

 protected:
  std::unique_ptr<InviteInfo> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readInviteInfo(iq);
  }
};
