#include "GameLib/xmpp/XmppPump.h"

#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/XmppAsyncSocket.h"

namespace buzz {

XmppPump::XmppPump(XmppPumpNotify* notify)
    : client_(new XmppClient(this)), state_(XmppEngine::STATE_NONE), notify_(notify), client_started_(false) {}

// The runner's destructor deletes the client and every started task; the
// handler's drops the queued wake-ups. A client that never started is not
// the runner's yet.
XmppPump::~XmppPump() {
  if (!client_started_) delete client_;
}

void XmppPump::DoLogin(const XmppClientSettings& settings, AsyncSocket* socket,
                       PreXmppAuth* preAuth) {
  OnStateChange(XmppEngine::STATE_START);
  if (AllChildrenDone()) {
    // Nothing left to log in with; the caller keeps what it handed over.
    return;
  }
  client_->SignalStateChange.connect(this, &XmppPump::OnStateChange);
  client_->Connect(settings, "", socket, preAuth);
  client_started_ = true;
  client_->Start();
}

void XmppPump::DoDisconnect() {
  // A task started before the disconnect may still wait for its wake-up,
  // queued behind it: it runs now, so what it sends goes out before the
  // stream ends.
  if (!AllChildrenDone()) RunTasks();
  if (!AllChildrenDone()) client_->Disconnect();
  OnStateChange(XmppEngine::STATE_CLOSED);
}

void XmppPump::OnStateChange(XmppEngine::State state) {
  if (state_ == state) return;
  state_ = state;
  if (notify_) notify_->OnStateChange(state);
}

XmppReturnStatus XmppPump::SendStanza(const XmlElement* stanza) {
  if (AllChildrenDone()) return XMPP_RETURN_BADSTATE;
  return client_->SendStanza(stanza);
}

void XmppPump::WakeTasks() {
  talk_base::Thread* thread = talk_base::ThreadManager::CurrentThread();
  if (thread) thread->Post(this, 0);
}

int64_t XmppPump::CurrentTime() { return talk_base::Time(); }

void XmppPump::OnMessage(talk_base::Message*) { RunTasks(); }

}  // namespace buzz
