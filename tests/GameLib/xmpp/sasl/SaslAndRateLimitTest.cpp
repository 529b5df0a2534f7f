/*
 * Checks the default behaviour of SaslMechanism, including its Base64 helpers, and the sliding
 * time window of RateLimitManager. The rate limit tests run on a fake clock, so events age only
 * when a test advances it and the edges of a period can be hit to the millisecond.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/talk/base/timeutils.h"
#include "GameLib/xmpp/sasl/RateLimitManager.h"
#include "GameLib/xmpp/sasl/SaslMechanism.h"
#include "GameLib/xmpp/XmlElement.h"
#include "GameLib/xmpp/XmppConstants.h"

namespace buzz {
namespace {

class TestMechanism : public SaslMechanism {
 public:
  // Supplies just the name, so the replies tested below come from the base class.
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

  // The default answer to a challenge is to abort the exchange.
  std::unique_ptr<XmlElement> answer(mechanism.HandleSaslChallenge(auth.get()));
  EXPECT_EQ("<abort xmlns=\"urn:ietf:params:xml:ns:xmpp-sasl\"/>", answer->Str());
  mechanism.HandleSaslSuccess(nullptr);
  mechanism.HandleSaslFailure(nullptr);

  // The length is given because the text begins with a zero byte, where a plain C string would
  // end.
  const std::string plain("\0user\0secret", 12);
  EXPECT_EQ("AHVzZXIAc2VjcmV0", TestMechanism::Base64Encode(plain));
  EXPECT_EQ("YQ==", TestMechanism::Base64EncodeFromArray("a", 1));
  EXPECT_EQ(plain, TestMechanism::Base64Decode("AHVz ZXIA\nc2VjcmV0"));
  EXPECT_EQ("a", TestMechanism::Base64Decode("YQ"));  // padding optional
}

TEST(RateLimitManagerTest, AtMostNEventsPerPeriod) {
  talk_base::ScopedFakeClock clock(50000);
  RateLimitManager manager;
  EXPECT_TRUE(manager.IsWithinRateLimit("k"));  // no record yet
  EXPECT_EQ(nullptr, manager.GetRateLimit("k"));
  // Three events at 50000 fill the limit. It still holds at 59999 and gives way at 60000.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager.VerifyRateLimit("k", 3, 10)) << i;
  clock.AdvanceMs(1);
  EXPECT_FALSE(manager.VerifyRateLimit("k", 3, 10));  // refused and not recorded
  clock.AdvanceMs(9998);
  EXPECT_FALSE(manager.IsWithinRateLimit("k"));
  clock.AdvanceMs(1);  // ten seconds after the first event
  EXPECT_TRUE(manager.VerifyRateLimit("k", 3, 10));
  EXPECT_TRUE(manager.IsWithinRateLimit("other"));


  // A refused event is recorded when asked to be, and then holds the limit.
  EXPECT_TRUE(manager.VerifyRateLimit("once", 1, 10));
  clock.AdvanceMs(5000);
  // Recorded at 65000 despite the refusal, so at 70000 the first event has expired but this one
  // still counts. The key is free again at 75000.
  EXPECT_FALSE(manager.VerifyRateLimit("once", 1, 10, true));
  clock.AdvanceMs(5000);
  EXPECT_FALSE(manager.IsWithinRateLimit("once"));
  clock.AdvanceMs(5000);
  EXPECT_TRUE(manager.IsWithinRateLimit("once"));
}

TEST(RateLimitManagerTest, FirstLimitStaysAndZeroCountIsSafe) {
  talk_base::ScopedFakeClock clock(0);  // events at time 0 still count
  RateLimitManager manager;
  manager.UpdateRateLimit("k", 1, 5);
  // The second call does not raise the limit for a known key; the maximum of 1 stays in force.
  manager.UpdateRateLimit("k", 10, 5);
  EXPECT_EQ(1, manager.GetRateLimit("k")->max_count());
  EXPECT_FALSE(manager.IsWithinRateLimit("k"));

  // With a count of zero the first event still passes, as nothing is on record yet, and the next
  // is refused.
  EXPECT_TRUE(manager.VerifyRateLimit("zero", 0, 5));
  EXPECT_FALSE(manager.VerifyRateLimit("zero", 0, 5));
}

}  // namespace
}  // namespace buzz
