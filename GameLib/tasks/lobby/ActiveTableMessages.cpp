/*
 * Builds the requests that look up the player's active table and join one, and reads their
 * answers. Each request method fills the packet from MakePacket and must run before the task
 * starts, because ProcessStart fails without a packet. Both readers return a record for result and
 * error alike, so the callback sees empty fields instead of null. RejoinPolicy stands apart from
 * the tasks and only counts attempts for whoever holds it.
 */
#include "GameLib/tasks/lobby/ActiveTableMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;

namespace {

const std::string kNsActive = "game:iq:activetable";
const QName QN_ACTIVE_QUERY = name(kNsActive, "query");
const QName QN_ACTIVE_ERROR = name(kNsActive, "error");
const QName QN_ACTIVE_TABLE = name(kNsActive, "table");

const std::string kNsJoinActive = "game:iq:joinactivetable";
const QName QN_JOINACTIVE_QUERY = name(kNsJoinActive, "query");
const QName QN_JOINACTIVE_ERROR = name(kNsJoinActive, "error");
const QName QN_JOINACTIVE_CHOICE = name(kNsJoinActive, "choice");

}  // namespace

namespace protocol {

std::unique_ptr<talk_common::ActiveGameCheckStruct> readActiveTable(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<talk_common::ActiveGameCheckStruct>();
  const XmlElement* query = child(iq, QN_ACTIVE_QUERY);
  // An answer without the query gives a record with neither table nor error, so an empty error
  // alone does not prove that a table was found.
  if (!query) return record;
  if (ok) {
    if (const XmlElement* table = child(query, QN_ACTIVE_TABLE)) record->table = buzz::Jid(table->BodyText());
  } else {
    textIfPresent(query, QN_ACTIVE_ERROR, record->error);
  }
  return record;
}

std::unique_ptr<talk_common::JoinActiveGameStruct> readJoinActiveTable(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<talk_common::JoinActiveGameStruct>();
  record->sender = buzz::Jid(iq->Attr(buzz::QN_FROM)).BareJid();
  textIfPresent(child(iq, QN_JOINACTIVE_QUERY), QN_JOINACTIVE_CHOICE, record->choice);
  if (!ok) textIfPresent(iq, QN_JOINACTIVE_ERROR, record->error);
  return record;
}

// Only granted attempts are counted, so an empty table text costs nothing. With kMaxRejoins at 2,
// two calls with a table return true and the third returns false, until onJoinSucceeded sets the
// count back to 0.
bool RejoinPolicy::shouldRejoin(const std::string& tableText) {
  if (tableText.empty() || attempts_ >= kMaxRejoins) return false;
  ++attempts_;
  return true;
}

}  // namespace protocol

namespace talk_common {

void CheckActiveGameTask::GetActiveTable(const buzz::Jid& to) {
  MakePacket(buzz::STR_GET, to)->AddElement(new XmlElement(QN_ACTIVE_QUERY, true));
}

std::unique_ptr<ActiveGameCheckStruct> CheckActiveGameTask::ExtractFromPacket(bool ok, const XmlElement* iq) {
  return protocol::readActiveTable(ok, iq);
}

void JoinActiveGameTask::JoinActiveTable(const buzz::Jid& to, const std::string& choice) {
  XmlElement* iq = MakePacket(buzz::STR_GET, to);
  XmlElement* query = new XmlElement(QN_JOINACTIVE_QUERY, true);
  query->AddElement(protocol::valueElement(QN_JOINACTIVE_CHOICE, choice));
  // The IQ owns the query from here on, and the task owns the IQ, so nothing is deleted by hand.
  iq->AddElement(query);
}

std::unique_ptr<JoinActiveGameStruct> JoinActiveGameTask::ExtractFromPacket(bool ok, const XmlElement* iq) {
  return protocol::readJoinActiveTable(ok, iq);
}

}  // namespace talk_common
