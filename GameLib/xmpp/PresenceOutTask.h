#ifndef GAMELIB_XMPP_PRESENCEOUTTASK_H
#define GAMELIB_XMPP_PRESENCEOUTTASK_H

#include <ctime>
#include <memory>
#include <string>

#include "GameLib/xmpp/Status.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

// Sends one presence and ends.
class PresenceOutTask : public XmppTask {
 public:
  explicit PresenceOutTask(talk_base::TaskParent* parent);
  ~PresenceOutTask() override;

  XmppReturnStatus Send(const Status& status);
  XmppReturnStatus SendDirected(const Jid& to, const Status& status);
  XmppReturnStatus SendProbe(const Jid& to);
  XmppReturnStatus SendHash(const Jid& to, const std::string& hash, const Status& status);
  XmppReturnStatus SendSubscribe(const Jid& to, bool subscribe);
  XmppReturnStatus SendSubscribed(const Jid& to, bool subscribed);
  XmppReturnStatus SendJoinRoom(const Jid& room);
  XmppReturnStatus SendRejoinRoom(const Jid& room, const std::string& seconds);
  XmppReturnStatus SendLeaveRoom(const Jid& room);

  // The presence for a status, stamped with the given UTC time.
  static XmlElement* TranslateStatus(const Status& status, std::time_t now);

 protected:
  int ProcessStart() override;

 private:
  XmppReturnStatus Replace(XmlElement* stanza);
  static XmlElement* AddressedPresence(const Jid& to, const std::string& type);

  std::unique_ptr<XmlElement> stanza_;
};

}  // namespace buzz

#endif
