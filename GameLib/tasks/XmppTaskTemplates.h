// The two shapes every game message takes: a request that sends one IQ and
// waits for the answer with its id, and a push listener that takes every IQ
// carrying its payload element. A concrete message adds its namespace, the
// request payload and its reader; everything else lives here.
//
// Records cross to the main thread as std::unique_ptr: from the hand-over on
// they belong to the callback, and a closure that never runs frees its record.
// Every matched answer reaches the callback, with or without a record: a
// reader that finds no payload hands on null, success or not.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/QName.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/XmppTask.h"
#include "GameLib/xmpp/session/PostOnMainThread.h"

namespace buzz {

// Told when a request stayed unanswered for its whole time-out: the session
// takes that as a dead connection. Without an installed one (tests install
// theirs) the session controller is told, when there is one.
class RequestWatchdog {
 public:
  virtual ~RequestWatchdog() = default;
  virtual void OnPingmeBackFailed(XmppTask* task) = 0;

  static void Install(RequestWatchdog* watchdog);
  static RequestWatchdog* Installed();
};

// The parent of every server task of the current session: the session
// controller's XMPP client. Tasks are made on the XMPP thread while a session
// exists, so there is one.
talk_base::TaskParent* SessionTaskParent();

// The record of a request whose answer carries nothing.
struct NoAnswer {};

template <typename T>
class XmppNotifierTask : public PostOnMainThread, public XmppTask {
 public:
  // The record may be absent, whatever `ok` says (an answer without payload).
  using Callback = std::function<void(bool ok, std::unique_ptr<T> record)>;
  static constexpr int kTimeoutSeconds = 30;

  XmppNotifierTask() : XmppNotifierTask(SessionTaskParent()) {}
  explicit XmppNotifierTask(talk_base::TaskParent* parent)
      : XmppTask(parent, XmppEngine::HL_TYPE) {
    set_timeout_seconds(timeout);
  }

  Callback callback;
  const int timeout = kTimeoutSeconds;

  const std::string& RequestId() const { return task_id_; }
  const XmlElement* Packet() const { return packet_.get(); }

  bool HandleStanza(const XmlElement* stanza) override {
    // Matched by id alone: the server answers from whatever address it likes.
    if (answered_ || task_id_.empty() || !stanza ||
        !MatchResponseIqFromArbitrary(stanza, JID_EMPTY, task_id_)) {
      return false;
    }
    answered_ = true;
    QueueStanza(stanza);
    const bool ok = stanza->Attr(QN_TYPE) == STR_RESULT;
    Deliver(ok, ExtractFromPacket(ok, stanza));
    return true;
  }

 protected:
  // The request IQ with a fresh id; the concrete class appends its payload.
  XmlElement* MakePacket(const std::string& type, const Jid& to) {
    task_id_ = NextId();
    packet_.reset(MakeIq(type, to, task_id_));
    return packet_.get();
  }

  // The dynamic class's type name and a counter shared by every request over
  // the same record type.
  std::string NextId() {
    int& counter = Counter();
    std::string id = ClassName() + std::to_string(counter);
    ++counter;
    return id;
  }

  std::string ClassName() const { return typeid(*this).name(); }

  // Receives the whole answer IQ, result and error alike.
  virtual std::unique_ptr<T> ExtractFromPacket(bool ok, const XmlElement* iq) = 0;

  int ProcessStart() override {
    if (!packet_ || SendStanza(packet_.get()) != XMPP_RETURN_OK) return STATE_ERROR;
    return STATE_RESPONSE;
  }

  int ProcessResponse() override { return NextStanza() ? STATE_DONE : STATE_BLOCKED; }

  int OnTimeout() override {
    if (RequestWatchdog* watchdog = RequestWatchdog::Installed()) {
      watchdog->OnPingmeBackFailed(this);
    }
    return STATE_DONE;
  }

 private:
  static int& Counter() {
    static int counter = 0;  // XMPP thread only
    return counter;
  }

  void Deliver(bool ok, std::unique_ptr<T> record) {
    if (!callback) return;
    Callback target = callback;  // the task may be gone when the closure runs
    auto box = std::make_shared<std::unique_ptr<T>>(std::move(record));
    PostToMain([target, box, ok] { target(ok, std::move(*box)); });
  }

  std::string task_id_;
  std::unique_ptr<XmlElement> packet_;
  bool answered_ = false;
};

template <typename T>
class XmppListenerTask : public PostOnMainThread, public XmppTask {
 public:
  using Callback = std::function<void(std::unique_ptr<T> record)>;

  XmppListenerTask(talk_base::TaskParent* parent, const QName& queryName)
      : XmppTask(parent, XmppEngine::HL_TYPE), query_name(queryName) {}

  const QName query_name;
  Callback callback;

  bool HandleStanza(const XmlElement* stanza) override {
    if (!stanza || stanza->Name() != QN_IQ || !stanza->FirstNamed(query_name)) return false;
    QueueStanza(stanza);
    std::unique_ptr<T> record = ExtractFromPacket(stanza);
    if (record && callback) {
      Callback target = callback;
      auto box = std::make_shared<std::unique_ptr<T>>(std::move(record));
      PostToMain([target, box] { target(std::move(*box)); });
    }
    return true;
  }

 protected:
  // Receives the whole pushed IQ; null when the push carries nothing to hand on.
  virtual std::unique_ptr<T> ExtractFromPacket(const XmlElement* iq) = 0;

  void SendResponseToServer(const XmlElement* stanza) {
    std::unique_ptr<XmlElement> ack(MakeIqResult(stanza));
    SendStanza(ack.get());
  }

  // One queued push per step; only a pushed "set" expects an answer.
  int ProcessStart() override {
    const XmlElement* stanza = NextStanza();
    if (!stanza) return STATE_BLOCKED;
    if (stanza->Attr(QN_TYPE) == STR_SET) SendResponseToServer(stanza);
    return STATE_START;
  }
};

}  // namespace buzz
