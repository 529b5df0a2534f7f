// The push with a finished game's standings.
#pragma once

#include <memory>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Gives null when the iq carries no result query. The time is in seconds, on the clock that later
// compares against the record's timer fields.
std::unique_ptr<ResultScreenInfo> readFinalResult(const buzz::XmlElement* iq, double nowSeconds);
}  // namespace protocol

// "mcg:iq:result"
class ResultListenerTask : public buzz::XmppListenerTask<ResultScreenInfo> {
 public:
  explicit ResultListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  // The clock is read while extracting, so the countdown starts at parsing.
  std::unique_ptr<ResultScreenInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readFinalResult(iq, protocol::nowSeconds());
  }
};
