#ifndef GAMELIB_XMPP_SASL_SASLCOOKIEMECHANISM_H
#define GAMELIB_XMPP_SASL_SASLCOOKIEMECHANISM_H

#include <string>

#include "GameLib/xmpp/sasl/SaslMechanism.h"

namespace buzz {

// Authentication by a cookie or token the account got earlier: the payload
// is the user name and the cookie as PLAIN lays out a password, under the
// mechanism name it is made for.
class SaslCookieMechanism : public SaslMechanism {
 public:
  SaslCookieMechanism(const std::string& mechanism, const std::string& username,
                      const std::string& cookie);
  ~SaslCookieMechanism() override;

  std::string GetMechanismName() override { return mechanism_; }
  XmlElement* StartSaslAuth() override;

 private:
  std::string mechanism_;
  std::string username_;
  std::string cookie_;
};

}  // namespace buzz

#endif
