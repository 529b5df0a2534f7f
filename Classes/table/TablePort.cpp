#include "Classes/table/TablePort.h"

#include "platform/Check.h"

void TablePort::install(std::weak_ptr<TablePort> port) { PortSlot<TablePort>::install(std::move(port)); }

void TableLooks::install(std::weak_ptr<TableLooks> looks) { PortSlot<TableLooks>::install(std::move(looks)); }

bool TablePortRef::isMyPlayer(const std::string& playerId) const {
  std::shared_ptr<TablePort> hub = get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  return hub->isMyPlayer(playerId);
}
