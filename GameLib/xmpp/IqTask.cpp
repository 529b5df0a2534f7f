/*
 * Sends one IQ stanza and reports its single answer. HandleStanza claims and queues a matching
 * answer, and ProcessResponse takes it from the queue and routes it by type. Either an answer or a
 * timeout ends the task.
 */
#include "GameLib/xmpp/IqTask.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

IqTask::IqTask(talk_base::Task* parent, const std::string& type, const Jid& to, XmlElement* query)
    : XmppTask(parent, XmppEngine::HL_SINGLE), to_(to), stanza_(MakeIq(type, to, task_id())) {
  if (query) stanza_->AddElement(query);
  set_timeout_seconds(kTimeoutSeconds);
}

IqTask::~IqTask() = default;

int IqTask::ProcessStart() {
  return SendStanza(stanza_.get()) == XMPP_RETURN_OK ? STATE_RESPONSE : STATE_ERROR;
}

bool IqTask::HandleStanza(const XmlElement* stanza) {
  if (!MatchResponseIq(stanza, to_, task_id())) return false;
  const std::string& type = stanza->Attr(QN_TYPE);
  // A matching IQ of another type, such as "get", is no answer and stays unclaimed.
  if (type != STR_RESULT && type != STR_ERROR) return false;
  QueueStanza(stanza);
  return true;
}

int IqTask::ProcessResponse() {
  const XmlElement* stanza = NextStanza();
  if (!stanza) return STATE_BLOCKED;
  if (stanza->Attr(QN_TYPE) == STR_RESULT)
    HandleResult(stanza);
  else
    SignalError(stanza->FirstNamed(QN_ERROR));
  return STATE_DONE;
}

int IqTask::OnTimeout() {
  SignalError(nullptr);
  return STATE_DONE;
}

}  // namespace buzz
