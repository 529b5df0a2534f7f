/*
 * Two bases for XMPP tasks. A request task stores one iq with its id, sends it on start, then
 * queues the iq that carries the same id and passes it once to OnAnswer. A listener passes each
 * matching push to OnPush as it arrives and acknowledges it afterwards from its queue.
 * StoreRequest has to come before the start, since ProcessStart fails without a stored iq.
 */
#include "GameLib/tasks/lobby/StoredRequestTask.h"

#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

StoredRequestTask::StoredRequestTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level)
    : XmppTask(parent, level) {}

bool StoredRequestTask::HandleStanza(const XmlElement* stanza) {
  if (request_id_.empty() || !stanza || !MatchResponseIqFromArbitrary(stanza, JID_EMPTY, request_id_))
    return false;
  QueueStanza(stanza);
  return true;
}

// The task owns `iq` from here on; the returned pointer is borrowed, for adding the payload, and
// dies with a later StoreRequest.
XmlElement* StoredRequestTask::StoreRequest(XmlElement* iq, const std::string& id) {
  packet_.reset(iq);
  request_id_ = id;
  return iq;
}

std::string StoredRequestTask::NextId(const std::string& prefix, int& counter) {
  return prefix + std::to_string(counter++);
}

int StoredRequestTask::ProcessStart() {
  if (!packet_ || SendStanza(packet_.get()) != XMPP_RETURN_OK) return STATE_ERROR;
  return STATE_RESPONSE;
}

int StoredRequestTask::ProcessResponse() {
  const XmlElement* answer = NextStanza();
  if (!answer) return STATE_BLOCKED;
  OnAnswer(answer);
  return STATE_DONE;
}

int StoredRequestTask::OnTimeout() {
  SignalTimeout(this);
  return STATE_DONE;
}

bool StoredRequestTask::IsResult(const XmlElement* answer) { return answer->Attr(QN_TYPE) == STR_RESULT; }

StoredPushListener::StoredPushListener(talk_base::TaskParent* parent, const QName& query, Takes takes)
    : XmppTask(parent, XmppEngine::HL_TYPE), query_(query), takes_(takes) {}

bool StoredPushListener::HandleStanza(const XmlElement* stanza) {
  if (!stanza || stanza->Name() != QN_IQ || !stanza->FirstNamed(query_)) return false;
  if (takes_ == Takes::kSetOnly && stanza->Attr(QN_TYPE) != STR_SET) return false;
  QueueStanza(stanza);
  OnPush(stanza);
  return true;
}

void StoredPushListener::SendResponseToServer(const XmlElement* stanza) {
  std::unique_ptr<XmlElement> ack(MakeIqResult(stanza));
  SendStanza(ack.get());
}

int StoredPushListener::ProcessStart() {
  const XmlElement* stanza = NextStanza();
  if (!stanza) return STATE_BLOCKED;
  // Runs after OnPush; types other than "set" leave the queue unanswered, and returning
  // STATE_START repeats this step until the queue is empty.
  if (stanza->Attr(QN_TYPE) == STR_SET) SendResponseToServer(stanza);
  return STATE_START;
}

}  // namespace buzz
