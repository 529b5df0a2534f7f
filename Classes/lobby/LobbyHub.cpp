#include "Classes/lobby/LobbyHub.h"

void LobbyHub::install(std::weak_ptr<LobbyHub> hub) { PortSlot<LobbyHub>::install(std::move(hub)); }

std::shared_ptr<LobbyHub> LobbyHub::installed(const char* caller) {
  return PortSlot<LobbyHub>::installedHandle("LobbyHub::installed", caller).lock();
}
