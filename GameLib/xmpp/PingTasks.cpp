#include "GameLib/xmpp/PingTasks.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

namespace {

const QName QN_RELAY_PING_QUERY(true, "google:relay", "query");
const char kPeriodicPingId[] = "ping";
const char kSinglePingId[] = "pingx";

XmlElement* MakePing(const std::string& id) {
  XmlElement* ping = XmppTask::MakeIq(STR_GET, JID_EMPTY, id);
  ping->AddElement(new XmlElement(QN_RELAY_PING_QUERY, true));
  return ping;
}

}  // namespace

PeriodicPingOutTask::PeriodicPingOutTask(XmppClient* client)
    : XmppTask(client, XmppEngine::HL_SINGLE), client_(client), awaiting_(false) {
  set_timeout_seconds(kTimeoutSeconds);
}

PeriodicPingOutTask::~PeriodicPingOutTask() = default;

XmppReturnStatus PeriodicPingOutTask::Send() {
  if (GetState() != STATE_INIT) return XMPP_RETURN_BADSTATE;
  ping_.reset(MakePing(kPeriodicPingId));
  return XMPP_RETURN_OK;
}

int PeriodicPingOutTask::ProcessStart() {
  awaiting_ = !awaiting_;
  set_timeout_seconds(kTimeoutSeconds);
  ping_.reset(MakePing(kPeriodicPingId));
  return SendStanza(ping_.get()) == XMPP_RETURN_OK ? STATE_RESPONSE : STATE_ERROR;
}

bool PeriodicPingOutTask::HandleStanza(const XmlElement* stanza) {
  // The second ping of a pair is not awaited: its answer goes on by.
  if (!awaiting_ || !MatchResponseIq(stanza, JID_EMPTY, kPeriodicPingId)) return false;
  QueueStanza(stanza);
  return true;
}

int PeriodicPingOutTask::ProcessResponse() {
  return NextStanza() ? STATE_START : STATE_BLOCKED;
}

int PeriodicPingOutTask::OnTimeout() {
  if (!awaiting_) return STATE_START;
  SignalPingFailed();
  return STATE_DONE;
}

PingOutTask::PingOutTask(XmppClient* client)
    : XmppTask(client, XmppEngine::HL_SINGLE), client_(client) {
  set_timeout_seconds(kTimeoutSeconds);
}

PingOutTask::~PingOutTask() = default;

XmppReturnStatus PingOutTask::Send() {
  if (GetState() != STATE_INIT) return XMPP_RETURN_BADSTATE;
  ping_.reset(MakePing(kSinglePingId));
  return XMPP_RETURN_OK;
}

int PingOutTask::ProcessStart() {
  set_timeout_seconds(kTimeoutSeconds);
  if (!ping_) return STATE_ERROR;
  return SendStanza(ping_.get()) == XMPP_RETURN_OK ? STATE_RESPONSE : STATE_ERROR;
}

bool PingOutTask::HandleStanza(const XmlElement* stanza) {
  if (!MatchResponseIq(stanza, JID_EMPTY, kSinglePingId)) return false;
  QueueStanza(stanza);
  return true;
}

int PingOutTask::ProcessResponse() { return NextStanza() ? STATE_DONE : STATE_BLOCKED; }

int PingOutTask::OnTimeout() {
  SignalPingFailed();
  return STATE_DONE;
}

}  // namespace buzz
