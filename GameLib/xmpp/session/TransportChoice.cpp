/*
 * Maps a login refusal to a new transport choice, or to none, and reads the user setting that
 * permits plain.
 */
#include "GameLib/xmpp/session/TransportChoice.h"

#include "platform/UserDefault.h"

namespace buzz {

const char* const kUseTlsKey = "use_tls";
const char* const kAllowPlainFallbackKey = "allow_plain_fallback";

namespace {
constexpr int kErrorTlsNotSupported = 13;
constexpr int kErrorTlsRequired = 14;
}  // namespace

std::optional<bool> TransportAfterRefusal(int engineError, bool allowPlainFallback) {
  if (engineError == kErrorTlsRequired) return true;
  // Here false is a choice to store, unlike nullopt: 13 with plain allowed gives false, 13 without
  // it gives nullopt.
  if (engineError == kErrorTlsNotSupported && allowPlainFallback) return false;
  return std::nullopt;
}

bool AllowPlainFallback() {
  return plat::UserDefault::getInstance()->getBoolForKey(kAllowPlainFallbackKey, false);
}

}  // namespace buzz
