// TLS identities over OpenSSL: RSA 2048 keys and self-signed X.509
// certificates signed with SHA-256. Each wrapper owns one library reference.
#pragma once

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <string>

#include "GameLib/talk/base/sslidentity.h"

namespace talk_base {

// Owns one reference to an EVP_PKEY. Copying is deleted because two wrappers would free the same
// reference; GetReference is the way to share a key.
class OpenSSLKeyPair {
 public:
  static const int kKeyBits = 2048;

  // Takes over the caller's reference without raising the count, so the caller must not free pkey
  // afterwards.
  explicit OpenSSLKeyPair(EVP_PKEY* pkey) : pkey_(pkey) {}
  virtual ~OpenSSLKeyPair();
  OpenSSLKeyPair(const OpenSSLKeyPair&) = delete;
  OpenSSLKeyPair& operator=(const OpenSSLKeyPair&) = delete;

  static OpenSSLKeyPair* Generate();
  virtual OpenSSLKeyPair* GetReference() const;
  // Lends the pointer; it stays valid as long as some reference to the key is held.
  EVP_PKEY* pkey() const { return pkey_; }

 private:
  void AddReference() const;
  EVP_PKEY* pkey_;
};

// Owns one reference to an X509, under the same rules as the key pair.
class OpenSSLCertificate : public SSLCertificate {
 public:
  // 365 * 86,400 = 31,536,000 seconds, counted from the moment of generation.
  static const long kCertificateValiditySeconds = 365L * 24 * 60 * 60;

  explicit OpenSSLCertificate(X509* x509) : x509_(x509) {}
  ~OpenSSLCertificate() override;
  OpenSSLCertificate(const OpenSSLCertificate&) = delete;
  OpenSSLCertificate& operator=(const OpenSSLCertificate&) = delete;

  static OpenSSLCertificate* Generate(OpenSSLKeyPair* key_pair, const std::string& common_name);
  // Returns null when the text holds no readable certificate; pem_length may be null.
  static OpenSSLCertificate* FromPEMString(const std::string& pem, int* pem_length);

  OpenSSLCertificate* GetReference() const override;
  std::string ToPEMString() const override;
  X509* x509() const { return x509_; }

 private:
  void AddReference() const;
  X509* x509_;
};

class OpenSSLIdentity : public SSLIdentity {
 public:
  ~OpenSSLIdentity() override;
  OpenSSLIdentity(const OpenSSLIdentity&) = delete;
  OpenSSLIdentity& operator=(const OpenSSLIdentity&) = delete;

  static OpenSSLIdentity* Generate(const std::string& common_name);

  OpenSSLIdentity* GetReference() const override;
  const OpenSSLCertificate& certificate() const override { return *certificate_; }
  const OpenSSLKeyPair& key_pair() const { return *key_pair_; }

  // Installs the certificate, then the key, in ctx; false when either fails.
  bool ConfigureIdentity(SSL_CTX* ctx);

 private:
  // Takes ownership of both wrappers. It is private, so identities come from Generate or
  // GetReference, which pass a certificate and the key that belongs to it.
  OpenSSLIdentity(OpenSSLKeyPair* key_pair, OpenSSLCertificate* certificate)
      : key_pair_(key_pair), certificate_(certificate) {}

  OpenSSLKeyPair* key_pair_;
  OpenSSLCertificate* certificate_;
};

}  // namespace talk_base
