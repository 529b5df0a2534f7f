#include "Classes/ui/UiHub.h"

namespace {
UiHub* g_hub = nullptr;
}  // namespace

void UiHub::install(UiHub* hub) { g_hub = hub; }
UiHub* UiHub::installed() { return g_hub; }
