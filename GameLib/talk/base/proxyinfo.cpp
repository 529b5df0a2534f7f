#include "GameLib/talk/base/proxyinfo.h"

namespace talk_base {

const char* ProxyToString(ProxyType proxy) {
  static const char* const kNames[] = {"none", "https", "socks5", "unknown"};
  return kNames[proxy];
}

}  // namespace talk_base
