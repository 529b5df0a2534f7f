// Leaving a table, and the push that tells every seat who left.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// The table's bare address on success, the error text on failure.
std::unique_ptr<std::string> readLeaveAnswer(bool ok, const buzz::XmlElement* iq);
std::unique_ptr<PlayerLeftInfo> readPlayerLeft(const buzz::XmlElement* iq,
                                               const std::string& myBareJid);
}  // namespace protocol

// "mcg:iq:leavetable", to the table.
class PlayerLeaveTableTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void LeaveTable(const std::string& tableJid);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readLeaveAnswer(ok, iq);
  }
};

// "mcg:iq:playerleft"
class PlayerLeft : public buzz::XmppListenerTask<PlayerLeftInfo> {
 public:
  explicit PlayerLeft(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<PlayerLeftInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPlayerLeft(iq, protocol::contextOf(*this).myBareJid);
  }
};
