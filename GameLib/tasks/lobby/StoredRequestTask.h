// The older request style, kept by the session's token tasks and by tasks
// that nothing starts: the task builds its own id (a prefix and a counter of
// its class), keeps the request until it is started, and reports the answer
// through its own signals on the XMPP thread.
#pragma once

#include <memory>
#include <string>

#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppTask.h"

namespace buzz {

class StoredRequestTask : public XmppTask {
 public:
  // Builders return these.
  static constexpr int kBuilt = 0;
  static constexpr int kBadState = 2;

  StoredRequestTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level);

  const std::string& RequestId() const { return request_id_; }
  const XmlElement* Packet() const { return packet_.get(); }

  // An iq with the request's id, from any sender.
  bool HandleStanza(const XmlElement* stanza) override;

 protected:
  bool CanBuild() const { return GetState() == STATE_INIT; }
  // Keeps `iq` as the request (replacing an earlier one) under `id`.
  XmlElement* StoreRequest(XmlElement* iq, const std::string& id);
  // A new request IQ, kept under `id`; the caller adds its payload.
  XmlElement* MakeRequest(const std::string& type, const Jid& to, const std::string& id) {
    return StoreRequest(MakeIq(type, to, id), id);
  }
  // The prefix followed by the class's counter, which then counts up.
  static std::string NextId(const std::string& prefix, int& counter);

  int ProcessStart() override;
  // One answer, then done; none yet: blocked.
  int ProcessResponse() override;
  virtual void OnAnswer(const XmlElement* answer) = 0;
  int OnTimeout() override;

  static bool IsResult(const XmlElement* answer);

 private:
  std::unique_ptr<XmlElement> packet_;
  std::string request_id_;
};

// The older push listener: takes every iq that holds its query element (or
// only a "set" that does), reads it at once, and answers each pushed "set"
// with an empty result; it never ends by itself.
class StoredPushListener : public XmppTask {
 public:
  enum class Takes { kAnyType, kSetOnly };
  StoredPushListener(talk_base::TaskParent* parent, const QName& query, Takes takes);
  bool HandleStanza(const XmlElement* stanza) override;
  void SendResponseToServer(const XmlElement* stanza);

 protected:
  virtual void OnPush(const XmlElement* iq) = 0;
  int ProcessStart() override;

 private:
  const QName query_;
  const Takes takes_;
};

}  // namespace buzz
