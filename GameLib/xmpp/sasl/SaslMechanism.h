#ifndef GAMELIB_XMPP_SASL_SASLMECHANISM_H
#define GAMELIB_XMPP_SASL_SASLMECHANISM_H

#include <cstddef>
#include <string>

namespace buzz {

class XmlElement;

// Base of the login's authentication mechanisms. Elements returned are new
// and owned by the caller.
class SaslMechanism {
 public:
  virtual ~SaslMechanism();
  virtual std::string GetMechanismName() = 0;
  // An empty auth element; mechanisms add their name and payload.
  virtual XmlElement* StartSaslAuth();
  // By default a challenge is answered by aborting.
  virtual XmlElement* HandleSaslChallenge(const XmlElement* challenge);
  virtual void HandleSaslSuccess(const XmlElement* success);
  virtual void HandleSaslFailure(const XmlElement* failure);

 protected:
  static std::string Base64Encode(const std::string& text);
  static std::string Base64EncodeFromArray(const char* data, size_t len);
  // Lenient: stray characters skipped, padding optional; nothing reports
  // malformed input.
  static std::string Base64Decode(const std::string& text);
};

}  // namespace buzz

#endif
