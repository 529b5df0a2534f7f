#ifndef GAMELIB_XMPP_XMPPCLIENT_H
#define GAMELIB_XMPP_XMPPCLIENT_H

#include <memory>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/task.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/PreXmppAuth.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"

namespace buzz {

class AsyncSocket;
class XmppTask;

// The task that owns one connection to the game server with its engine, and
// the parent every server task finds by walking up (GetParent(kClientCode)).
// One client serves one connection and is never reconnected.
class XmppClient : public talk_base::Task, public sigslot::has_slots<> {
 public:
  static constexpr int kClientCode = 0x366C1E47;

  explicit XmppClient(talk_base::TaskParent* parent);
  ~XmppClient() override;

  // Takes the socket and the authenticator. 1 without a socket, 2 when one is
  // already set; nothing is sent before the task runs.
  XmppReturnStatus Connect(const XmppClientSettings& settings, const std::string& language,
                           AsyncSocket* socket, PreXmppAuth* preAuth);
  XmppReturnStatus Disconnect();

  XmppEngine::State GetState() const;
  XmppEngine::Error GetError(int* subcode);
  const XmlElement* GetStreamError();
  CaptchaChallenge GetCaptchaChallenge();
  std::string GetAuthCookie();

  const Jid& jid() const;
  std::string NextId();
  XmppReturnStatus SendStanza(const XmlElement* stanza);
  XmppReturnStatus SendStanzaError(const XmlElement* stanza, XmppStanzaError error,
                                   const std::string& text);
  XmppReturnStatus SendRaw(const std::string& text);
  XmppEngine* engine();

  XmppReturnStatus AddXmppTask(XmppTask* task, XmppEngine::HandlerLevel level);
  XmppReturnStatus RemoveXmppTask(XmppTask* task);

  std::string appName() const;
  std::string appVersion() const;
  std::string platform() const;

  talk_base::TaskParent* GetParent(int code) override;

  sigslot::signal1<XmppEngine::State> SignalStateChange;
  // The server's stream header was accepted (the engine stays opening).
  sigslot::signal0<> SignalStreamOpened;
  sigslot::signal2<const char*, int> SignalLogInput;
  sigslot::signal2<const char*, int> SignalLogOutput;
  sigslot::signal0<> SignalDisconnected;

 protected:
  enum {
    STATE_PRE_XMPP_LOGIN = STATE_NEXT,
    STATE_START_XMPP_LOGIN = STATE_NEXT + 1,
  };

  std::string GetStateName(int state) const override;
  int Process(int state) override;
  int ProcessStart() override;
  int ProcessResponse() override;

 private:
  class Private;
  friend class Private;

  int ProcessCookieLogin();
  int ProcessStartXmppLogin();
  void OnAuthDone();
  void EnsureClosed();

  std::unique_ptr<Private> d_;
  bool delivering_signal_;
  bool valid_;
};

}  // namespace buzz

#endif
