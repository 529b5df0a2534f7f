// Claiming the time bonus, and one seated player's chips and level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Never null: the flag alone picks one of two fixed texts, and nothing from the answer's body
// reaches the caller.
std::unique_ptr<std::string> readTimeBonusAnswer(bool ok);
// Null when ok is false. Otherwise a record, whose fields keep their defaults if the answer has no
// player element.
std::unique_ptr<GamePlayerInfoStruct> readPlayerInfo(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:timebonus"
class ClaimBonusNotifierTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void SetClaimed(const buzz::Jid& to);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const buzz::XmlElement*) override {
    return protocol::readTimeBonusAnswer(ok);
  }
};

// "mcg:iq:playerinfo", to the table.
class GetPlayerInfoTask : public buzz::XmppNotifierTask<GamePlayerInfoStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // tableJid is the table's address as text and is parsed into a Jid before sending; playerId goes
  // into the packet as given.
  void SendGetPlayerInfo(const std::string& tableJid, const std::string& playerId);

 protected:
  std::unique_ptr<GamePlayerInfoStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readPlayerInfo(ok, iq);
  }
};
