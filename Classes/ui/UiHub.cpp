/*
 * Passes the hub's weak handle to PortSlot, or an empty one for null.
 */
#include "Classes/ui/UiHub.h"

void UiHub::install(UiHub* hub) { PortSlot<UiHub>::install(hub ? hub->uiHubHandle() : std::weak_ptr<UiHub>()); }

std::shared_ptr<UiHub> UiHub::installed(const char* caller) {
  return PortSlot<UiHub>::installed("UiHub::installed", caller);
}
