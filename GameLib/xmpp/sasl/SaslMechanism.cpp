/*
 * Supplies the defaults a login mechanism falls back on: an empty auth element to start with, an
 * abort for a challenge, and nothing to do on success or failure. The Base64 helpers serve the
 * subclasses when they encode their payloads.
 */
#include "GameLib/xmpp/sasl/SaslMechanism.h"

#include "GameLib/talk/base/base64.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {

SaslMechanism::~SaslMechanism() = default;

XmlElement* SaslMechanism::StartSaslAuth() { return new XmlElement(QN_SASL_AUTH, true); }

XmlElement* SaslMechanism::HandleSaslChallenge(const XmlElement*) {
  return new XmlElement(QN_SASL_ABORT, true);
}

void SaslMechanism::HandleSaslSuccess(const XmlElement*) {}

void SaslMechanism::HandleSaslFailure(const XmlElement*) {}

std::string SaslMechanism::Base64Encode(const std::string& text) {
  return Base64EncodeFromArray(text.data(), text.size());
}

// Takes a length instead of relying on a terminator, because credential payloads contain zero
// bytes.
std::string SaslMechanism::Base64EncodeFromArray(const char* data, size_t len) {
  std::string result;
  talk_base::Base64::EncodeFromArray(data, len, &result);
  return result;
}

std::string SaslMechanism::Base64Decode(const std::string& text) {
  std::string result;
  talk_base::Base64::DecodeFromArray(text.data(), text.size(), talk_base::Base64::DO_LAX, &result,
                                     nullptr);
  return result;
}

}  // namespace buzz
