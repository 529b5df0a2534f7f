#ifndef GAMELIB_XMPP_MESSAGETASKS_H
#define GAMELIB_XMPP_MESSAGETASKS_H

#include <memory>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

// Sends one chat message and ends.
class MessageOutTask : public XmppTask {
 public:
  explicit MessageOutTask(talk_base::TaskParent* parent);
  ~MessageOutTask() override;

  XmppReturnStatus Send(const Jid& to, const std::string& text);
  XmppReturnStatus SendGroup(const Jid& to, const std::string& text);

 protected:
  int ProcessStart() override;

 private:
  XmppReturnStatus Build(const Jid& to, const std::string& type, const std::string& text,
                         bool group);

  std::unique_ptr<XmlElement> stanza_;
};

// Takes every incoming message for the whole session and reports it.
class MessagePushTask : public XmppTask {
 public:
  MessagePushTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level);
  ~MessagePushTask() override;

  bool HandleStanza(const XmlElement* stanza) override;

  // Sender, text, kind, delayed.
  sigslot::signal4<const Jid&, const std::string&, MessageReceivedType, bool> SignalMessage;
  // Sender, body, subject.
  sigslot::signal3<const Jid&, const std::string&, const std::string&> SignalNormalMessage;
  // Sender, body, kind, delayed, time stamp.
  sigslot::signal5<const Jid&, const std::string&, MessageReceivedType, bool, const std::string&>
      SignalDelayedMessage;

 protected:
  int ProcessStart() override;

 private:
  void Report(const XmlElement* message);
};

}  // namespace buzz

#endif
