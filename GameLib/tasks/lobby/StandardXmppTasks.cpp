/*
 * Implements standard XMPP requests as tasks that build an IQ and report its answer through
 * signals. A Send method first asks CanBuild, then stores what the request was for and builds the
 * IQ; OnAnswer later reads that stored state to choose the signal to raise. SubscriptionOutTask
 * ends after sending. SubscriptionPushTask works the other way round: it claims roster pushes from
 * the server, reports their items and acknowledges each push. Elements made with new pass to their
 * parent through AddElement, which then owns them.
 */
#include "GameLib/tasks/lobby/StandardXmppTasks.h"

#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

namespace {

const int kTimeoutSeconds = 30;

// A child value in its parent's namespace, without a declaration of its own.
XmlElement* textElement(const QName& name, const std::string& text) {
  auto* e = new XmlElement(name, false);
  e->SetBodyText(text);
  return e;
}

// The local part of the first child of the answer's error, when it is an
// element.
std::string errorCondition(const XmlElement* answer) {
  // An error holding a conflict element gives conflict; without an error child the result is
  // empty.
  const XmlElement* error = answer->FirstNamed(QN_ERROR);
  const XmlElement* first = error ? error->FirstElement() : nullptr;
  return first ? first->Name().LocalPart() : std::string();
}

// The text of the last `group` of a roster item.
std::string lastGroup(const XmlElement* item) {
  std::string group;
  // Each pass overwrites the last, so groups Friends then Work give Work, and an item without
  // groups gives an empty string.
  for (const XmlElement* g = item->FirstNamed(QN_ROSTER_GROUP); g; g = g->NextNamed(QN_ROSTER_GROUP))
    group = g->BodyText();
  return group;
}

}  // namespace

// ---------------------------------------------------------------- discovery

DiscoInfoTask::DiscoInfoTask(talk_base::TaskParent* parent) : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

std::string DiscoInfoTask::nextId() {
  // Static, so the numbering is shared by all tasks of this class instead of restarting with each
  // one.
  static int counter = 0;
  return NextId("disco", counter);
}

int DiscoInfoTask::Send(DiscoQueryType kind, const Jid& to) {
  // Checked before kind_ changes, so a refused call cannot alter how OnAnswer reads the answer to
  // an earlier request.
  if (!CanBuild()) return kBadState;
  kind_ = kind;
  XmlElement* iq = MakeRequest(STR_GET, to, nextId());
  if (kind == DISCO_INFO) iq->AddElement(new XmlElement(QN_DISCO_INFO_QUERY, true));
  if (kind == DISCO_ITEMS) iq->AddElement(new XmlElement(QN_DISCO_ITEMS_QUERY, true));
  if (kind == DISCO_REGISTRATION_FIELDS) iq->AddElement(new XmlElement(QN_IQ_REGISTER_QUERY, true));
  return kBuilt;
}

int DiscoInfoTask::SendRequest(DiscoQueryType kind, const Jid& to, const std::string& username,
                               const std::string& password) {
  if (!CanBuild()) return kBadState;
  // The kind does not change the packet, only how OnAnswer reports the reply; registration and
  // password change share the same username and password query.
  kind_ = kind;
  XmlElement* iq = MakeRequest(STR_SET, to, nextId());
  auto* query = new XmlElement(QN_IQ_REGISTER_QUERY, true);
  query->AddElement(textElement(QN_DISCO_USERNAME, username));
  query->AddElement(textElement(QN_DISCO_PASSWORD, password));
  iq->AddElement(query);
  return kBuilt;
}

int DiscoInfoTask::ChangePassword(const Jid& address, const std::string& password) {
  // The username sent is the address's node, the part before the @, not the full address.
  return SendRequest(DISCO_CHANGE_PASSWORD, address, address.node(), password);
}

int DiscoInfoTask::SendRequestUnregister(DiscoQueryType kind, const Jid& to) {
  if (!CanBuild()) return kBadState;
  kind_ = kind;
  XmlElement* iq = MakeRequest(STR_SET, to, nextId());
  if (kind == DISCO_UNREGISTER) {
    auto* query = new XmlElement(QN_IQ_REGISTER_QUERY, true);
    query->AddElement(new XmlElement(QN_DISCO_REMOVE, true));
    iq->AddElement(query);
  }
  return kBuilt;
}

