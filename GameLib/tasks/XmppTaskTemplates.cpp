#include "GameLib/tasks/XmppTaskTemplates.h"

#include <atomic>

namespace buzz {

namespace {
std::atomic<RequestWatchdog*> g_watchdog{nullptr};
}

void RequestWatchdog::Install(RequestWatchdog* watchdog) { g_watchdog = watchdog; }
RequestWatchdog* RequestWatchdog::Installed() { return g_watchdog; }

}  // namespace buzz
