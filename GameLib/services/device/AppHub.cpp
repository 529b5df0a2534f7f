#include "GameLib/services/device/AppHub.h"

#include <optional>

#include "platform/MainThread.h"

namespace zorva {
namespace {
AppHub* g_hub = nullptr;
std::optional<std::string>& pendingReferralCode() {
  static std::optional<std::string> code;
  return code;
}
}  // namespace

void setAppHub(AppHub* hub) {
  g_hub = hub;
  auto& pending = pendingReferralCode();
  if (g_hub && pending) {
    std::string code = std::move(*pending);
    pending.reset();
    g_hub->saveDeepLinkReferralCodeString(code);
  }
}

AppHub* appHub(const char* caller) {
  TIVOKA_MAIN_THREAD_ONLY_FROM("zorva::appHub", caller);
  return g_hub;
}

void saveReferralCodeWhenHubExists(const std::string& code) {
  if (g_hub)
    g_hub->saveDeepLinkReferralCodeString(code);
  else
    pendingReferralCode() = code;
}

}  // namespace zorva
