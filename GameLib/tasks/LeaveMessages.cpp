/*
 * Sends the request to leave a table, reads its answer, and reads the push about a player who
 * left. The answer is one string whose meaning depends on the success flag: the table's address or
 * an error text.
 */
#include "GameLib/tasks/LeaveMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;

namespace {

const std::string kNsLeave = "mcg:iq:leavetable";
const QName QN_LEAVE_QUERY = name(kNsLeave, "query");
const QName QN_LEAVE_ERROR = name(kNsLeave, "error");

const std::string kNsLeft = "mcg:iq:playerleft";
const QName QN_LEFT_QUERY = name(kNsLeft, "query");
const QName QN_LEFT_PLAYERID = name(kNsLeft, "playerid");
const QName QN_LEFT_RESPONSE = name(kNsLeft, "response");

const char kOtherPlayerLeft[] = "other player left";

}  // namespace

namespace protocol {

// Success without a query gives null. On failure an error inside the query wins over one directly
// under the iq, and null means neither was found.
std::unique_ptr<std::string> readLeaveAnswer(bool ok, const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_LEAVE_QUERY);
  if (ok) return query ? std::make_unique<std::string>(bareFrom(iq)) : nullptr;
  if (const XmlElement* error = child(query, QN_LEAVE_ERROR)) {
    return std::make_unique<std::string>(error->BodyText());
  }
  if (const XmlElement* error = child(iq, QN_LEAVE_ERROR)) {
    return std::make_unique<std::string>(error->BodyText());
  }
  return nullptr;
}

std::unique_ptr<PlayerLeftInfo> readPlayerLeft(const XmlElement* iq, const std::string& myBareJid) {
  auto record = std::make_unique<PlayerLeftInfo>();
  const XmlElement* query = child(iq, QN_LEFT_QUERY);
  record->playerId = childText(query, QN_LEFT_PLAYERID);
  // Only the leaver sees the server's text; everyone else a fixed one.
  const bool isMe = !myBareJid.empty() && record->playerId == myBareJid;
  record->response = isMe ? childText(query, QN_LEFT_RESPONSE) : kOtherPlayerLeft;
  return record;
}

}  // namespace protocol

void PlayerLeaveTableTask::LeaveTable(const std::string& tableJid) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_LEAVE_QUERY, true);
  iq->AddElement(query);
  // The query is still used here after AddElement has taken it into the iq.
  protocol::trace("-------------------PlayerLeaveTableTask --- %s", query->Str().c_str());
}

PlayerLeft::PlayerLeft(talk_base::TaskParent* parent) : XmppListenerTask(parent, QN_LEFT_QUERY) {}
