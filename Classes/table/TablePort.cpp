#include "Classes/table/TablePort.h"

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

std::shared_ptr<TablePort> TablePortRef::get() const { return handle().lock(); }

std::weak_ptr<TablePort> TablePortRef::handle() const {
  return handed_ ? port_ : TablePort::installedHandle("TablePortRef::handle");
}
