#include "Classes/table/TablePort.h"

#include "Classes/ui/PortSlot.h"
#include "platform/Check.h"
#include "platform/MainThread.h"

namespace {
std::weak_ptr<TablePort>& installedPort() {
  static std::weak_ptr<TablePort> port;
  return port;
}
}  // namespace

void TablePort::install(std::weak_ptr<TablePort> port) { installedPort() = std::move(port); }

std::shared_ptr<TablePort> TablePort::installed(const char* caller) { return installedHandle(caller).lock(); }

std::weak_ptr<TablePort> TablePort::installedHandle(const char* caller) {
  TIVOKA_MAIN_THREAD_ONLY_FROM("TablePort::installed", caller);
  return installedPort();
}

void TableLooks::install(std::weak_ptr<TableLooks> looks) { PortSlot<TableLooks>::install(std::move(looks)); }

std::weak_ptr<TableLooks> TableLooks::installedHandle(const char* caller) {
  return PortSlot<TableLooks>::installedHandle("TableLooks::installed", caller);
}

std::shared_ptr<TablePort> TablePortRef::get() const { return handle().lock(); }

std::shared_ptr<TableLooks> TablePortRef::looks() const {
  return handed_ ? looks_.lock() : TableLooks::installedHandle("TablePortRef::looks").lock();
}

std::weak_ptr<TablePort> TablePortRef::handle() const {
  return handed_ ? port_ : TablePort::installedHandle("TablePortRef::handle");
}

bool TablePortRef::isMyPlayer(const std::string& playerId) const {
  std::shared_ptr<TablePort> hub = get();
  TIVOKA_CHECK_OR_RETURN(hub, false);
  return hub->isMyPlayer(playerId);
}
