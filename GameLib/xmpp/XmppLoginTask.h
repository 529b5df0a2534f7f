#ifndef GAMELIB_XMPP_XMPPLOGINTASK_H
#define GAMELIB_XMPP_XMPPLOGINTASK_H

#include <memory>
#include <string>
#include <vector>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/XmppEngine.h"

namespace buzz {

class XmlElement;
class XmppEngineImpl;
class SaslMechanism;

// The game server's login dialect, driven inside the engine: (TLS,) stream
// header and wrapped PLAIN authentication in one go, then the server's header
// and the authentication result. Stanzas sent meanwhile wait here.
class XmppLoginTask {
 public:
  explicit XmppLoginTask(XmppEngineImpl* engine);
  ~XmppLoginTask();
  XmppLoginTask(const XmppLoginTask&) = delete;
  XmppLoginTask& operator=(const XmppLoginTask&) = delete;

  enum LoginState {
    LOGINSTATE_INIT = 0,
    LOGINSTATE_TLS_INIT = 3,
    LOGINSTATE_AUTH_INIT = 4,
    LOGINSTATE_STREAMSTART_SENT = 5,
    LOGINSTATE_SASL_RUNNING = 6,
    LOGINSTATE_DONE = 16,
  };

  bool IsDone() const { return state_ == LOGINSTATE_DONE; }
  void IncomingStanza(const XmlElement* element, bool isStart);
  void OutgoingStanza(const XmlElement* element);
  const std::string& stream_id() const { return stream_id_; }

 private:
  bool Advance();
  const XmlElement* NextStanza();
  bool HandleStartStream(const XmlElement* element);
  void FlushQueuedStanzas();
  bool Failure(XmppEngine::Error error);

  XmppEngineImpl* engine_;
  int state_;
  const XmlElement* element_;
  bool is_start_;
  bool refused_start_;  // the first element was not a stream header
  Jid full_jid_;
  std::string stream_id_;
  std::vector<std::unique_ptr<XmlElement>> queued_stanzas_;
  std::unique_ptr<SaslMechanism> sasl_mech_;
};

}  // namespace buzz

#endif
