// Two small requests to the table: stand up after this round (or take it
// back), and start a private table's game.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
std::unique_ptr<StandUpData> readStandUpAnswer(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:standupnextround"
class StandUpForNextRoundTask : public buzz::XmppNotifierTask<StandUpData> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void getStandUpSuccess(const std::string& tableJid, bool standUp);

 protected:
  std::unique_ptr<StandUpData> ExtractFromPacket(bool, const buzz::XmlElement* iq) override {
    return protocol::readStandUpAnswer(iq);
  }
};

// "mcg:iq:startrequest"; its answer carries nothing.
class StartPrivateTable : public buzz::XmppNotifierTask<buzz::NoAnswer> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void startPrivateTable(const std::string& tableJid, int);

 protected:
  std::unique_ptr<buzz::NoAnswer> ExtractFromPacket(bool, const buzz::XmlElement*) override {
    return nullptr;
  }
};
