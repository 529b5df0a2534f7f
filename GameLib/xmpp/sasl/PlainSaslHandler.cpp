/*
 * Implements the PLAIN login: the handler decides whether PLAIN may be used and makes the
 * mechanism, and the mechanism builds the element that opens authentication.
 * ChooseBestSaslMechanism is asked first with the server's offer, and the name it returns is what
 * CreateSaslMechanism accepts. The mechanism gets its own copies of the account and client
 * details, so it does not depend on the handler staying alive. Credentials are put together in a
 * buffer that wipes itself.
 */
#include "GameLib/xmpp/sasl/PlainSaslHandler.h"

#include <algorithm>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"
#include "GameLib/xmpp/sasl/FormatCryptString.h"

namespace buzz {

SaslPlainMechanism::SaslPlainMechanism(const Jid& user, const talk_base::CryptString& password,
                                       std::string platform, std::string version,
                                       std::string resource, std::string language,
                                       std::string latitude, std::string longitude,
                                       std::string networkType)
    : user_(user),
      password_(password),
      resource_(std::move(resource)),
      platform_(std::move(platform)),
      version_(std::move(version)),
      language_(std::move(language)),
      networkType_(std::move(networkType)),
      latitude_(std::move(latitude)),
      longitude_(std::move(longitude)) {}

namespace {

// Empty text still yields the element, so the wrapper has the same children whichever details are
// known.
XmlElement* TextChild(const QName& name, const std::string& text) {
  XmlElement* child = new XmlElement(name, true);
  if (!text.empty()) child->AddText(text);
  return child;
}

}  // namespace

XmlElement* SaslPlainMechanism::StartSaslAuth() {
  XmlElement* wrapper = new XmlElement(QN_SASL_ZORVAAUTH, true);

  XmlElement* auth = new XmlElement(QN_SASL_AUTH, true);
  auth->AddAttr(QN_MECHANISM, "PLAIN");
  {
    // The payload is a zero byte, the node, a zero byte and the password: node "bob" with password
    // "pw" makes 1 + 3 + 1 + 2 = 7 bytes. The length must be passed along, since the leading zero
    // would end a C string at once. The inner block makes the buffer wipe itself before the other
    // children are built.
    talk_base::FormatCryptString credentials;
    credentials.Append('\0');
    credentials.Append(user_.node().data(), user_.node().size());
    credentials.Append('\0');
    credentials.Append(password_);
    std::string encoded = Base64EncodeFromArray(credentials.GetData(), credentials.GetLength());
    auth->AddText(encoded);
    // The encoded form is as good as the password to whoever reads it, so this local string is
    // wiped too.
    talk_base::WipeString(&encoded);
  }
  wrapper->AddElement(auth);
  wrapper->AddElement(TextChild(QN_SASL_VERSION, version_));
  wrapper->AddElement(TextChild(QN_SASL_PLATFORM, platform_));
  wrapper->AddElement(TextChild(QN_SASL_RESOURCE, resource_));
  wrapper->AddElement(TextChild(QN_SASL_LANGUAGE, language_));
  return wrapper;
}

PlainSaslHandler::PlainSaslHandler(const Jid& user, const talk_base::CryptString& password,
                                   bool allowPlain, const std::string& platform,
                                   const std::string& version, const std::string& resource,
                                   const std::string& language, const std::string& latitude,
                                   const std::string& longitude, const std::string& networkType)
    : user_(user),
      password_(password),
      allowPlain_(allowPlain),
      platform_(platform),
      version_(version),
      resource_(resource),
      language_(language),
      latitude_(latitude),
      longitude_(longitude),
      networkType_(networkType) {}

std::string PlainSaslHandler::ChooseBestSaslMechanism(const std::vector<std::string>& offered,
                                                      bool encrypted) {
  // PLAIN carries the password in a reversible encoding, so an unencrypted stream gets it only if
  // allowPlain_ is set. The offered name must match exactly, case included.
  if ((encrypted || allowPlain_) &&
      std::find(offered.begin(), offered.end(), "PLAIN") != offered.end())
    return "PLAIN";
  return std::string();
}

SaslMechanism* PlainSaslHandler::CreateSaslMechanism(const std::string& name) {
  if (name != "PLAIN") return nullptr;
  return new SaslPlainMechanism(user_, password_, platform_, version_, resource_, language_,
                                latitude_, longitude_, networkType_);
}

}  // namespace buzz
