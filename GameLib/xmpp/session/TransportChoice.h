// Which transport the stored setting should name after a refused login. The
// server may ask for TLS (refusal 14) and gets it; it can never talk the
// client down to the plain transport (refusal 13) unless the user's setting
// allows plain, which is off unless set. Otherwise the stored choice stays and
// the user sees the login error.
#pragma once

#include <optional>

namespace buzz {

// User-default keys.
extern const char* const kUseTlsKey;             // "use_tls"
extern const char* const kAllowPlainFallbackKey;  // "allow_plain_fallback", default false

// The new value for "use_tls", or nothing when it stays as it is.
std::optional<bool> TransportAfterRefusal(int engineError, bool allowPlainFallback);

// Reads the allow-plain setting from the user-default store.
bool AllowPlainFallback();

}  // namespace buzz
