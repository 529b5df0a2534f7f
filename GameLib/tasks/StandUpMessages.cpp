/*
 * Builds two "set" requests to a table and reads the answer to the first of them. Each request
 * hangs a query with a single value element on the packet from MakePacket, which is addressed to
 * the table's JID. The stand-up answer becomes a StandUpData holding either an error or the flag
 * together with its table.
 */
#include "GameLib/tasks/StandUpMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::name;

namespace {

const std::string kNsStandUp = "mcg:iq:standupnextround";
const QName QN_STANDUP_QUERY = name(kNsStandUp, "query");
const QName QN_STANDUP_STANDUP = name(kNsStandUp, "standupnextround");
const QName QN_STANDUP_ERROR = name(kNsStandUp, "error");

const std::string kNsStart = "mcg:iq:startrequest";
const QName QN_STARTREQ_QUERY = name(kNsStart, "query");
const QName QN_STARTREQ_GAMETYPE = name(kNsStart, "gametype");

}  // namespace

namespace protocol {

std::unique_ptr<StandUpData> readStandUpAnswer(const XmlElement* iq) {
  // An error directly under the iq wins over the query, and then only the error field is filled.
  if (const XmlElement* error = child(iq, QN_STANDUP_ERROR)) {
    auto record = std::make_unique<StandUpData>();
    record->error = error->BodyText();
    return record;
  }
  const XmlElement* standUp = child(child(iq, QN_STANDUP_QUERY), QN_STANDUP_STANDUP);
  // With neither an error nor a standupnextround value there is no record to give.
  if (!standUp) return nullptr;
  auto record = std::make_unique<StandUpData>();
  record->standUp = isTrue(standUp->BodyText());
  record->tableId = bareFrom(iq);
  return record;
}

}  // namespace protocol

void StandUpForNextRoundTask::getStandUpSuccess(const std::string& tableJid, bool standUp) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_STANDUP_QUERY, true);
  query->AddElement(protocol::valueElement(QN_STANDUP_STANDUP, standUp ? "true" : "false"));
  iq->AddElement(query);
}

// The game type sent is "pro" whatever the int holds.
void StartPrivateTable::startPrivateTable(const std::string& tableJid, int) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(tableJid));
  XmlElement* query = new XmlElement(QN_STARTREQ_QUERY, true);
  query->AddElement(protocol::valueElement(QN_STARTREQ_GAMETYPE, "pro"));
  iq->AddElement(query);
}
