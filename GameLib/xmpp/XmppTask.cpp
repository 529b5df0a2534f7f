/*
 * Ties a task's life to the client that carries its stanzas. The constructor finds the client
 * among the task's ancestors and registers for stanzas and for the disconnect signal; stopping or
 * destroying the task undoes both and forgets the client. In between, copies of stanzas go in
 * through QueueStanza, which wakes the task, and its steps take them out one at a time with
 * NextStanza. The static makers build iq elements that the caller owns, and the matchers let a
 * subclass decide whether a stanza is its own.
 */
#include "GameLib/xmpp/XmppTask.h"

#include "GameLib/xmpp/RateLimitManager.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

// Without a client among the ancestors the task still exists, but its id stays empty, it is
// registered nowhere and its sends return XMPP_RETURN_BADSTATE.
XmppTask::XmppTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level)
    : Task(parent), client_(nullptr) {
  client_ = static_cast<XmppClient*>(parent->GetParent(XmppClient::kClientCode));
  if (client_) {
    id_ = client_->NextId();
    client_->AddXmppTask(this, level);
    // The pointer is to a virtual method, so a subclass's OnDisconnect runs when the signal fires.
    client_->SignalDisconnected.connect(this, &XmppTask::OnDisconnect);
  }
}

XmppTask::~XmppTask() { StopImpl(); }

// May run twice, from Stop and again from the destructor: the null client_ makes the second pass
// skip the deregistration. next_stanza_ is left alone, so a step that stops its own task can still
// read the stanza it holds.
void XmppTask::StopImpl() {
  stanza_queue_.clear();
  stanza_queue_head_ = 0;
  if (client_) {
    client_->RemoveXmppTask(this);
    client_->SignalDisconnected.disconnect(this);
    client_ = nullptr;
  }
}

void XmppTask::Stop() {
  StopImpl();
  Task::Stop();
}

void XmppTask::OnDisconnect() { Error(); }

XmppReturnStatus XmppTask::SendStanza(const XmlElement* stanza) {
  if (!client_) return XMPP_RETURN_BADSTATE;
  return client_->SendStanza(stanza);
}

XmppReturnStatus XmppTask::SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                           const std::string& text) {
  if (!client_) return XMPP_RETURN_BADSTATE;
  return client_->SendStanzaError(stanza, error, text);
}

// Stores a copy, because the caller's element is only lent for the call.
void XmppTask::QueueStanza(const XmlElement* stanza) {
  stanza_queue_.emplace_back(new XmlElement(*stanza));
  Wake();
}

// The returned element belongs to the task and lives until the next call, which replaces or frees
// it. With three queued, the first take only moves the head to 1; the second makes it 2, and as 4
// > 3 both taken slots are erased and the head returns to 0.
const XmlElement* XmppTask::NextStanza() {
  if (stanza_queue_head_ == stanza_queue_.size()) {
    next_stanza_.reset();
    return nullptr;
  }
  next_stanza_ = std::move(stanza_queue_[stanza_queue_head_++]);
  // Taken ones leave once they are the larger part (the rest moves up).
  if (stanza_queue_head_ == stanza_queue_.size() || stanza_queue_head_ * 2 > stanza_queue_.size()) {
    stanza_queue_.erase(stanza_queue_.begin(),
                        stanza_queue_.begin() + static_cast<std::ptrdiff_t>(stanza_queue_head_));
    stanza_queue_head_ = 0;
  }
  return next_stanza_.get();
}

XmlElement* XmppTask::MakeIq(const std::string& type, const Jid& to, const std::string& id) {
  XmlElement* iq = new XmlElement(QN_IQ);
  if (!type.empty()) iq->AddAttr(QN_TYPE, type);
  if (to != JID_EMPTY) iq->AddAttr(QN_TO, to.Str());
  if (!id.empty()) iq->AddAttr(QN_ID, id);
  return iq;
}

// The answer goes back to the query's sender under the query's id, which is how the asker pairs
// the two. A query without a sender gets a result without a recipient.
XmlElement* XmppTask::MakeIqResult(const XmlElement* query) {
  XmlElement* result = new XmlElement(QN_IQ);
  result->AddAttr(QN_TYPE, STR_RESULT);
  if (query->HasAttr(QN_FROM)) result->AddAttr(QN_TO, query->Attr(QN_FROM));
  result->AddAttr(QN_ID, query->Attr(QN_ID));
  return result;
}

bool XmppTask::MatchRequestIq(const XmlElement* stanza, const std::string& type,
                              const QName& payload) {
  if (stanza->Name() != QN_IQ) return false;
  if (stanza->Attr(QN_TYPE) != type) return false;
  return stanza->FirstNamed(payload) != nullptr;
}

bool XmppTask::VerifyTaskRateLimit(const std::string& name, int maxCount, int periodSeconds) {
  return task_rate_manager.VerifyRateLimit(name, maxCount, periodSeconds);
}

bool XmppTask::MatchResponseIq(const XmlElement* stanza, const Jid& to, const std::string& id) {
  if (stanza->Name() != QN_IQ) return false;
  if (stanza->Attr(QN_ID) != id) return false;
  return MatchStanzaFrom(stanza, to);
}

// For a request sent without a recipient by a client bound as ann@host/phone, answers from "host"
// and "ann@host" pass, while "ann@host/tablet" does not.
bool XmppTask::MatchStanzaFrom(const XmlElement* stanza, const Jid& to) {
  Jid from(stanza->Attr(QN_FROM));
  if (from == to) return true;
  if (to != JID_EMPTY) return false;
  // A request to the server itself: its answer may name the server's domain
  // or our own bare address, never another resource or account.
  if (!client_) return false;
  const Jid& bound = client_->jid();
  if (from == Jid(std::string(), bound.domain(), std::string())) return true;
  return from == bound.BareJid();
}

// Here an empty from means that the id alone decides; MatchResponseIq instead limits an empty
// recipient to the server and our own account.
bool XmppTask::MatchResponseIqFromArbitrary(const XmlElement* stanza, const Jid& from,
                                            const std::string& id) {
  if (stanza->Name() != QN_IQ) return false;
  if (stanza->Attr(QN_ID) != id) return false;
  return from == JID_EMPTY || Jid(stanza->Attr(QN_FROM)) == from;
}

}  // namespace buzz
