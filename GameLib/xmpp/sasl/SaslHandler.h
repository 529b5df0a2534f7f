#ifndef GAMELIB_XMPP_SASL_SASLHANDLER_H
#define GAMELIB_XMPP_SASL_SASLHANDLER_H

#include <string>
#include <vector>

namespace buzz {

class SaslMechanism;

// Chooses and makes the login's authentication mechanism.
class SaslHandler {
 public:
  virtual ~SaslHandler() {}
  // The empty text when none of the offered names is acceptable.
  virtual std::string ChooseBestSaslMechanism(const std::vector<std::string>& offered,
                                              bool encrypted) = 0;
  // Null for an unknown name; the caller owns the result.
  virtual SaslMechanism* CreateSaslMechanism(const std::string& name) = 0;
};

}  // namespace buzz

#endif
