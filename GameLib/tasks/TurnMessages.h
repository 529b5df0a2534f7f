// The push that passes the turn.
#pragma once

#include <memory>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// Null when the IQ has no query element. The caller supplies the time, so the result depends only
// on the arguments.
std::unique_ptr<TurnReceivedStruct> readPlayerTurn(const buzz::XmlElement* iq, double nowSeconds);
}  // namespace protocol

// "mcg:iq:playerturn"
class PlayerTurnListenerTask : public buzz::XmppListenerTask<TurnReceivedStruct> {
 public:
  explicit PlayerTurnListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  // Reads the clock while the stanza is being handled, so the turn starts at arrival, not when the
  // main-thread callback runs.
  std::unique_ptr<TurnReceivedStruct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readPlayerTurn(iq, protocol::nowSeconds());
  }
};
