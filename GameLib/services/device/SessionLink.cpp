#include "GameLib/services/device/SessionLink.h"

#include <mutex>

namespace zorva {
namespace {
// Recursive: the session may ask whether it is installed from inside a call.
std::recursive_mutex& sessionMutex() {
  static std::recursive_mutex m;
  return m;
}
SessionControl* g_session = nullptr;
}  // namespace

void setSessionControl(SessionControl* session) {
  std::lock_guard<std::recursive_mutex> lock(sessionMutex());
  g_session = session;
}

bool isSessionInitialised() {
  std::lock_guard<std::recursive_mutex> lock(sessionMutex());
  return g_session != nullptr;
}

bool withSession(const std::function<void(SessionControl&)>& fn) {
  std::lock_guard<std::recursive_mutex> lock(sessionMutex());
  if (!g_session) return false;
  fn(*g_session);
  return true;
}

}  // namespace zorva