void DiscoInfoTask::OnAnswer(const XmlElement* answer) {
  const Jid from(answer->Attr(QN_FROM));
  if (!IsResult(answer)) {
    const std::string condition = errorCondition(answer);
    if (kind_ == DISCO_UNREGISTER)
      SignalUnregisterError(from, condition);
    else
      SignalError(from, condition);
    return;
  }
  if (kind_ == DISCO_UNREGISTER) {
    SignalUnregistered(from);
    return;
  }
  const XmlElement* query = answer->FirstNamed(QN_IQ_REGISTER_QUERY);
  // Needs both the matching kind and a query; a field request answered without one falls through
  // to SignalDone. A missing username or password element becomes an empty string.
  if (kind_ == DISCO_REGISTRATION_FIELDS && query) {
    const XmlElement* user = query->FirstNamed(QN_DISCO_USERNAME);
    const XmlElement* pass = query->FirstNamed(QN_DISCO_PASSWORD);
    SignalRegistrationFields(from, user ? user->BodyText() : std::string(), pass ? pass->BodyText() : std::string());
    return;
  }
  SignalDone(from);
}

// ---------------------------------------------------------------- roster

RosterOutTask::RosterOutTask(talk_base::TaskParent* parent, RosterOutType kind)
    : StoredRequestTask(parent, XmppEngine::HL_TYPE), kind_(kind) {
  set_timeout_seconds(kTimeoutSeconds);
}

std::string RosterOutTask::nextId() {
  static int counter = 0;
  return NextId("roster", counter);
}

int RosterOutTask::Send() {
  if (!CanBuild()) return kBadState;
  MakeRequest(STR_GET, JID_EMPTY, nextId())->AddElement(new XmlElement(QN_ROSTER_QUERY, true));
  return kBuilt;
}

int RosterOutTask::SendRequest(const Jid& address, bool add, const std::string& name) {
  if (!CanBuild()) return kBadState;
  target_ = address;
  add_ = add;
  XmlElement* iq = MakeRequest(STR_SET, JID_EMPTY, nextId());
  auto* query = new XmlElement(QN_ROSTER_QUERY, true);
  auto* item = new XmlElement(QN_ROSTER_ITEM, false);
  // Roster entries are kept per account, so the resource is cut off; target_ keeps the address as
  // given for SignalSetDone.
  item->AddAttr(QN_JID, address.BareJid().Str());
  // In the roster protocol a set item without this attribute is an addition or update, so only a
  // removal needs it.
  if (!add) item->AddAttr(QN_SUBSCRIPTION, "remove");
  if (!name.empty()) item->AddAttr(QN_NAME, name);
  query->AddElement(item);
  iq->AddElement(query);
  return kBuilt;
}

void RosterOutTask::OnAnswer(const XmlElement* answer) {
  if (!IsResult(answer)) {
    // add_ is false after a plain Send too, so a failed fetch and a failed removal both raise
    // SignalError.
    if (add_)
      SignalSetError(kind_);
    else
      SignalError();
    return;
  }
  const XmlElement* query = answer->FirstNamed(QN_ROSTER_QUERY);
  // A roster change is normally confirmed by a result without a query. A plain Send leaves target_
  // alone, so a valid target_ marks that a change was requested.
  if (!query) {
    if (target_.IsValid()) SignalSetDone(target_, add_, kind_);
    return;
  }
  for (const XmlElement* item = query->FirstNamed(QN_ROSTER_ITEM); item; item = item->NextNamed(QN_ROSTER_ITEM))
    SignalItem(Jid(item->Attr(QN_JID)), item->Attr(QN_SUBSCRIPTION), item->Attr(QN_NAME), lastGroup(item), kind_);
  SignalRosterEnd();
}

int RosterOutTask::OnTimeout() {
  SignalError();
  return STATE_DONE;
}

SubscriptionOutTask::SubscriptionOutTask(talk_base::TaskParent* parent)
    : StoredRequestTask(parent, XmppEngine::HL_TYPE) {}

