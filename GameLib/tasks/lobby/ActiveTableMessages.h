// Finding the table the player still sits at after a login, and taking the
// seat again; with the rule that at most two rejoins follow one another
// without a success.
#pragma once

#include <memory>
#include <string>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"
#include "GameLib/xmpp/Jid.h"

namespace talk_common {

struct ActiveGameCheckStruct {
  buzz::Jid table;
  std::string error;
};

struct JoinActiveGameStruct {
  buzz::Jid sender;  // bare
  std::string choice;
  std::string error;
};

// "game:iq:activetable"
class CheckActiveGameTask : public buzz::XmppNotifierTask<ActiveGameCheckStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetActiveTable(const buzz::Jid& to);

 protected:
  std::unique_ptr<ActiveGameCheckStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override;
};

// "game:iq:joinactivetable"
class JoinActiveGameTask : public buzz::XmppNotifierTask<JoinActiveGameStruct> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void JoinActiveTable(const buzz::Jid& to, const std::string& choice);

 protected:
  std::unique_ptr<JoinActiveGameStruct> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override;
};

}  // namespace talk_common

namespace protocol {
std::unique_ptr<talk_common::ActiveGameCheckStruct> readActiveTable(bool ok, const buzz::XmlElement* iq);
std::unique_ptr<talk_common::JoinActiveGameStruct> readJoinActiveTable(bool ok, const buzz::XmlElement* iq);

// The hub's rejoin counter: a table found after login is rejoined with the
// choice "yes", at most twice in a row without a successful join answer.
class RejoinPolicy {
 public:
  static constexpr int kMaxRejoins = 2;
  static constexpr const char* kChoice = "yes";
  // True when a join request should go to the table (and counts it).
  bool shouldRejoin(const std::string& tableText);
  void onJoinSucceeded() { attempts_ = 0; }
  int attempts() const { return attempts_; }

 private:
  int attempts_ = 0;
};
}  // namespace protocol
