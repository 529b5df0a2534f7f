#ifndef GAMELIB_XMPP_PINGTASKS_H
#define GAMELIB_XMPP_PINGTASKS_H

#include <memory>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

class XmppClient;

// What both pings share: the "google:relay" IQ get to the server under a
// fixed id, its time-out, and the failure signal.
class RelayPingTask : public XmppTask {
 public:
  // Before Start only; 2 once the task has taken its first step.
  XmppReturnStatus Send();
  bool HandleStanza(const XmlElement* stanza) override;

  sigslot::signal0<> SignalPingFailed;

 protected:
  RelayPingTask(XmppClient* client, const char* id, int timeoutSeconds);
  ~RelayPingTask() override;

  // Re-arms the time-out and sends a fresh ping; the next state.
  int SendPing();

  XmppClient* client_;
  std::unique_ptr<XmlElement> ping_;

 private:
  XmlElement* MakePing() const;

  const std::string id_;
  const int timeout_seconds_;
};

// Keep-alive for the whole session. Pings leave in pairs about every 30 s:
// an awaited one, and as soon as its answer is in, one whose answer is
// ignored. An awaited ping unanswered for 30 s raises SignalPingFailed.
class PeriodicPingOutTask : public RelayPingTask {
 public:
  static constexpr int kTimeoutSeconds = 30;

  explicit PeriodicPingOutTask(XmppClient* client);
  bool HandleStanza(const XmlElement* stanza) override;

 protected:
  int ProcessStart() override;
  int ProcessResponse() override;
  int OnTimeout() override;

 private:
  bool awaiting_;
};

// One check of the connection ("pingx"), failing after 15 s of silence.
class PingOutTask : public RelayPingTask {
 public:
  static constexpr int kTimeoutSeconds = 15;

  explicit PingOutTask(XmppClient* client);

 protected:
  int ProcessStart() override;
  int ProcessResponse() override;
  int OnTimeout() override;
};

}  // namespace buzz

#endif
