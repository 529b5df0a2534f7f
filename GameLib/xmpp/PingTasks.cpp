/*
 * Checks that the connection is alive by sending relay queries and waiting for answers. Both tasks
 * share SendPing and the answer matching in RelayPingTask; one repeats its pings until an awaited
 * one fails, the other sends a single ping. Their different fixed ids keep the answers apart.
 */
#include "GameLib/xmpp/PingTasks.h"

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

namespace {

const QName QN_RELAY_PING_QUERY(true, "google:relay", "query");

}  // namespace

RelayPingTask::RelayPingTask(XmppClient* client, const char* id, int timeoutSeconds)
    : XmppTask(client, XmppEngine::HL_SINGLE),
      client_(client),
      id_(id),
      timeout_seconds_(timeoutSeconds) {
  set_timeout_seconds(timeout_seconds_);
}

RelayPingTask::~RelayPingTask() = default;

XmlElement* RelayPingTask::MakePing() const {
  XmlElement* ping = MakeIq(STR_GET, JID_EMPTY, id_);
  ping->AddElement(new XmlElement(QN_RELAY_PING_QUERY, true));
  return ping;
}

// Sends nothing yet: it only prepares the ping before the start, and SendPing builds a new one
// when the task runs.
XmppReturnStatus RelayPingTask::Send() {
  if (GetState() != STATE_INIT) return XMPP_RETURN_BADSTATE;
  ping_.reset(MakePing());
  return XMPP_RETURN_OK;
}

bool RelayPingTask::HandleStanza(const XmlElement* stanza) {
  if (!MatchResponseIq(stanza, JID_EMPTY, id_)) return false;
  QueueStanza(stanza);
  return true;
}

int RelayPingTask::SendPing() {
  set_timeout_seconds(timeout_seconds_);
  ping_.reset(MakePing());
  return SendStanza(ping_.get()) == XMPP_RETURN_OK ? STATE_RESPONSE : STATE_ERROR;
}

PeriodicPingOutTask::PeriodicPingOutTask(XmppClient* client)
    : RelayPingTask(client, "ping", kTimeoutSeconds), awaiting_(false) {}

int PeriodicPingOutTask::ProcessStart() {
  // Starts false, so the first ping is awaited, the second is not, and so on in turn.
  awaiting_ = !awaiting_;
  return SendPing();
}

bool PeriodicPingOutTask::HandleStanza(const XmlElement* stanza) {
  // The second ping of a pair is not awaited: its answer goes on by.
  return awaiting_ && RelayPingTask::HandleStanza(stanza);
}

// An answer leads straight to the second ping of the pair.
int PeriodicPingOutTask::ProcessResponse() { return NextStanza() ? STATE_START : STATE_BLOCKED; }

int PeriodicPingOutTask::OnTimeout() {
  // After an unawaited ping the timeout is just the pause before the next awaited one, not a
  // failure.
  if (!awaiting_) return STATE_START;
  SignalPingFailed();
  return STATE_DONE;
}

PingOutTask::PingOutTask(XmppClient* client) : RelayPingTask(client, "pingx", kTimeoutSeconds) {}

int PingOutTask::ProcessStart() { return SendPing(); }

int PingOutTask::ProcessResponse() { return NextStanza() ? STATE_DONE : STATE_BLOCKED; }

int PingOutTask::OnTimeout() {
  SignalPingFailed();
  return STATE_DONE;
}

}  // namespace buzz
