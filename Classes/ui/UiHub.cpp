#include "Classes/ui/UiHub.h"

#include "platform/MainThread.h"

namespace {
UiHub* g_hub = nullptr;
}  // namespace

void UiHub::install(UiHub* hub) { g_hub = hub; }
UiHub* UiHub::installed(const char* caller) {
  TIVOKA_MAIN_THREAD_ONLY_FROM("UiHub::installed", caller);
  return g_hub;
}
