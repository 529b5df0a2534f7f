/*
 * Keeps the start screens' port in a slot that hands it out through a weak handle.
 */
#include "Classes/app/StartPort.h"

void StartPort::install(std::weak_ptr<StartPort> port) { PortSlot<StartPort>::install(std::move(port)); }

std::shared_ptr<StartPort> StartPort::installed(const char* caller) {
  return PortSlot<StartPort>::installedHandle("StartPort::installed", caller).lock();
}
