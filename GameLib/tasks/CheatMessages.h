// Accusing a seat of cheating, and the table's verdict pushed to every seat.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// The server's error text; no record when the answer has none.
std::unique_ptr<std::string> readCheatClaimAnswer(const buzz::XmlElement* iq);
std::unique_ptr<CheaterClaimedInfo> readCheatBroadcast(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:claimcheater", to the table.
class CheatClaimTask : public buzz::XmppNotifierTask<std::string> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void CheatClaimInfo(const std::string& tableJid, const std::string& cheater);

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readCheatClaimAnswer(iq);
  }
};

// "mcg:iq:broadcastclaimcheater"
class BroadcastClaimCheaterInfoTask : public buzz::XmppListenerTask<CheaterClaimedInfo> {
 public:
  explicit BroadcastClaimCheaterInfoTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<CheaterClaimedInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readCheatBroadcast(iq);
  }
};
