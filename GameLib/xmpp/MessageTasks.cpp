/*
 * Sends one chat message, or turns incoming messages into signals. On the sending side, Send or
 * SendGroup must build the stanza before the task starts, and ProcessStart then sends it. On the
 * receiving side, HandleStanza queues each message and ProcessStart hands them one by one to
 * Report, which picks the signal from the type and the child elements.
 */
#include "GameLib/xmpp/MessageTasks.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

MessageOutTask::MessageOutTask(talk_base::TaskParent* parent)
    : XmppTask(parent, XmppEngine::HL_NONE) {}

MessageOutTask::~MessageOutTask() = default;

XmppReturnStatus MessageOutTask::Build(const Jid& to, const std::string& type,
                                       const std::string& text, bool group) {
  // Once the task has left its initial state the stanza can no longer be set or replaced.
  if (GetState() != STATE_INIT) return XMPP_RETURN_BADSTATE;
  std::unique_ptr<XmlElement> message(new XmlElement(QN_MESSAGE));
  message->AddAttr(QN_TO, to.Str());
  message->AddAttr(QN_TYPE, type);
  XmlElement* body = new XmlElement(QN_BODY);
  // Empty text still sends a body element, just without a text child.
  if (!text.empty()) body->AddText(text);
  message->AddElement(body);
  if (group) message->AddElement(new XmlElement(QN_JISP, true));
  stanza_ = std::move(message);
  return XMPP_RETURN_OK;
}

XmppReturnStatus MessageOutTask::Send(const Jid& to, const std::string& text) {
  return Build(to, "chat", text, false);
}

XmppReturnStatus MessageOutTask::SendGroup(const Jid& to, const std::string& text) {
  return Build(to, "groupchat", text, true);
}

int MessageOutTask::ProcessStart() {
  // Starting without an earlier successful Send or SendGroup ends here.
  if (!stanza_) return STATE_ERROR;
  return SendStanza(stanza_.get()) == XMPP_RETURN_OK ? STATE_DONE : STATE_ERROR;
}

MessagePushTask::MessagePushTask(talk_base::TaskParent* parent, XmppEngine::HandlerLevel level)
    : XmppTask(parent, level) {}

MessagePushTask::~MessagePushTask() = default;

bool MessagePushTask::HandleStanza(const XmlElement* stanza) {
  if (stanza->Name() != QN_MESSAGE) return false;
  QueueStanza(stanza);
  return true;
}

int MessagePushTask::ProcessStart() {
  const XmlElement* message = NextStanza();
  if (!message) return STATE_BLOCKED;
  Report(message);
  // Going back to STATE_START drains the queue one message per step; an empty queue blocks the
  // task, and nothing here finishes it.
  return STATE_START;
}

void MessagePushTask::Report(const XmlElement* message) {
  const Jid from(message->Attr(QN_FROM));
  const std::string& kind = message->Attr(QN_TYPE);

  const XmlElement* error = kind == STR_ERROR ? message->FirstNamed(QN_ERROR) : nullptr;
  std::string detail = "error";
  // With code 503, text "Busy" and body "hi", the report reads "error:503:Busy:hi". Without a
  // code, detail stays the plain word "error".
  if (error && error->HasAttr(QN_CODE)) {
    detail = error->Attr(QN_CODE) + ":";
    const XmlElement* text = error->FirstNamed(QN_STANZA_TEXT);
    if (text)
      detail += text->BodyText() + ":";
    else
      detail += error->BodyText();
  }

  const XmlElement* body = message->FirstNamed(QN_BODY);
  const XmlElement* bot = message->FirstNamed(QN_BOT);
  const XmlElement* subject = message->FirstNamed(QN_SUBJECT);
  const XmlElement* delay = message->FirstNamed(kQnDelayX);
  const bool delayed = delay != nullptr;
  const std::string bodyText = body ? body->BodyText() : std::string();

  if (error) {
    SignalMessage(from, "error:" + detail + bodyText, bot ? MESSAGE_BOT_ERROR : MESSAGE_ERROR,
                  delayed);
    return;
  }
  // Messages with neither body nor subject carry nothing to report and are dropped.
  if (!body && !subject) return;

  if (kind == "normal") {
    SignalNormalMessage(from, bodyText, subject ? subject->BodyText() : std::string());
  } else if (kind == "groupchat") {
    if (body && subject)
      SignalMessage(from, bodyText, MESSAGE_GROUPCHAT_BODY_AND_SUBJECT, delayed);
    else if (body)
      SignalMessage(from, bodyText, MESSAGE_GROUPCHAT_BODY, delayed);
    else
      SignalMessage(from, subject->BodyText(), MESSAGE_GROUPCHAT_SUBJECT, delayed);
  } else if (kind == "chat") {
    // A chat message with only a subject is dropped.
    if (body) SignalMessage(from, bodyText, bot ? MESSAGE_BOT_CHAT : MESSAGE_CHAT, delayed);
  } else if (body) {
    // Only messages whose type matched none of the branches above pass on the time stamp; the
    // others report at most the delayed flag.
    if (delay && delay->HasAttr(kQnStamp))
      SignalDelayedMessage(from, bodyText, MESSAGE_CHAT, true, delay->Attr(kQnStamp));
    else
      SignalMessage(from, bodyText, MESSAGE_CHAT, delayed);
  }
}

}  // namespace buzz
