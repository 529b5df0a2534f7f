#ifndef GAMELIB_XMPP_IQTASK_H
#define GAMELIB_XMPP_IQTASK_H

#include <memory>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

class XmlElement;

// One IQ request with one query, answered once: a "result" goes to
// HandleResult, an "error" (or 15 s of silence) to SignalError, which carries
// the answer's error element or null. An answer must carry the task's id and
// come from the addressee, by the task base's sender rules.
class IqTask : public XmppTask {
 public:
  static constexpr int kTimeoutSeconds = 15;

  // The request takes the query.
  IqTask(talk_base::Task* parent, const std::string& type, const Jid& to, XmlElement* query);
  ~IqTask() override;

  sigslot::signal1<const XmlElement*> SignalError;

 protected:
  const Jid& to() const { return to_; }

  int ProcessStart() override;
  int ProcessResponse() override;
  bool HandleStanza(const XmlElement* stanza) override;
  int OnTimeout() override;

  virtual void HandleResult(const XmlElement* result) = 0;

 private:
  Jid to_;
  std::unique_ptr<XmlElement> stanza_;
};

}  // namespace buzz

#endif
