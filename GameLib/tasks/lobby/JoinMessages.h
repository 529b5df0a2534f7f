// Reaching a table: joining a game of a type and mode, creating a private
// table, the pending invitations asked for after login and the invitation
// push.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

struct JoinGame {
  bool success = false;
  int gameMode = 0;
  std::string gameType = std::string(1, '\x02');  // the server's "unset" mark
  std::string error;
};

struct InviteReceivedStruct {
  std::string tableId;
  std::string tableType;
  std::string sender;
  std::string senderName;
  std::string pointValue;
  double time = 0;
  bool spareFlag = false;
  bool destroy = false;  // the push withdraws the invitation
};

struct InviteReceivedStructList {
  std::vector<InviteReceivedStruct> invitations;
  std::string error;
};

namespace protocol {
enum class JoinKind { kJoin, kCreate };
std::unique_ptr<JoinGame> readJoinAnswer(JoinKind kind, const buzz::XmlElement* iq);
std::unique_ptr<InviteReceivedStructList> readInvitationList(bool ok, const buzz::XmlElement* iq);
std::unique_ptr<InviteReceivedStruct> readInvitationPush(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:joingame"
class JoinGameTask : public buzz::XmppNotifierTask<JoinGame> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetGameSuccess(const std::string& to, int gameMode, const std::string& gameType);

 protected:
  std::unique_ptr<JoinGame> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readJoinAnswer(protocol::JoinKind::kJoin, iq);
  }
};

// "mcg:iq:createtable"
class CreatePrivateTableTask : public buzz::XmppNotifierTask<JoinGame> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // The level is the server's choice: it is not sent.
  void SendGetPlayerInfo(const std::string& to, const std::string& level);

 protected:
  std::unique_ptr<JoinGame> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readJoinAnswer(protocol::JoinKind::kCreate, iq);
  }
};

// "mcg:iq:invitations"
class GetInvitationListTask : public buzz::XmppNotifierTask<InviteReceivedStructList> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void getInvitationList(const buzz::Jid& to);

 protected:
  std::unique_ptr<InviteReceivedStructList> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readInvitationList(ok, iq);
  }
};

// "mcg:iq:invitation"
class FriendInvitationListenerTask : public buzz::XmppListenerTask<InviteReceivedStruct> {
 public:
  explicit FriendInvitationListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<InviteReceivedStruct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readInvitationPush(iq);
  }
};
