/*
 * Builds the request that accuses a player of cheating, and reads its answer and the verdict
 * broadcast into records. The claim goes to the table's address with the accused in a "cheater"
 * element. The readers are plain functions over the received iq, and the task classes call them
 * when a packet arrives. Both return null when the element they depend on is absent.
 */
#include "GameLib/tasks/CheatMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;

namespace {

// Each namespace string stands above the names built from it, because objects at this scope are
// initialized in order of definition.
const std::string kNsClaim = "mcg:iq:claimcheater";
const QName QN_CLAIM_QUERY = name(kNsClaim, "query");
const QName QN_CLAIM_CHEATER = name(kNsClaim, "cheater");
const QName QN_CLAIM_ERROR = name(kNsClaim, "error");

const std::string kNsBroadcast = "mcg:iq:broadcastclaimcheater";
const QName QN_BROADCAST_QUERY = name(kNsBroadcast, "query");
const QName QN_BROADCAST_MSG = name(kNsBroadcast, "msg");
const QName QN_BROADCAST_CHEATER = name(kNsBroadcast, "cheater");
const QName QN_BROADCAST_CLAIMER = name(kNsBroadcast, "claimer");
const QName QN_BROADCAST_RESULT = name(kNsBroadcast, "result");
const QName QN_BROADCAST_AMOUNT = name(kNsBroadcast, "cheatamount");
const QName QN_BROADCAST_DISPLAYTIME = name(kNsBroadcast, "cheatdisplaytime");
const QName QN_BROADCAST_POTMONEY = name(kNsBroadcast, "potmoney");

}  // namespace

namespace protocol {

// The error is looked for directly under the iq, not inside the query. An error element without
// text still yields a record, holding an empty string.
std::unique_ptr<std::string> readCheatClaimAnswer(const XmlElement* iq) {
  const XmlElement* error = child(iq, QN_CLAIM_ERROR);
  if (!error) return nullptr;
  return std::make_unique<std::string>(error->BodyText());
}

// The outer "msg" holds the fields and also the text lines, which are nested elements of the same
// name. Fields that are not sent keep the record's defaults.
std::unique_ptr<CheaterClaimedInfo> readCheatBroadcast(const XmlElement* iq) {
  const XmlElement* msg = child(child(iq, QN_BROADCAST_QUERY), QN_BROADCAST_MSG);
  if (!msg) return nullptr;
  auto record = std::make_unique<CheaterClaimedInfo>();
  textIfPresent(msg, QN_BROADCAST_CHEATER, record->cheater);
  textIfPresent(msg, QN_BROADCAST_CLAIMER, record->claimer);
  // The presence test separates "not sent", which keeps the default, from any text other than
  // "true", which sets false.
  if (has(msg, QN_BROADCAST_RESULT)) record->result = isTrue(childText(msg, QN_BROADCAST_RESULT));
  numberIfPresent(msg, QN_BROADCAST_AMOUNT, record->cheatAmount);
  if (has(msg, QN_BROADCAST_DISPLAYTIME)) {
    // Whole seconds: integer division of the milliseconds, toward zero.
    record->displayTime = static_cast<float>(number(childText(msg, QN_BROADCAST_DISPLAYTIME)) / 1000);
  }
  textIfPresent(msg, QN_BROADCAST_POTMONEY, record->potMoney);
  for (const XmlElement* line = msg->FirstNamed(QN_BROADCAST_MSG); line;
       line = line->NextNamed(QN_BROADCAST_MSG)) {
    record->messages.push_back(line->BodyText());
  }
  record->tableId = bareFrom(iq);
  return record;
}

}  // namespace protocol

void CheatClaimTask::CheatClaimInfo(const std::string& tableJid, const std::string& cheater) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_CLAIM_QUERY, true);
  // Both new elements are handed on through AddElement, so nothing here deletes them.
  query->AddElement(protocol::valueElement(QN_CLAIM_CHEATER, cheater));
  iq->AddElement(query);
}

BroadcastClaimCheaterInfoTask::BroadcastClaimCheaterInfoTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_BROADCAST_QUERY) {}
