#include "GameLib/services/device/AppHub.h"

#include <optional>

namespace zorva {
namespace {
std::optional<std::string>& pendingReferralCode() {
  static std::optional<std::string> code;
  return code;
}
}  // namespace

void setAppHub(AppHub* hub) {
  PortSlot<AppHub>::install(hub ? hub->appHubHandle() : std::weak_ptr<AppHub>());
  auto& pending = pendingReferralCode();
  if (hub && pending) {
    std::string code = std::move(*pending);
    pending.reset();
    hub->saveDeepLinkReferralCodeString(code);
  }
}

std::shared_ptr<AppHub> appHub(const char* caller) { return PortSlot<AppHub>::installed("zorva::appHub", caller); }

void saveReferralCodeWhenHubExists(const std::string& code) {
  if (std::shared_ptr<AppHub> hub = appHub())
    hub->saveDeepLinkReferralCodeString(code);
  else
    pendingReferralCode() = code;
}

}  // namespace zorva
