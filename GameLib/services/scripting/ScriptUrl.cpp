#include "GameLib/services/scripting/ScriptUrl.h"

#include <cctype>

#include "GameLib/services/web/WebUrl.h"

namespace zorva {

bool parseScriptServer(const std::string& url, ScriptServer* server) {
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f || c == '\\') return false;  // no spaces, controls or backslashes
  // The transfer reads the address with this same parser.
  WebUrl parsed;
  if (!parsed.parse(url) || parsed.scheme() != "https" || parsed.hasUserInfo()) return false;

  // A plain host name or IPv4 address: no IPv6 literal, no escapes.
  const std::string& host = parsed.host();
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
      host.front() == '-' || host.find("..") != std::string::npos)
    return false;
  for (char c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
  server->host = host;
  server->port = parsed.port();
  return true;
}

}  // namespace zorva
