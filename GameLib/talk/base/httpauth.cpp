#include "GameLib/talk/base/httpauth.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <strings.h>

#include <vector>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/httpcommon.h"
#include "GameLib/talk/base/stringencode.h"

namespace talk_base {

namespace {

// The password as text, wiped when it goes out of scope.
class ScopedSecret {
 public:
  explicit ScopedSecret(const CryptString& password) : buffer_(password.GetLength() + 1) {
    password.CopyTo(buffer_.data(), true);
  }
  ~ScopedSecret() { OPENSSL_cleanse(buffer_.data(), buffer_.size()); }
  ScopedSecret(const ScopedSecret&) = delete;
  ScopedSecret& operator=(const ScopedSecret&) = delete;

  const char* c_str() const { return buffer_.data(); }
  size_t size() const { return buffer_.size() - 1; }

 private:
  std::vector<char> buffer_;
};

void Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(&text[0], text.size());
}

// 32 lower-case hex digits from the system's secure random source.
bool MakeClientNonce(std::string* cnonce) {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof(bytes)) != 1) return false;
  *cnonce = hex_encode(reinterpret_cast<const char*>(bytes), sizeof(bytes));
  return true;
}

}  // namespace

AuthOutcome HttpAuthenticate(const char* challenge, size_t length, const SocketAddress&,
                             const std::string& method, const std::string& uri, const std::string& username,
                             const CryptString& password, HttpAuthTransport transport,
                             HttpAuthContext*& context, std::string& response, std::string& auth_method) {
  HttpAttributeList args;
  HttpParseAttributes(challenge, length, args);
  if (!HttpHasNthAttribute(args, 0, &auth_method, nullptr)) return AUTH_IGNORE;

  if (context && context->auth_method != auth_method) return AUTH_IGNORE;

  if (strcasecmp(auth_method.c_str(), "basic") == 0) {
    if (transport != AUTH_TRANSPORT_TLS) return AUTH_IGNORE;
    if (context) return AUTH_CREDENTIALS;  // answered before: refused
    if (username.empty()) return AUTH_CREDENTIALS;
    ScopedSecret secret(password);
    std::string credentials = username + ":" + std::string(secret.c_str(), secret.size());
    std::string encoded;
    Base64::EncodeFromArray(credentials.data(), credentials.size(), &encoded);
    Wipe(credentials);
    context = new HttpAuthContext(auth_method);
    response = auth_method + " " + encoded;
    Wipe(encoded);
    return AUTH_RESPONSE;
  }

  if (strcasecmp(auth_method.c_str(), "digest") == 0) {
    if (context) return AUTH_CREDENTIALS;
    if (username.empty()) return AUTH_CREDENTIALS;
    std::string cnonce;
    if (!MakeClientNonce(&cnonce)) return AUTH_ERROR;
    const std::string nc = "00000001";

    std::string realm, nonce, opaque;
    HttpHasAttribute(args, "realm", &realm);
    HttpHasAttribute(args, "nonce", &nonce);
    bool has_qop = HttpHasAttribute(args, "qop", nullptr);
    bool has_opaque = HttpHasAttribute(args, "opaque", &opaque);

    ScopedSecret secret(password);
    std::string a1 = username + ":" + realm + ":" + std::string(secret.c_str(), secret.size());
    std::string ha1 = zorva::md5(a1);
    Wipe(a1);
    std::string ha2 = zorva::md5(method + ":" + uri);
    std::string digest = has_qop ? zorva::md5(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2)
                                 : zorva::md5(ha1 + ":" + nonce + ":" + ha2);
    Wipe(ha1);

    context = new HttpAuthContext(auth_method);
    std::string out = auth_method;
    out += " username=" + quote(username);
    out += ", realm=" + quote(realm);
    out += ", nonce=" + quote(nonce);
    out += ", uri=" + quote(uri);
    if (has_qop) {
      out += ", qop=auth";
      out += ", nc=" + nc;
      out += ", cnonce=" + quote(cnonce);
    }
    out += ", response=\"" + digest + "\"";
    if (has_opaque) out += ", opaque=" + quote(opaque);
    response = out;
    return AUTH_RESPONSE;
  }

  return AUTH_IGNORE;
}

}  // namespace talk_base
