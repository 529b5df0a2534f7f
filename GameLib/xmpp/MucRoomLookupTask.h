#ifndef GAMELIB_XMPP_MUCROOMLOOKUPTASK_H
#define GAMELIB_XMPP_MUCROOMLOOKUPTASK_H

#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/IqTask.h"
#include "GameLib/xmpp/Jid.h"

namespace buzz {

// A group-chat room as the look-up service knows it.
struct MucRoomInfo {
  Jid jid;
  std::string name;
  std::string domain;  // the organisers' domain
};

// Asks a group-chat look-up service ("jabber:iq:search") for one room, by
// its name and organisers' domain or by its address. A result without a
// room item, or whose item has no valid "jid", is reported as an error with
// no element.
class MucRoomLookupTask : public IqTask {
 public:
  static MucRoomLookupTask* CreateWithRoomName(talk_base::Task* parent, const Jid& lookupServer,
                                               const std::string& roomName,
                                               const std::string& organizersDomain);
  static MucRoomLookupTask* CreateWithRoomJid(talk_base::Task* parent, const Jid& lookupServer,
                                              const Jid& roomJid);

  sigslot::signal1<const MucRoomInfo&> SignalResult;

 protected:
  void HandleResult(const XmlElement* result) override;

 private:
  MucRoomLookupTask(talk_base::Task* parent, const Jid& lookupServer, XmlElement* query);
  static XmlElement* MakeNameQuery(const std::string& roomName, const std::string& organizersDomain);
  static XmlElement* MakeJidQuery(const Jid& roomJid);
};

}  // namespace buzz

#endif
