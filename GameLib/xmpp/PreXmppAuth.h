#ifndef GAMELIB_XMPP_PREXMPPAUTH_H
#define GAMELIB_XMPP_PREXMPPAUTH_H

#include <string>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/sasl/SaslHandler.h"

namespace buzz {

struct CaptchaChallenge {
  bool captcha_needed = false;
  std::string captcha_token;
  std::string captcha_url;
};

// An authentication run before the stream starts (XmppAuth); the session
// controller logs in without one.
class PreXmppAuth : public SaslHandler {
 public:
  virtual void StartPreXmppAuth(const Jid& user, const talk_base::SocketAddress& server,
                                const talk_base::CryptString& pass,
                                const std::string& authCookie) = 0;
  virtual bool IsAuthDone() const = 0;
  virtual bool IsAuthorized() const = 0;
  virtual bool HadError() const = 0;
  virtual int GetError() const = 0;
  virtual CaptchaChallenge GetCaptchaChallenge() const = 0;
  virtual std::string GetAuthCookie() const = 0;

  sigslot::signal0<> SignalAuthDone;
};

}  // namespace buzz

#endif
