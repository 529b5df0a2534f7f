/*
 * Checks credentials locally and then supplies the SASL mechanisms for the login. StartPreXmppAuth
 * must run first: it stores the user and cookie, builds the PLAIN handler and raises
 * SignalAuthDone before it returns. Later the mechanism is chosen from the server's offer and
 * created by name, with PLAIN as the fallback in both steps.
 */
#include "GameLib/xmpp/XmppAuth.h"

#include <algorithm>

#include "GameLib/xmpp/sasl/PlainSaslHandler.h"
#include "GameLib/xmpp/sasl/SaslCookieMechanism.h"

namespace buzz {

const char XmppAuth::kTokenMechanism[] = "X-ZORVA-TOKEN";
const char XmppAuth::kCookieMechanism[] = "X-ZORVA-COOKIE";

namespace {

bool Offered(const std::vector<std::string>& offered, const std::string& name) {
  return std::find(offered.begin(), offered.end(), name) != offered.end();
}

}  // namespace

XmppAuth::XmppAuth(const XmppClientSettings& settings) {
  dialect_.set_resource(settings.resource());
  dialect_.set_allow_plain(settings.allow_plain());
  dialect_.set_platform(settings.platform());
  dialect_.set_app_version(settings.app_version());
  dialect_.set_language(settings.language());
  dialect_.set_location(settings.location());
  dialect_.set_network_type(settings.network_type());
}

XmppAuth::~XmppAuth() { talk_base::WipeString(&auth_cookie_); }

void XmppAuth::StartPreXmppAuth(const Jid& user, const talk_base::SocketAddress& /*server*/,
                                const talk_base::CryptString& pass, const std::string& authCookie) {
  jid_ = user;
  auth_cookie_ = authCookie;
  plain_.reset(new PlainSaslHandler(
      user, pass, dialect_.allow_plain(), dialect_.platform(), dialect_.app_version(),
      dialect_.resource(), dialect_.language(), dialect_.location().latitude,
      dialect_.location().longitude, dialect_.network_type()));
  // A cookie can replace the password but not the user name: an empty node with a password is
  // still refused.
  authorized_ = !user.node().empty() && (pass.GetLength() > 0 || !auth_cookie_.empty());
  // Both flags are set before the signal, because a listener may query them from inside its slot.
  done_ = true;
  SignalAuthDone();
}

std::string XmppAuth::ChooseBestSaslMechanism(const std::vector<std::string>& offered,
                                              bool encrypted) {
  if (!done_) return std::string();
  // A token lives shortest, a cookie longer, a password for good: offer the
  // least lasting secret first.
  if (!auth_cookie_.empty()) {
    if (Offered(offered, kTokenMechanism)) return kTokenMechanism;
    if (Offered(offered, kCookieMechanism)) return kCookieMechanism;
  }
  return plain_->ChooseBestSaslMechanism(offered, encrypted);
}

SaslMechanism* XmppAuth::CreateSaslMechanism(const std::string& name) {
  // plain_ is null until StartPreXmppAuth has run, so this guard also protects the call below.
  if (!done_) return nullptr;
  // Both names build the same class; the name passed in tells them apart.
  if (name == kTokenMechanism || name == kCookieMechanism)
    return auth_cookie_.empty() ? nullptr : new SaslCookieMechanism(name, jid_.node(), auth_cookie_);
  return plain_->CreateSaslMechanism(name);
}

}  // namespace buzz
