#ifndef GAMELIB_XMPP_XMPPTASK_H
#define GAMELIB_XMPP_XMPPTASK_H

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/task.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmppEngine.h"

namespace buzz {

class XmppClient;
class XmlElement;

// Base of every server task: a task that is also a stanza handler of the
// client at one handler level. HandleStanza queues what the task takes (and
// wakes it); the task's steps read the queue with NextStanza.
class XmppTask : public talk_base::Task,
                 public XmppStanzaHandler,
                 public sigslot::has_slots<> {
 public:
  XmppTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level);
  ~XmppTask() override;

  virtual XmppClient* GetClient() const { return client_; }
  const std::string& task_id() const { return id_; }

  bool HandleStanza(const XmlElement* stanza) override { return false; }

  // Raised by requests whose silence means the connection is dead.
  sigslot::signal1<XmppTask*> SignalTimeout;

  static XmlElement* MakeIq(const std::string& type, const Jid& to, const std::string& id);
  static XmlElement* MakeIqResult(const XmlElement* query);
  static bool MatchRequestIq(const XmlElement* stanza, const std::string& type,
                             const QName& payload);
  // The process-wide task rate limiter's verdict for the name.
  static bool VerifyTaskRateLimit(const std::string& name, int maxCount, int periodSeconds);

 protected:
  void Stop() override;
  virtual void OnDisconnect();
  virtual void QueueStanza(const XmlElement* stanza);

  XmppReturnStatus SendStanza(const XmlElement* stanza);
  XmppReturnStatus SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                   const std::string& text);
  const XmlElement* NextStanza();

  bool MatchResponseIq(const XmlElement* stanza, const Jid& to, const std::string& id);
  bool MatchStanzaFrom(const XmlElement* stanza, const Jid& to);
  static bool MatchResponseIqFromArbitrary(const XmlElement* stanza, const Jid& from,
                                           const std::string& id);

 private:
  void StopImpl();

  XmppClient* client_;
  // First in, first out from stanza_queue_head_; a vector, as a deque costs
  // two allocations for every task made, and most see one stanza.
  std::vector<std::unique_ptr<XmlElement>> stanza_queue_;
  size_t stanza_queue_head_ = 0;
  std::unique_ptr<XmlElement> next_stanza_;
  std::string id_;
};

}  // namespace buzz

#endif
