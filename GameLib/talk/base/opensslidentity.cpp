/*
 * Builds RSA key pairs and self-signed certificates, reads and writes certificates as PEM text,
 * and joins a key and its certificate into an identity that can be installed in an SSL_CTX. The
 * key comes first, because the certificate carries its public half and is signed with its private
 * half. A wrapper frees one OpenSSL reference when it is destroyed, and GetReference raises the
 * library's count and returns a second wrapper over the same object. Failures come back as null,
 * false or empty text; after a failed generating or configuring step the thread's OpenSSL error
 * queue is emptied, so old entries aren't mistaken for later errors.
 */
#include "GameLib/talk/base/opensslidentity.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstring>

namespace talk_base {

namespace {

// The step's name is only for reading the code; nothing is written.
void DropErrors(const char*) { ERR_clear_error(); }

// The table holds 64 characters, so the low six bits of a random byte pick one without bias: byte
// 65 gives 65 & 63 = 1, which is 'B'. If no random bytes can be had, a fixed name is used, since
// the common name needn't be unique.
std::string RandomName() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  unsigned char bytes[8];
  if (RAND_bytes(bytes, sizeof(bytes)) != 1) return "identity";
  std::string name;
  for (unsigned char b : bytes) name += kChars[b & 63];
  return name;
}

}  // namespace

// --- Key pair -----------------------------------------------------------------

OpenSSLKeyPair::~OpenSSLKeyPair() { EVP_PKEY_free(pkey_); }

OpenSSLKeyPair* OpenSSLKeyPair::Generate() {
  EVP_PKEY* pkey = nullptr;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr);
  BIGNUM* exponent = BN_new();
  // The chain stops at the first failure, so pkey is still null unless the last call has produced
  // a key.
  bool ok = ctx && exponent && BN_set_word(exponent, RSA_F4) && EVP_PKEY_keygen_init(ctx) > 0 &&
            EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, kKeyBits) > 0 &&
            EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, exponent) > 0 && EVP_PKEY_keygen(ctx, &pkey) > 0;
  // OpenSSL copies the exponent in the set1 call, so this one is freed on success as well. Both
  // frees accept null, which covers a failed allocation.
  BN_free(exponent);
  EVP_PKEY_CTX_free(ctx);
  if (!ok) {
    EVP_PKEY_free(pkey);
    DropErrors("Generating key pair");
    return nullptr;
  }
  return new OpenSSLKeyPair(pkey);
}

void OpenSSLKeyPair::AddReference() const { EVP_PKEY_up_ref(pkey_); }

// The count must go up before the second wrapper exists: it goes from 1 to 2, and the two
// destructors bring it back to 0.
OpenSSLKeyPair* OpenSSLKeyPair::GetReference() const {
  AddReference();
  return new OpenSSLKeyPair(pkey_);
}

// --- Certificate --------------------------------------------------------------

OpenSSLCertificate::~OpenSSLCertificate() { X509_free(x509_); }

OpenSSLCertificate* OpenSSLCertificate::Generate(OpenSSLKeyPair* key_pair, const std::string& common_name) {
  if (!key_pair) return nullptr;
  std::string name_text = common_name.empty() ? RandomName() : common_name;
  X509* x509 = X509_new();
  X509_NAME* name = X509_NAME_new();
  BIGNUM* serial = BN_new();
  // Subject and issuer get the same name, which makes the certificate self-signed. The serial has
  // its top bit set, so it is a full 64-bit number and can't be zero. Signing comes last because
  // the signature covers the fields set before it.
  bool ok = x509 && name && serial && X509_set_pubkey(x509, key_pair->pkey()) &&
            BN_rand(serial, 64, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) &&
            BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(x509)) && X509_set_version(x509, 0) &&
            X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(name_text.c_str()), -1, -1,
                                       0) &&
            X509_set_subject_name(x509, name) && X509_set_issuer_name(x509, name) &&
            X509_gmtime_adj(X509_getm_notBefore(x509), 0) &&
            X509_gmtime_adj(X509_getm_notAfter(x509), kCertificateValiditySeconds) &&
            X509_sign(x509, key_pair->pkey(), EVP_sha256()) > 0;
  // The certificate holds copies of the name and the serial, so both are freed on either path.
  BN_free(serial);
  X509_NAME_free(name);
  if (!ok) {
    X509_free(x509);
    DropErrors("Generating certificate");
    return nullptr;
  }
  return new OpenSSLCertificate(x509);
}

