// What every libcurl transfer of the app shares, whichever client makes it:
// the library's one-time set-up, the limits each transfer runs under and the
// roots it trusts. Verification is never switched off; a test peer's root is
// added beside the system's store instead.
#pragma once

#include <curl/curl.h>

#include <string>

namespace plat {
namespace curl {

// Once per process and never torn down: tearing libcurl down while another
// thread transfers is unsafe.
void globalInit();

// One more root certificate file (PEM) trusted beside the system's store by
// every later transfer; empty removes it. False (and nothing changes) when
// the file cannot be read or holds no certificate.
bool setExtraTrustedCaFile(const std::string& pemPath);
// The system's roots followed by the extra file's; empty: the system store.
std::string trustBundle();

// The protocols allowed (for redirects too), peer and host-name checks,
// signals off and the trusted roots of trustBundle().
void setSafeOptions(CURL* handle, const char* protocols);

}  // namespace curl
}  // namespace plat
