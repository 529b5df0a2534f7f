// The pushes that end a table and annotate a bot's play for testing.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// The caller owns the text. Null means the update holds no kill, and an empty string means a kill
// without text.
std::unique_ptr<std::string> readTableKill(const buzz::XmlElement* iq);
// Unlike readTableKill this does not return null, so a caller has to look at the fields
// themselves.
std::unique_ptr<Debug_Struct> readBotDebug(const buzz::XmlElement* iq);
}  // namespace protocol

// "mcg:iq:tableupdate"
class TableKill : public buzz::XmppListenerTask<std::string> {
 public:
  // The default parent is evaluated at each call, so the task gets the one SessionTaskParent()
  // gives at that moment.
  explicit TableKill(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<std::string> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readTableKill(iq);
  }
};

// "mcg:iq:bot_debug"
class ProbabilityTableTask : public buzz::XmppListenerTask<Debug_Struct> {
 public:
  explicit ProbabilityTableTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<Debug_Struct> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readBotDebug(iq);
  }
};
