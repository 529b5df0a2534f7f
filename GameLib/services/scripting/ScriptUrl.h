// Strict reading of a script address: only https, with a plain host name or
// IPv4 address, no user info and no escapes in the host, as read by the
// parser the transfer itself uses (WebUrl).
#pragma once

#include <string>

namespace zorva {

struct ScriptServer {
  std::string host;  // lower case
  int port = 443;
};

// False for anything that is not such an address.
bool parseScriptServer(const std::string& url, ScriptServer* server);

}  // namespace zorva
