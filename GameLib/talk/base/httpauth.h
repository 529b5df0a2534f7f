// Answers one HTTP authentication challenge (Basic, or Digest with MD5 and
// qop "auth"). Basic sends the password in the clear, so it is answered only
// on a connection that runs TLS; elsewhere it is passed over like an
// unsupported scheme.
#pragma once

#include <cstddef>
#include <string>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/socketaddress.h"

namespace talk_base {

class HttpAuthContext {
 public:
  explicit HttpAuthContext(const std::string& method) : auth_method(method) {}
  virtual ~HttpAuthContext() = default;

  // The scheme word as the peer spelled it.
  std::string auth_method;
};

enum HttpAuthResult { AUTH_RESPONSE, AUTH_IGNORE, AUTH_CREDENTIALS, AUTH_ERROR };
typedef HttpAuthResult AuthOutcome;

enum HttpAuthTransport { AUTH_TRANSPORT_PLAIN, AUTH_TRANSPORT_TLS };

// context is created on the first answer; the caller owns it.
AuthOutcome HttpAuthenticate(const char* challenge, size_t length, const SocketAddress& server,
                             const std::string& method, const std::string& uri, const std::string& username,
                             const CryptString& password, HttpAuthTransport transport,
                             HttpAuthContext*& context, std::string& response, std::string& auth_method);

}  // namespace talk_base
