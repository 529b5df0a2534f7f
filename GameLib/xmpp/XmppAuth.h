#ifndef GAMELIB_XMPP_XMPPAUTH_H
#define GAMELIB_XMPP_XMPPAUTH_H

#include <memory>
#include <string>
#include <vector>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/PreXmppAuth.h"
#include "GameLib/xmpp/XmppClientSettings.h"

namespace buzz {

class PlainSaslHandler;

// The pre-login authenticator: before the stream starts it takes the
// account's credentials (a password, a cookie, or both) and answers at once;
// afterwards it is the login's authentication handler. With a cookie it
// prefers the token mechanism, then the cookie mechanism, both carrying the
// cookie; PLAIN comes last, on the login dialect's terms (the texts and the
// allow-plain flag of the settings it was made with).
class XmppAuth : public PreXmppAuth {
 public:
  static const char kTokenMechanism[];
  static const char kCookieMechanism[];

  explicit XmppAuth(const XmppClientSettings& settings);
  ~XmppAuth() override;

  // Authorized when the user has a name and a password or a cookie;
  // otherwise refused, with no error of its own and no captcha.
  void StartPreXmppAuth(const Jid& user, const talk_base::SocketAddress& server,
                        const talk_base::CryptString& pass, const std::string& authCookie) override;
  bool IsAuthDone() const override { return done_; }
  bool IsAuthorized() const override { return authorized_; }
  bool HadError() const override { return false; }
  int GetError() const override { return 0; }
  CaptchaChallenge GetCaptchaChallenge() const override { return CaptchaChallenge(); }
  std::string GetAuthCookie() const override { return auth_cookie_; }

  std::string ChooseBestSaslMechanism(const std::vector<std::string>& offered,
                                      bool encrypted) override;
  SaslMechanism* CreateSaslMechanism(const std::string& name) override;

 private:
  XmppClientSettings dialect_;  // the login dialect's texts; no secrets
  Jid jid_;
  std::string auth_cookie_;
  std::unique_ptr<PlainSaslHandler> plain_;
  bool done_ = false;
  bool authorized_ = false;
};

}  // namespace buzz

#endif
