// The push with a table's whole state, sent on sitting down and whenever the
// server wants the table rebuilt.
#pragma once

#include <memory>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {
// The hand and the stand-up flag are read only for the seat of `myBareJid`.
std::unique_ptr<TableInfo> readTableInfo(const buzz::XmlElement* iq, const ReadContext& context);
}  // namespace protocol

namespace MCG_Tasks {

// "mcg:iq:tableinfo"
class TableInformationListenerTask : public buzz::XmppListenerTask<TableInfo> {
 public:
  explicit TableInformationListenerTask(talk_base::TaskParent* parent = buzz::SessionTaskParent());

 protected:
  std::unique_ptr<TableInfo> ExtractFromPacket(const buzz::XmlElement* iq) override {
    return protocol::readTableInfo(iq, protocol::contextOf(*this));
  }
};

}  // namespace MCG_Tasks
