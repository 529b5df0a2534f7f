#ifndef GAMELIB_XMPP_XMPPTHREAD_H
#define GAMELIB_XMPP_XMPPTHREAD_H

#include <atomic>
#include <memory>

#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/XmppPump.h"

namespace buzz {

// A thread of its own for one XMPP session, with its socket server and a
// pump. Login and Disconnect may be called from any thread; the work is done
// on this thread: message 1 logs in with a copy of the settings through a new
// socket and the pre-login authenticator, message 2 disconnects. One login
// per thread: the pump's client serves one connection only.
class XmppThread : public talk_base::Thread,
                   public XmppPumpNotify,
                   public talk_base::MessageHandler {
 public:
  enum { MSG_LOGIN = 1, MSG_DISCONNECT = 2 };

  XmppThread();
  ~XmppThread() override;

  // The client lives on this thread: touch it only there.
  XmppClient* client() { return pump_->client(); }
  // The pump's last state, readable from any thread.
  XmppEngine::State state() const { return state_.load(); }

  void Login(const XmppClientSettings& settings);
  void Disconnect();

  void OnStateChange(XmppEngine::State state) override;
  void OnMessage(talk_base::Message* msg) override;

 private:
  void DoLogin(const XmppClientSettings& settings);

  std::unique_ptr<XmppPump> pump_;
  // The settings of the login; the socket reads them for as long as it lives.
  std::unique_ptr<XmppClientSettings> settings_;
  std::atomic<XmppEngine::State> state_{XmppEngine::STATE_NONE};
};

// The payload of the login message.
struct XmppLoginData : public talk_base::MessageData {
  explicit XmppLoginData(const XmppClientSettings& s) : settings(s) {}
  XmppClientSettings settings;
};

}  // namespace buzz

#endif
