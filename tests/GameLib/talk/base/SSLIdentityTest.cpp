#include <gtest/gtest.h>
#include <openssl/rsa.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

#include "GameLib/talk/base/opensslidentity.h"

namespace talk_base {
namespace {

std::string CommonName(X509* cert) {
  char buf[256] = {0};
  X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof(buf));
  return buf;
}

// The certificate verifies as a chain of one against itself as the root.
bool VerifiesAgainstItself(X509* cert) {
  X509_STORE* store = X509_STORE_new();
  X509_STORE_add_cert(store, cert);
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, store, cert, nullptr);
  bool ok = X509_verify_cert(ctx) == 1;
  X509_STORE_CTX_free(ctx);
  X509_STORE_free(store);
  return ok;
}

TEST(SSLIdentityTest, GeneratedIdentityRoundTripsThroughPemAndVerifies) {
  std::unique_ptr<OpenSSLIdentity> identity(OpenSSLIdentity::Generate("tivoka.test"));
  ASSERT_TRUE(identity);
  X509* x509 = identity->certificate().x509();
  EXPECT_EQ("tivoka.test", CommonName(x509));
  EXPECT_EQ(2048, EVP_PKEY_get_bits(identity->key_pair().pkey()));
  EXPECT_EQ(NID_sha256WithRSAEncryption, X509_get_signature_nid(x509));
  EXPECT_EQ(1, X509_verify(x509, identity->key_pair().pkey()));
  EXPECT_TRUE(VerifiesAgainstItself(x509));

  std::string pem = identity->certificate().ToPEMString();
  EXPECT_EQ(0u, pem.find("-----BEGIN CERTIFICATE-----\n"));
  // Text after the block is left unread.
  int length = -1;
  std::unique_ptr<SSLCertificate> back(SSLCertificate::FromPEMString(pem + "trailing", &length));
  ASSERT_TRUE(back);
  EXPECT_EQ(static_cast<int>(pem.size()), length);
  EXPECT_EQ(0, X509_cmp(x509, static_cast<OpenSSLCertificate*>(back.get())->x509()));
  EXPECT_EQ(pem, back->ToPEMString());

  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  EXPECT_TRUE(identity->ConfigureIdentity(ctx));
  SSL_CTX_free(ctx);
}

TEST(SSLIdentityTest, EmptyCommonNameGetsEightRandomCharacters) {
  std::unique_ptr<SSLIdentity> identity(SSLIdentity::Generate(""));
  ASSERT_TRUE(identity);
  const auto& cert = static_cast<const OpenSSLCertificate&>(identity->certificate());
  EXPECT_EQ(8u, CommonName(cert.x509()).size());
}

TEST(SSLIdentityTest, TextWithoutACertificateGivesNull) {
  const std::string cases[] = {"", "garbage", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    int length = -1;
    std::unique_ptr<SSLCertificate> cert(SSLCertificate::FromPEMString(text, &length));
    EXPECT_FALSE(cert);
    EXPECT_GE(length, 0);
    EXPECT_LE(length, static_cast<int>(text.size()));
  }
}

TEST(SSLIdentityTest, ReferencesOutliveTheOriginalInEitherOrder) {
  std::unique_ptr<OpenSSLIdentity> identity(OpenSSLIdentity::Generate("ref.test"));
  ASSERT_TRUE(identity);
  const std::string pem = identity->certificate().ToPEMString();

  std::unique_ptr<OpenSSLIdentity> first(identity->GetReference());
  std::unique_ptr<OpenSSLIdentity> second(identity->GetReference());
  identity.reset();  // the original goes first
  EXPECT_EQ(pem, first->certificate().ToPEMString());
  first.reset();  // then a copy, leaving the last one whole
  EXPECT_EQ(pem, second->certificate().ToPEMString());
  EXPECT_EQ(1, X509_verify(second->certificate().x509(), second->key_pair().pkey()));
}

}  // namespace
}  // namespace talk_base
