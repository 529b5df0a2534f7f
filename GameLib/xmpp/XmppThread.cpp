#include "GameLib/xmpp/XmppThread.h"

#include "GameLib/xmpp/XmppAuth.h"
#include "GameLib/xmpp/XmppSocket.h"

namespace buzz {

XmppThread::XmppThread() : pump_(new XmppPump(this)) {}

XmppThread::~XmppThread() {
  Stop();
  // With the loop ended nothing runs the pump any more; its client and
  // socket go before the socket server they registered with.
  Clear(this);
  pump_.reset();
}

void XmppThread::Login(const XmppClientSettings& settings) {
  Post(this, MSG_LOGIN, new XmppLoginData(settings));
}

void XmppThread::Disconnect() { Post(this, MSG_DISCONNECT); }

void XmppThread::OnStateChange(XmppEngine::State state) { state_ = state; }

void XmppThread::OnMessage(talk_base::Message* msg) {
  std::unique_ptr<talk_base::MessageData> data(msg->data);
  msg->data = nullptr;
  switch (msg->message_id) {
    case MSG_LOGIN:
      if (data) DoLogin(static_cast<XmppLoginData*>(data.get())->settings);
      break;
    case MSG_DISCONNECT:
      pump_->DoDisconnect();
      break;
    default:
      break;
  }
}

void XmppThread::DoLogin(const XmppClientSettings& settings) {
  // A second login would find the client's socket taken (and leak its own),
  // and a finished client takes nothing.
  if (settings_ || pump_->AllChildrenDone()) return;
  settings_.reset(new XmppClientSettings(settings));
  // Made here: the socket takes this thread's socket server.
  pump_->DoLogin(*settings_, new XmppSocket(settings_.get()), new XmppAuth(*settings_));
}

}  // namespace buzz
