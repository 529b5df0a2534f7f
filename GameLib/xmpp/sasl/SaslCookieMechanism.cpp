/*
 * Builds the opening authentication element for a login by cookie: the base class makes the empty
 * element, and this class adds the mechanism name and the encoded credentials. The cookie is wiped
 * when the mechanism is destroyed.
 */
#include "GameLib/xmpp/sasl/SaslCookieMechanism.h"

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/sasl/FormatCryptString.h"

namespace buzz {

SaslCookieMechanism::SaslCookieMechanism(const std::string& mechanism, const std::string& username,
                                         const std::string& cookie)
    : mechanism_(mechanism), username_(username), cookie_(cookie) {}

SaslCookieMechanism::~SaslCookieMechanism() { talk_base::WipeString(&cookie_); }

XmlElement* SaslCookieMechanism::StartSaslAuth() {
  XmlElement* auth = SaslMechanism::StartSaslAuth();
  auth->AddAttr(QN_MECHANISM, mechanism_);
  talk_base::FormatCryptString credentials;
  // The same layout as a PLAIN password: user "bob" with cookie "xyz" gives 1 + 3 + 1 + 3 = 8
  // bytes before encoding.
  credentials.Append('\0');
  credentials.Append(username_.data(), username_.size());
  credentials.Append('\0');
  credentials.Append(cookie_.data(), cookie_.size());
  std::string encoded = Base64EncodeFromArray(credentials.GetData(), credentials.GetLength());
  auth->AddText(encoded);
  talk_base::WipeString(&encoded);
  return auth;
}

}  // namespace buzz
