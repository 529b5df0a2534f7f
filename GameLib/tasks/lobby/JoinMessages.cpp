/*
 * Carries the ways to reach a table: joining a game, creating a private table, listing the waiting
 * invitations and receiving a pushed one. readJoinAnswer serves both joining and creating, with
 * JoinKind choosing the names to look up, and judges success from the packet's elements, as it
 * gets no ok flag. The list and the push fill the same InviteReceivedStruct from differently named
 * elements, so the fields that are set depend on where an invitation came from.
 */
#include "GameLib/tasks/lobby/JoinMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::textIfPresent;

namespace {

const std::string kNsJoin = "mcg:iq:joingame";
const QName QN_JOIN_QUERY = name(kNsJoin, "query");
const QName QN_JOIN_GAMETYPE = name(kNsJoin, "gametype");
const QName QN_JOIN_GAMEMODE = name(kNsJoin, "gamemode");
const QName QN_JOIN_ERROR = name(kNsJoin, "error");

const std::string kNsCreate = "mcg:iq:createtable";
const QName QN_CREATE_QUERY = name(kNsCreate, "query");
const QName QN_CREATE_ERROR = name(kNsCreate, "error");

const std::string kNsInvitations = "mcg:iq:invitations";
const QName QN_INVITATIONS_QUERY = name(kNsInvitations, "query");
const QName QN_INVITATIONS_INVITATION = name(kNsInvitations, "invitation");
const QName QN_INVITATIONS_TABLEID = name(kNsInvitations, "tableid");
const QName QN_INVITATIONS_SENDER = name(kNsInvitations, "sender");
// Read into senderName; the pushed invitation calls the same value "sendername".
const QName QN_INVITATIONS_NAME = name(kNsInvitations, "name");
const QName QN_INVITATIONS_POINTVALUE = name(kNsInvitations, "pointvalue");
const QName QN_INVITATIONS_TIME = name(kNsInvitations, "time");
const QName QN_INVITATIONS_ERROR = name(kNsInvitations, "error");

// One letter apart from the list's namespace: "invitations" is the list that is asked for,
// "invitation" the single push. Elements of one are not found under the names of the other.
const std::string kNsInvitation = "mcg:iq:invitation";
const QName QN_INVITATION_QUERY = name(kNsInvitation, "query");
const QName QN_INVITATION_TABLETYPE = name(kNsInvitation, "tabletype");
const QName QN_INVITATION_SENDER = name(kNsInvitation, "sender");
const QName QN_INVITATION_SENDERNAME = name(kNsInvitation, "sendername");
const QName QN_INVITATION_POINTVALUE = name(kNsInvitation, "pointvalue");
const QName QN_INVITATION_DESTROY = name(kNsInvitation, "destroy");

}  // namespace