int SubscriptionOutTask::Send(const Jid& to, const std::string& itemJid) {
  if (!CanBuild()) return kBadState;
  XmlElement* iq = MakeRequest(STR_SET, to, "ADD");
  auto* query = new XmlElement(QN_ROSTER_QUERY, true);
  auto* item = new XmlElement(QN_ROSTER_ITEM, false);
  item->AddAttr(QN_JID, itemJid);
  query->AddElement(item);
  iq->AddElement(query);
  return kBuilt;
}

int SubscriptionOutTask::ProcessStart() {
  // Any outcome of the base step but an error ends the task at once, so it does not wait for the
  // answer.
  const int next = StoredRequestTask::ProcessStart();
  return next == STATE_ERROR ? STATE_ERROR : STATE_DONE;
}

SubscriptionPushTask::SubscriptionPushTask(talk_base::TaskParent* parent) : XmppTask(parent, XmppEngine::HL_TYPE) {}

// Claims only roster sets; returning false leaves the stanza to other handlers. The queued stanza
// is taken up by ProcessStart.
bool SubscriptionPushTask::HandleStanza(const XmlElement* stanza) {
  if (!stanza || stanza->Name() != QN_IQ || stanza->Attr(QN_TYPE) != STR_SET ||
      !stanza->FirstNamed(QN_ROSTER_QUERY))
    return false;
  QueueStanza(stanza);
  return true;
}

int SubscriptionPushTask::ProcessStart() {
  const XmlElement* push = NextStanza();
  // Nothing is queued, so wait until HandleStanza queues a push.
  if (!push) return STATE_BLOCKED;
  if (push->Attr(QN_TYPE) != STR_SET) {
    SignalError();
    return STATE_DONE;
  }
  const XmlElement* query = push->FirstNamed(QN_ROSTER_QUERY);
  if (!query) return STATE_DONE;
  for (const XmlElement* item = query->FirstNamed(QN_ROSTER_ITEM); item; item = item->NextNamed(QN_ROSTER_ITEM)) {
    const std::string subscription = item->Attr(QN_SUBSCRIPTION);
    const bool removed = subscription == "remove";
    // A removed item is reported with kind 3 and no group, any other with kind 0 and its last
    // group.
    SignalItem(Jid(item->Attr(QN_JID)), subscription, item->Attr(QN_NAME), removed ? std::string() : lastGroup(item),
               removed ? 3 : 0);
  }
  // The answer goes to the server: no `to`.
  std::unique_ptr<XmlElement> ack(MakeIq(STR_RESULT, JID_EMPTY, push->Attr(QN_ID)));
  if (SendStanza(ack.get()) != XMPP_RETURN_OK) return STATE_ERROR;
  // Goes back to the start state to look for the next queued push, so one task serves many pushes.
  return STATE_START;
}

// ---------------------------------------------------------------- vCard

VCardTask::VCardTask(talk_base::TaskParent* parent) : StoredRequestTask(parent, XmppEngine::HL_TYPE) {
  set_timeout_seconds(kTimeoutSeconds);
}

std::string VCardTask::nextId() {
  static int counter = 0;
  return NextId("vcard", counter);
}

int VCardTask::SendGet(const Jid& address, const std::string& text) {
  if (!CanBuild()) return kBadState;
  set_ = false;
  text_ = text;
  MakeRequest(STR_GET, address.BareJid(), nextId())->AddElement(new XmlElement(QN_VCARD, true));
  return kBuilt;
}

int VCardTask::SendSet(const VCardInfoStrt& card) {
  if (!CanBuild()) return kBadState;
  set_ = true;
  XmlElement* iq = MakeRequest(STR_SET, JID_EMPTY, nextId());
  auto* vcard = new XmlElement(QN_VCARD, true);
  // An empty nickname is left out, and the request then carries a vCard without children.
  if (!card.nickname.empty()) vcard->AddElement(textElement(QN_VCARD_NICKNAME, card.nickname));
  iq->AddElement(vcard);
  return kBuilt;
}

void VCardTask::OnAnswer(const XmlElement* answer) {
  if (set_ && IsResult(answer)) SignalSetDone();
}

int VCardTask::OnTimeout() {
  SignalTimeout(JID_EMPTY, set_);
  return STATE_DONE;
}

}  // namespace buzz
