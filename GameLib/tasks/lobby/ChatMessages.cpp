/*
 * Handles two exchanges: fetching the list of ready-made chat messages, and blocking or unblocking
 * one player's chat at a table. The task methods build the requests, and each task's
 * ExtractFromPacket passes the answer to a reader here. In a chat action the verb travels as the
 * name of an empty element, so the sending method and the reader translate between the texts
 * "block" and "unblock" and those elements.
 */
#include "GameLib/tasks/lobby/ChatMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::has;
using protocol::name;

namespace {

const std::string kNsPdm = "game:iq:pdm";
const QName QN_PDM_QUERY = name(kNsPdm, "query");
const QName QN_PDM_PDM = name(kNsPdm, "pdm");

const std::string kNsChatActions = "game:iq:chatactions";
const QName QN_CHATACTIONS_QUERY = name(kNsChatActions, "query");
const QName QN_CHATACTIONS_ERROR = name(kNsChatActions, "error");
const QName QN_CHATACTIONS_TABLEID = name(kNsChatActions, "tableid");
const QName QN_CHATACTIONS_PLAYERID = name(kNsChatActions, "playerid");
const QName QN_CHATACTIONS_BLOCK = name(kNsChatActions, "block");
const QName QN_CHATACTIONS_UNBLOCK = name(kNsChatActions, "unblock");

}  // namespace

namespace protocol {

std::unique_ptr<GamePdmsStruct> readPdms(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<GamePdmsStruct>();
  // A failed request takes the same path as an answer without a query: both give an empty list,
  // and the packet is not searched when ok is false.
  const XmlElement* query = ok ? child(iq, QN_PDM_QUERY) : nullptr;
  if (!query) return record;
  for (const XmlElement* e = query->FirstNamed(QN_PDM_PDM); e; e = e->NextNamed(QN_PDM_PDM))
    record->pdms.push_back(e->BodyText());
  return record;
}

std::unique_ptr<GameChatActionStruct> readChatAction(bool ok, const XmlElement* iq) {
  // Read before the flag is tested, because a refusal reports the answering table too.
  const std::string sender = bareFrom(iq);
  if (!ok) {
    auto record = std::make_unique<GameChatActionStruct>();
    record->sender = sender;
    return record;
  }
  const XmlElement* query = child(iq, QN_CHATACTIONS_QUERY);
  if (!query) return nullptr;
  auto record = std::make_unique<GameChatActionStruct>();
  record->sender = sender;
  textIfPresent(query, QN_CHATACTIONS_PLAYERID, record->playerId);
  if (has(query, QN_CHATACTIONS_BLOCK)) record->action = "block";
  // Tested second, so "unblock" wins if an answer carries both elements; with neither, action
  // keeps its default.
  if (has(query, QN_CHATACTIONS_UNBLOCK)) record->action = "unblock";
  return record;
}

}  // namespace protocol

namespace talk_common {

void GetPdmsTask::GetPdms(const buzz::Jid& to) {
  MakePacket(buzz::STR_GET, to)->AddElement(new XmlElement(QN_PDM_QUERY, true));
}

void GameChatActionsTask::performChatActionFor(const std::string& to, const std::string& playerId,
                                               const std::string& action) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(to));
  XmlElement* query = new XmlElement(QN_CHATACTIONS_QUERY, true);
  query->AddElement(protocol::valueElement(QN_CHATACTIONS_PLAYERID, playerId));
  if (action == "block") query->AddElement(new XmlElement(QN_CHATACTIONS_BLOCK, true));
  if (action == "unblock") query->AddElement(new XmlElement(QN_CHATACTIONS_UNBLOCK, true));
  iq->AddElement(query);
}

}  // namespace talk_common
