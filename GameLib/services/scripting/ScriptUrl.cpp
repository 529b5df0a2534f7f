#include "GameLib/services/scripting/ScriptUrl.h"

#include <cctype>

namespace zorva {

bool parseScriptServer(const std::string& url, ScriptServer* server) {
  static const std::string kScheme = "https://";
  if (url.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c >= 0x7f || c == '\\') return false;  // no spaces, controls or backslashes

  size_t start = kScheme.size();
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.empty() || authority.find('@') != std::string::npos) return false;

  std::string host = authority;
  int port = 443;
  size_t colon = authority.find(':');
  if (colon != std::string::npos) {
    host = authority.substr(0, colon);
    std::string digits = authority.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return false;
  }
  if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.' ||
      host.front() == '-')
    return false;
  for (char& c : host) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '.') return false;
    c = static_cast<char>(std::tolower(u));
  }
  if (host.find("..") != std::string::npos) return false;
  server->host = host;
  server->port = port;
  return true;
}

}  // namespace zorva
