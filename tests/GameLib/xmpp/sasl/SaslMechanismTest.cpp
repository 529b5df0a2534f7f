/*
 * Checks the base mechanism's default replies and its Base64 helpers, through a subclass that
 * supplies just the name and makes the helpers callable.
 */
#include "GameLib/xmpp/sasl/SaslMechanism.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {
namespace {

class TestMechanism : public SaslMechanism {
 public:
  std::string GetMechanismName() override { return "TEST"; }
  using SaslMechanism::Base64Decode;
  using SaslMechanism::Base64Encode;
  using SaslMechanism::Base64EncodeFromArray;
};

TEST(SaslMechanismTest, DefaultsAndBase64) {
  TestMechanism mechanism;
  std::unique_ptr<XmlElement> auth(mechanism.StartSaslAuth());
  EXPECT_EQ(QN_SASL_AUTH, auth->Name());
  EXPECT_EQ("<auth xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>", auth->Str());

  std::unique_ptr<XmlElement> answer(mechanism.HandleSaslChallenge(auth.get()));
  EXPECT_EQ("<abort xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>", answer->Str());
  mechanism.HandleSaslSuccess(nullptr);
  mechanism.HandleSaslFailure(nullptr);

  // The explicit length keeps the NUL bytes: 1 + 4 + 1 + 6 = 12. Without it the string would end
  // at the leading NUL and be empty.
  const std::string plain("\0user\0secret", 12);
  EXPECT_EQ("AHVzZXIAc2VjcmV0", TestMechanism::Base64Encode(plain));
  EXPECT_EQ("YQ==", TestMechanism::Base64EncodeFromArray("a", 1));
  // The space and the newline inside the text must be skipped for the 12 bytes to come back.
  EXPECT_EQ(plain, TestMechanism::Base64Decode("AHVz ZXIA\nc2VjcmV0"));
  EXPECT_EQ("a", TestMechanism::Base64Decode("YQ"));  // padding optional
}

}  // namespace
}  // namespace buzz
