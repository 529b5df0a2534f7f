// The push that ends a trick.
#pragma once

#include <memory>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Null when the IQ has no winner element inside its query; otherwise a new record that the caller
// owns.
std::unique_ptr<RoundResult> readRoundResult(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:winnerinfo"
class EveryRoundResultListenerTask : public buzz::XmppListenerTask<RoundResult> {
 public:
  explicit EveryRoundResultListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  // A null from the reader goes on to the base unchanged.
  std::unique_ptr<RoundResult> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readRoundResult(iq);
  }
};
