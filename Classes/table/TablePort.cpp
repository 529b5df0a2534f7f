/*
 * Puts the table's two ports into their separate start-up slots, and answers a screen's questions
 * by locking its weak hold afresh on every call.
 */
#include "Classes/table/TablePort.h"

#include "Classes/lobby/LobbyHub.h"
#include "platform/Check.h"

void TablePort::install(std::weak_ptr<TablePort> port) { PortSlot<TablePort>::install(std::move(port)); }

void TableLooks::install(std::weak_ptr<TableLooks> looks) { PortSlot<TableLooks>::install(std::move(looks)); }

bool TablePortRef::isMyPlayer(const std::string& playerId) const {
  std::shared_ptr<TablePort> hub = get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  return hub->isMyPlayer(playerId);
}

std::weak_ptr<LobbyHub> TablePortRef::lobbyPorts() const {
  std::shared_ptr<TableLooks> hub = looks();
  return hub ? hub->lobbyPorts() : std::weak_ptr<LobbyHub>();
}

// Two hops, looks port to lobby hub to kit; if either is gone the handle is empty.
std::weak_ptr<UiHub> TablePortRef::kitHandle() const {
  std::shared_ptr<LobbyHub> lobby = lobbyPorts().lock();
  return lobby ? lobby->kitHandle() : std::weak_ptr<UiHub>();
}
