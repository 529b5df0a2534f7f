#include "GameLib/talk/base/proxyinfo.h"

namespace talk_base {

const char* ProxyToString(ProxyType proxy) {
  switch (proxy) {
    case PROXY_NONE:
      return "none";
    case PROXY_HTTPS:
      return "https";
    case PROXY_SOCKS5:
      return "socks5";
    case PROXY_UNKNOWN:
    default:
      return "unknown";
  }
}

namespace {
int Rank(ProxyType type) {
  switch (type) {
    case PROXY_SOCKS5:
      return 3;
    case PROXY_HTTPS:
      return 2;
    case PROXY_UNKNOWN:
      return 1;
    case PROXY_NONE:
    default:
      return 0;
  }
}
}  // namespace

bool Better(ProxyType a, ProxyType b) { return Rank(a) > Rank(b); }

}  // namespace talk_base
