#ifndef GAMELIB_XMPP_XMPPPUMP_H
#define GAMELIB_XMPP_XMPPPUMP_H

#include <cstdint>

#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/taskrunner.h"
#include "GameLib/xmpp/XmppClient.h"

namespace buzz {

class XmppPumpNotify {
 public:
  virtual ~XmppPumpNotify() {}
  virtual void OnStateChange(XmppEngine::State state) = 0;
};

// The task runner of one session: owns the client (and so every server
// task), runs the tasks on the thread that woke them, and gives them the
// base library's clock.
class XmppPump : public talk_base::MessageHandler, public talk_base::TaskRunner {
 public:
  explicit XmppPump(XmppPumpNotify* notify = nullptr);
  ~XmppPump() override;

  // The client; null once it has finished, as the runner deletes it then.
  XmppClient* client() { return AllChildrenDone() ? nullptr : client_; }

  void DoLogin(const XmppClientSettings& settings, AsyncSocket* socket, PreXmppAuth* preAuth);
  void DoDisconnect();
  void OnStateChange(XmppEngine::State state);
  XmppReturnStatus SendStanza(const XmlElement* stanza);

  void WakeTasks() override;
  int64_t CurrentTime() override;
  void OnMessage(talk_base::Message* message) override;

 private:
  XmppClient* client_;
  XmppEngine::State state_;
  XmppPumpNotify* notify_;
  bool client_started_;
};

}  // namespace buzz

#endif
