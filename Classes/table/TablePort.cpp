#include "Classes/table/TablePort.h"

#include "platform/Check.h"
#include "platform/PortHold.h"

void TablePort::install(std::weak_ptr<TablePort> port) { PortSlot<TablePort>::install(std::move(port)); }

std::shared_ptr<TablePort> TablePort::installed(const char* caller) { return installedHandle(caller).lock(); }

std::weak_ptr<TablePort> TablePort::installedHandle(const char* caller) {
  return PortSlot<TablePort>::installedHandle("TablePort::installed", caller);
}

std::shared_ptr<TablePort> TablePortRef::get() const { return handle().lock(); }

std::weak_ptr<TablePort> TablePortRef::handle() const {
  return handed_ ? port_ : TablePort::installedHandle("TablePortRef::handle");
}

bool TablePortRef::isMyPlayer(const std::string& playerId) const {
  std::shared_ptr<TablePort> hub = get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  return hub->isMyPlayer(playerId);
}
