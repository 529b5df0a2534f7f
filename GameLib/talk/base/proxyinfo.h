// Proxy settings handed to the HTTP client and request.
#pragma once

#include <string>

#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/socketaddress.h"

namespace talk_base {

enum ProxyType { PROXY_NONE, PROXY_HTTPS, PROXY_SOCKS5, PROXY_UNKNOWN };

const char* ProxyToString(ProxyType proxy);

// Whether a is preferred over b: socks5, then https, then unknown, then none.
bool Better(ProxyType a, ProxyType b);

struct ProxyInfo {
  ProxyType type = PROXY_NONE;
  SocketAddress address;
  std::string autoconfig_url;
  bool autodetect = false;
  std::string bypass_list;
  std::string username;
  CryptString password;
};

}  // namespace talk_base
