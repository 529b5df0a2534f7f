#ifndef GAMELIB_XMPP_PINGTASKS_H
#define GAMELIB_XMPP_PINGTASKS_H

#include <memory>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

class XmppClient;

// Keep-alive for the whole session. Pings leave in pairs about every 30 s:
// an awaited one, and as soon as its answer is in, one whose answer is
// ignored. An awaited ping unanswered for 30 s raises SignalPingFailed.
class PeriodicPingOutTask : public XmppTask {
 public:
  static constexpr int kTimeoutSeconds = 30;

  explicit PeriodicPingOutTask(XmppClient* client);
  ~PeriodicPingOutTask() override;

  // Before Start only; 2 once the task has taken its first step.
  XmppReturnStatus Send();
  bool HandleStanza(const XmlElement* stanza) override;

  sigslot::signal0<> SignalPingFailed;

 protected:
  int ProcessStart() override;
  int ProcessResponse() override;
  int OnTimeout() override;

 private:
  XmppClient* client_;
  std::unique_ptr<XmlElement> ping_;
  bool awaiting_;
};

// One check of the connection ("pingx"), failing after 15 s of silence.
class PingOutTask : public XmppTask {
 public:
  static constexpr int kTimeoutSeconds = 15;

  explicit PingOutTask(XmppClient* client);
  ~PingOutTask() override;

  XmppReturnStatus Send();
  bool HandleStanza(const XmlElement* stanza) override;

  sigslot::signal0<> SignalPingFailed;

 protected:
  int ProcessStart() override;
  int ProcessResponse() override;
  int OnTimeout() override;

 private:
  XmppClient* client_;
  std::unique_ptr<XmlElement> ping_;
};

}  // namespace buzz

#endif
