// A private key with a self-signed certificate for it, made on the device,
// for an endpoint that must present a certificate of its own.
#pragma once

#include <string>

namespace talk_base {

class SSLCertificate {
 public:
  virtual ~SSLCertificate() = default;
  // A new certificate read from the first PEM block of pem, or null. When
  // pem_length is given it receives the number of characters consumed.
  static SSLCertificate* FromPEMString(const std::string& pem, int* pem_length);
  virtual SSLCertificate* GetReference() const = 0;
  virtual std::string ToPEMString() const = 0;
};

class SSLIdentity {
 public:
  virtual ~SSLIdentity() = default;
  // A fresh key pair and a certificate for common_name (8 random characters
  // when empty), or null.
  static SSLIdentity* Generate(const std::string& common_name);
  virtual SSLIdentity* GetReference() const = 0;
  virtual const SSLCertificate& certificate() const = 0;
};

}  // namespace talk_base