namespace protocol {

std::unique_ptr<JoinGame> readJoinAnswer(JoinKind kind, const XmlElement* iq) {
  // Any kind other than kJoin is read as the answer to creating a table.
  const bool join = kind == JoinKind::kJoin;
  auto record = std::make_unique<JoinGame>();
  const XmlElement* query = child(iq, join ? QN_JOIN_QUERY : QN_CREATE_QUERY);
  // Without a query neither success nor error is touched, and an error element alone is not
  // reported.
  if (!query) return record;
  // The error is looked up beside the query, directly under the iq. Its presence decides, so an
  // error with an empty body still counts as a refusal.
  if (const XmlElement* error = child(iq, join ? QN_JOIN_ERROR : QN_CREATE_ERROR)) {
    record->error = error->BodyText();
    return record;
  }
  record->success = true;
  // Mode and type are read for a join only; after a creation both keep their defaults.
  if (join) {
    numberIfPresent(query, QN_JOIN_GAMEMODE, record->gameMode);
    textIfPresent(query, QN_JOIN_GAMETYPE, record->gameType);
  }
  return record;
}

std::unique_ptr<InviteReceivedStructList> readInvitationList(bool ok, const XmlElement* iq) {
  const XmlElement* query = child(iq, QN_INVITATIONS_QUERY);
  if (ok) {
    // For a good answer null and an empty list differ: null means the query was absent, an empty
    // list that it held no invitations.
    if (!query) return nullptr;
    auto list = std::make_unique<InviteReceivedStructList>();
    for (const XmlElement* e = query->FirstNamed(QN_INVITATIONS_INVITATION); e;
         e = e->NextNamed(QN_INVITATIONS_INVITATION)) {
      // A new struct on each pass, so an element missing from one invitation can't take its value
      // from the one before.
      InviteReceivedStruct invitation;
      textIfPresent(e, QN_INVITATIONS_TABLEID, invitation.tableId);
      textIfPresent(e, QN_INVITATIONS_SENDER, invitation.sender);
      textIfPresent(e, QN_INVITATIONS_NAME, invitation.senderName);
      textIfPresent(e, QN_INVITATIONS_POINTVALUE, invitation.pointValue);
      // The test keeps an invitation without a time at the struct's default instead of converting
      // an empty text.
      if (has(e, QN_INVITATIONS_TIME)) invitation.time = decimal(childText(e, QN_INVITATIONS_TIME));
      list->invitations.push_back(invitation);
    }
    return list;
  }
  auto list = std::make_unique<InviteReceivedStructList>();
  // A refusal without a query comes back with neither invitations nor an error text.
  if (!query) return list;
  // As in a join answer, the error sits beside the query; the fixed text stands in when the server
  // gives none.
  if (const XmlElement* error = child(iq, QN_INVITATIONS_ERROR))
    list->error = error->BodyText();
  else
    list->error = "Error occured while retrieving invitation list";
  return list;
}

std::unique_ptr<InviteReceivedStruct> readInvitationPush(const XmlElement* iq) {
  // The push comes from the table itself, so the packet's bare sender address serves as the table
  // id. In the list the id has an element of its own, since one answer covers many tables.
  const std::string table = bareFrom(iq);
  const XmlElement* query = child(iq, QN_INVITATION_QUERY);
  if (!query) return nullptr;
  auto invitation = std::make_unique<InviteReceivedStruct>();
  invitation->tableId = table;
  textIfPresent(query, QN_INVITATION_TABLETYPE, invitation->tableType);
  textIfPresent(query, QN_INVITATION_SENDER, invitation->sender);
  textIfPresent(query, QN_INVITATION_SENDERNAME, invitation->senderName);
  textIfPresent(query, QN_INVITATION_POINTVALUE, invitation->pointValue);
  // Presence alone counts: an empty destroy element sets the flag, and its body is not read.
  invitation->destroy = has(query, QN_INVITATION_DESTROY);
  return invitation;
}

}  // namespace protocol

// The mode goes out as decimal text, so 2 becomes the body "2"; readJoinAnswer turns the answer's
// mode back into a number.
void JoinGameTask::GetGameSuccess(const std::string& to, int gameMode, const std::string& gameType) {
  XmlElement* iq = MakePacket(buzz::STR_SET, buzz::Jid(to));
  XmlElement* query = new XmlElement(QN_JOIN_QUERY, true);
  query->AddElement(protocol::valueElement(QN_JOIN_GAMETYPE, gameType));
  query->AddElement(protocol::valueElement(QN_JOIN_GAMEMODE, std::to_string(gameMode)));
  iq->AddElement(query);
}

void CreatePrivateTableTask::SendGetPlayerInfo(const std::string& to, const std::string&) {
  MakePacket(buzz::STR_SET, buzz::Jid(to))->AddElement(new XmlElement(QN_CREATE_QUERY, true));
}

void GetInvitationListTask::getInvitationList(const buzz::Jid& to) {
  MakePacket(buzz::STR_SET, to)->AddElement(new XmlElement(QN_INVITATIONS_QUERY, true));
}

// Listens for the singular "invitation" query, the one readInvitationPush looks up, so answers to
// GetInvitationListTask are not meant for this task.
FriendInvitationListenerTask::FriendInvitationListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_INVITATION_QUERY) {}
