/*
 * Puts the hub's weak handle into the slot of the whole set and of each port.
 */
#include "Classes/lobby/LobbyHub.h"

namespace {

template <class Port>
void installPort(const std::weak_ptr<LobbyHub>& hub) {
  PortSlot<Port>::install(std::weak_ptr<Port>(hub));
}

}  // namespace

void LobbyHub::install(std::weak_ptr<LobbyHub> hub) {
  PortSlot<LobbyHub>::install(hub);
  // The handles are weak, so the slots do not keep the hub alive; a port added to LobbyHub needs
  // its own line.
  installPort<LobbyScenePort>(hub);
  installPort<ChatPort>(hub);
  installPort<InboxPort>(hub);
  installPort<ShopPort>(hub);
  installPort<FriendsPort>(hub);
  installPort<SettingsPort>(hub);
  installPort<InvitationsPort>(hub);
}

std::shared_ptr<LobbyHub> LobbyHub::installed(const char* caller) {
  return PortSlot<LobbyHub>::installedHandle("LobbyHub::installed", caller).lock();
}
