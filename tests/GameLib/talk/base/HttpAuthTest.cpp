/*
 * Feeds challenge strings to HttpAuthenticate and checks the outcome, the header value it builds
 * and the context it creates. The fixture keeps context_ from call to call, so repeating a
 * challenge within a test plays a server that refused the first answer. Expected Digest hashes are
 * recomputed here with zorva::md5, using the client nonce parsed back out of the response because
 * the library picks it afresh.
 */
#include "GameLib/talk/base/httpauth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/httpcommon.h"

namespace talk_base {
namespace {

class HttpAuthTest : public testing::Test {
 protected:
  HttpAuthTest() {
    InsecureCryptStringImpl secret;
    secret.password() = "pass";
    password_ = CryptString(secret);
  }
  // HttpAuthenticate creates the context through the pointer it is given, and the fixture owns it
  // from then on. Deleting null is harmless in tests that never get one.
  ~HttpAuthTest() override { delete context_; }

  AuthOutcome Answer(const std::string& challenge, const std::string& user,
                     HttpAuthTransport transport = AUTH_TRANSPORT_PLAIN) {
    // Only response_ is reset. context_ must survive, since it is what turns a second challenge of
    // the same scheme into AUTH_CREDENTIALS.
    response_.clear();
    return HttpAuthenticate(challenge.data(), challenge.size(), SocketAddress(), "GET", "/dir/index.html", user,
                            password_, transport, context_, response_, method_);
  }

  // An absent attribute and an empty one both come back as an empty string; use HasAttribute to
  // tell them apart.
  std::string Attribute(const std::string& name) {
    HttpAttributeList list;
    HttpParseAttributes(response_.data(), response_.size(), list);
    std::string value;
    HttpHasAttribute(list, name, &value);
    return value;
  }
  bool HasAttribute(const std::string& name) {
    HttpAttributeList list;
    HttpParseAttributes(response_.data(), response_.size(), list);
    return HttpHasAttribute(list, name, nullptr);
  }

  CryptString password_;
  HttpAuthContext* context_ = nullptr;
  std::string response_;
  std::string method_;
};

TEST_F(HttpAuthTest, BasicIsAnsweredOnlyOverTls) {
  EXPECT_EQ(AUTH_IGNORE, Answer("Basic realm=\"r\"", "user", AUTH_TRANSPORT_PLAIN));
  EXPECT_EQ(nullptr, context_);
  EXPECT_TRUE(response_.empty());
  // The scheme name is reported even when the challenge is ignored.
  EXPECT_EQ("Basic", method_);

  ASSERT_EQ(AUTH_RESPONSE, Answer("Basic realm=\"r\"", "user", AUTH_TRANSPORT_TLS));
  // Basic sends the user name, a colon and the password in base64, which anyone on the link can
  // reverse; hence the demand for TLS.
  EXPECT_EQ("Basic dXNlcjpwYXNz", response_);
  ASSERT_NE(nullptr, context_);
  EXPECT_EQ("Basic", context_->auth_method);

  // The same scheme again: the credentials were refused.
  EXPECT_EQ(AUTH_CREDENTIALS, Answer("Basic realm=\"r\"", "user", AUTH_TRANSPORT_TLS));
}

TEST_F(HttpAuthTest, DigestWithoutQopCoversNonceOnly) {
  ASSERT_EQ(AUTH_RESPONSE, Answer("Digest realm=\"testrealm\", nonce=\"abc\", opaque=\"op\"", "user"));
  // A find result of 0 means the response starts with this text, so the order of the first
  // attributes is checked as well.
  EXPECT_EQ(0u, response_.find("Digest username=\"user\", realm=\"testrealm\", nonce=\"abc\", uri=\"/dir/index.html\""));
  EXPECT_FALSE(HasAttribute("qop"));
  EXPECT_FALSE(HasAttribute("nc"));
  EXPECT_FALSE(HasAttribute("cnonce"));
  EXPECT_EQ("op", Attribute("opaque"));
  std::string ha1 = zorva::md5("user:testrealm:pass");
  std::string ha2 = zorva::md5("GET:/dir/index.html");
  // Without qop the hash covers only ha1, the nonce and ha2, with no counter or client nonce
  // between them.
  EXPECT_EQ(zorva::md5(ha1 + ":abc:" + ha2), Attribute("response"));
  EXPECT_EQ(AUTH_CREDENTIALS, Answer("Digest realm=\"testrealm\", nonce=\"abc\"", "user"));
}

TEST_F(HttpAuthTest, DigestOffersAuthIntButIsAnsweredWithAuth) {
  // The challenge offers auth-int alone, yet the answer names auth, and the hash below has to use
  // that same word.
  ASSERT_EQ(AUTH_RESPONSE, Answer("Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"", "user"));
  EXPECT_NE(std::string::npos, response_.find(", qop=auth, nc=00000001, cnonce=\""));
  std::string cnonce = Attribute("cnonce");
  ASSERT_EQ(32u, cnonce.size());
  EXPECT_EQ(std::string::npos, cnonce.find_first_not_of("0123456789abcdef"));
  std::string ha1 = zorva::md5("user:r:pass");
  std::string ha2 = zorva::md5("GET:/dir/index.html");
  // With qop the counter, client nonce and qop value join the hash, in exactly this order.
  EXPECT_EQ(zorva::md5(ha1 + ":n:00000001:" + cnonce + ":auth:" + ha2), Attribute("response"));
}

TEST_F(HttpAuthTest, ClientNonceIsFreshEachTime) {
  ASSERT_EQ(AUTH_RESPONSE, Answer("Digest realm=\"r\", nonce=\"n\", qop=\"auth\"", "user"));
  std::string first = Attribute("cnonce");
  // Dropping the context makes the next call a first answer again; otherwise it would return
  // AUTH_CREDENTIALS. The pointer must also be nulled, or the next call and the destructor would
  // use freed memory.
  delete context_;
  context_ = nullptr;
  ASSERT_EQ(AUTH_RESPONSE, Answer("Digest realm=\"r\", nonce=\"n\", qop=\"auth\"", "user"));
  EXPECT_NE(first, Attribute("cnonce"));
}

TEST_F(HttpAuthTest, MissingUserAndForeignSchemes) {
  EXPECT_EQ(AUTH_CREDENTIALS, Answer("Digest realm=\"r\", nonce=\"n\"", ""));
  EXPECT_EQ(AUTH_CREDENTIALS, Answer("Basic realm=\"r\"", "", AUTH_TRANSPORT_TLS));
  // A missing user name fails before a context is made, so the calls below still count as first
  // attempts.
  EXPECT_EQ(nullptr, context_);
  EXPECT_EQ(AUTH_IGNORE, Answer("Negotiate", "user"));
  EXPECT_EQ(AUTH_IGNORE, Answer("", "user"));

  ASSERT_EQ(AUTH_RESPONSE, Answer("DIGEST realm=\"r\", nonce=\"n\"", "user"));
  // The scheme is matched without regard to case and echoed as the server spelled it.
  EXPECT_EQ(0u, response_.find("DIGEST username="));
  // While a context for one scheme exists, other schemes are passed over.
  EXPECT_EQ(AUTH_IGNORE, Answer("Basic realm=\"r\"", "user", AUTH_TRANSPORT_TLS));
}

}  // namespace
}  // namespace talk_base
