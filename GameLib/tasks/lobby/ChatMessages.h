// The table chat's ready-made messages, and blocking or unblocking a
// player's chat at a table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/tasks/records/TableRecords.h"

// The message texts in the order the server sent them, duplicates included.
struct GamePdmsStruct {
  std::vector<std::string> pdms;
};

namespace protocol {
// Never null; an empty list stands for a failure as well as for an answer without messages.
std::unique_ptr<GamePdmsStruct> readPdms(bool ok, const buzz::XmlElement* iq);
// Three outcomes: a refusal gives a record with just the sender, a good answer without a query
// gives null, and otherwise sender, player id and action are read.
std::unique_ptr<GameChatActionStruct> readChatAction(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

namespace talk_common {

// "game:iq:pdm"
class GetPdmsTask : public buzz::XmppNotifierTask<GamePdmsStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetPdms(const buzz::Jid& to);

 protected:
  std::unique_ptr<GamePdmsStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readPdms(ok, iq);
  }
};

// "game:iq:chatactions", to the table.
class GameChatActionsTask : public buzz::XmppNotifierTask<GameChatActionStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  // action is compared exactly, in lower case: "block" or "unblock". Another text sends a query
  // that names the player but no action.
  void performChatActionFor(const std::string& to, const std::string& playerId, const std::string& action);

 protected:
  std::unique_ptr<GameChatActionStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readChatAction(ok, iq);
  }
};

}  // namespace talk_common