// Reads the first certificate in the text. pem_length, when given, receives the number of bytes
// consumed, so a caller can go on behind it: 1200 bytes with 200 still pending gives 1000.
OpenSSLCertificate* OpenSSLCertificate::FromPEMString(const std::string& pem, int* pem_length) {
  // The text ends at its first NUL, as a C string would.
  size_t length = strnlen(pem.c_str(), pem.size());
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(length));
  if (!bio) {
    if (pem_length) *pem_length = 0;
    return nullptr;
  }
  // An exhausted buffer then reads as end of file and not as "try again later".
  BIO_set_mem_eof_return(bio, 0);
  // With no callback, a non-null last argument is taken as the passphrase, so OpenSSL doesn't
  // prompt on the terminal.
  X509* x509 = PEM_read_bio_X509(bio, nullptr, nullptr, const_cast<char*>(""));
  if (pem_length) *pem_length = static_cast<int>(length) - static_cast<int>(BIO_pending(bio));
  BIO_free(bio);
  ERR_clear_error();
  return x509 ? new OpenSSLCertificate(x509) : nullptr;
}

void OpenSSLCertificate::AddReference() const { X509_up_ref(x509_); }

OpenSSLCertificate* OpenSSLCertificate::GetReference() const {
  AddReference();
  return new OpenSSLCertificate(x509_);
}

// The data pointer refers to the BIO's own buffer, so the text is copied out before the BIO is
// freed.
std::string OpenSSLCertificate::ToPEMString() const {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return std::string();
  std::string result;
  if (PEM_write_bio_X509(bio, x509_)) {
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    if (data && size > 0) result.assign(data, static_cast<size_t>(size));
  }
  BIO_free(bio);
  return result;
}

SSLCertificate* SSLCertificate::FromPEMString(const std::string& pem, int* pem_length) {
  return OpenSSLCertificate::FromPEMString(pem, pem_length);
}

// --- Identity -------------------------------------------------------------------

OpenSSLIdentity::~OpenSSLIdentity() {
  delete certificate_;
  delete key_pair_;
}

OpenSSLIdentity* OpenSSLIdentity::Generate(const std::string& common_name) {
  OpenSSLKeyPair* key_pair = OpenSSLKeyPair::Generate();
  if (!key_pair) return nullptr;
  OpenSSLCertificate* certificate = OpenSSLCertificate::Generate(key_pair, common_name);
  if (!certificate) {
    // Generating the certificate doesn't take over the key wrapper, so it is still owned here.
    delete key_pair;
    return nullptr;
  }
  return new OpenSSLIdentity(key_pair, certificate);
}

OpenSSLIdentity* OpenSSLIdentity::GetReference() const {
  return new OpenSSLIdentity(key_pair_->GetReference(), certificate_->GetReference());
}

// OpenSSL checks a private key against the certificate already loaded, so this order makes a
// mismatched pair fail here and not in a handshake.
bool OpenSSLIdentity::ConfigureIdentity(SSL_CTX* ctx) {
  if (SSL_CTX_use_certificate(ctx, certificate_->x509()) == 1 &&
      SSL_CTX_use_PrivateKey(ctx, key_pair_->pkey()) == 1)
    return true;
  DropErrors("Configuring key and certificate");
  return false;
}

SSLIdentity* SSLIdentity::Generate(const std::string& common_name) {
  return OpenSSLIdentity::Generate(common_name);
}

}  // namespace talk_base
