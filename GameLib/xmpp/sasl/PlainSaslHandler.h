/*
 * Declares the PLAIN mechanism and the handler that chooses and creates it. The handler holds the
 * login's details from construction on and copies them into each mechanism it makes.
 */
#ifndef GAMELIB_XMPP_SASL_PLAINSASLHANDLER_H
#define GAMELIB_XMPP_SASL_PLAINSASLHANDLER_H

#include <string>
#include <vector>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/sasl/SaslHandler.h"
#include "GameLib/xmpp/sasl/SaslMechanism.h"

namespace buzz {

// PLAIN inside the game server's wrapper: the credentials plus the client's
// version, platform, resource and language in one element.
class SaslPlainMechanism : public SaslMechanism {
 public:
  SaslPlainMechanism(const Jid& user, const talk_base::CryptString& password, std::string platform,
                     std::string version, std::string resource, std::string language,
                     std::string latitude, std::string longitude, std::string networkType);

  std::string GetMechanismName() override { return "PLAIN"; }
  XmlElement* StartSaslAuth() override;

 private:
  Jid user_;
  talk_base::CryptString password_;
  std::string resource_;
  std::string platform_;
  std::string version_;
  std::string language_;
  // Held for the dialect's location and network fields; never sent.
  std::string networkType_;
  std::string latitude_;
  std::string longitude_;
};

// Knows the one mechanism name "PLAIN"; with any other name CreateSaslMechanism returns null, and
// an offer without it yields the empty text.
class PlainSaslHandler : public SaslHandler {
 public:
  // The parameters from platform to networkType are all strings, so the compiler does not notice
  // two that are swapped. Their order matches the mechanism's constructor, but not the order of
  // the members in either class.
  PlainSaslHandler(const Jid& user, const talk_base::CryptString& password, bool allowPlain,
                   const std::string& platform, const std::string& version,
                   const std::string& resource, const std::string& language,
                   const std::string& latitude, const std::string& longitude,
                   const std::string& networkType);

  std::string ChooseBestSaslMechanism(const std::vector<std::string>& offered,
                                      bool encrypted) override;
  SaslMechanism* CreateSaslMechanism(const std::string& name) override;

 private:
  Jid user_;
  talk_base::CryptString password_;
  // Permits PLAIN on a stream that is not encrypted; on an encrypted one it makes no difference.
  bool allowPlain_;
  std::string platform_;
  std::string version_;
  std::string resource_;
  std::string language_;
  std::string latitude_;
  std::string longitude_;
  std::string networkType_;
};

}  // namespace buzz

#endif
