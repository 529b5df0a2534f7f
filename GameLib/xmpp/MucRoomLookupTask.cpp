/*
 * Looks up one room with a single search IQ. A factory builds the query by name or by address, the
 * IqTask base sends it and matches the answer, and HandleResult turns the first item into a
 * MucRoomInfo for SignalResult. The room's address is required, its name and domain are optional.
 */
#include "GameLib/xmpp/MucRoomLookupTask.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

MucRoomLookupTask* MucRoomLookupTask::CreateWithRoomName(talk_base::Task* parent,
                                                         const Jid& lookupServer,
                                                         const std::string& roomName,
                                                         const std::string& organizersDomain) {
  return new MucRoomLookupTask(parent, lookupServer, MakeNameQuery(roomName, organizersDomain));
}

MucRoomLookupTask* MucRoomLookupTask::CreateWithRoomJid(talk_base::Task* parent,
                                                        const Jid& lookupServer,
                                                        const Jid& roomJid) {
  return new MucRoomLookupTask(parent, lookupServer, MakeJidQuery(roomJid));
}

MucRoomLookupTask::MucRoomLookupTask(talk_base::Task* parent, const Jid& lookupServer,
                                     XmlElement* query)
    : IqTask(parent, STR_GET, lookupServer, query) {}

XmlElement* MucRoomLookupTask::MakeNameQuery(const std::string& roomName,
                                             const std::string& organizersDomain) {
  XmlElement* query = new XmlElement(QN_SEARCH_QUERY, true);
  query->AddElement(new XmlElement(QN_SEARCH_ROOM_NAME, false));
  // The depth of 1 puts the text into the child added last, not into the query itself, so each
  // AddText must directly follow the AddElement it fills.
  query->AddText(roomName, 1);
  query->AddElement(new XmlElement(QN_SEARCH_ORGANIZERS_DOMAIN, false));
  query->AddText(organizersDomain, 1);
  return query;
}

XmlElement* MucRoomLookupTask::MakeJidQuery(const Jid& roomJid) {
  XmlElement* query = new XmlElement(QN_SEARCH_QUERY, true);
  query->AddElement(new XmlElement(QN_SEARCH_ROOM_JID, false));
  query->AddText(roomJid.Str(), 1);
  return query;
}

void MucRoomLookupTask::HandleResult(const XmlElement* result) {
  const XmlElement* query = result->FirstNamed(QN_SEARCH_QUERY);
  const XmlElement* item = query ? query->FirstNamed(QN_SEARCH_ITEM) : nullptr;
  MucRoomInfo room;
  if (item) room.jid = Jid(item->Attr(QN_JID));
  // Without an item the address is still empty and therefore invalid, so this one check covers
  // both failures and guarantees that item is not null below.
  if (!room.jid.IsValid()) {
    SignalError(nullptr);
    return;
  }
  // A missing name or domain element leaves that field empty and the room is still reported.
  if (const XmlElement* name = item->FirstNamed(QN_SEARCH_ROOM_NAME)) room.name = name->BodyText();
  if (const XmlElement* domain = item->FirstNamed(QN_SEARCH_ORGANIZERS_DOMAIN))
    room.domain = domain->BodyText();
  SignalResult(room);
}

}  // namespace buzz
