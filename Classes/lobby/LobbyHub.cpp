#include "Classes/lobby/LobbyHub.h"

#include "platform/MainThread.h"

namespace {
LobbyHub* g_hub = nullptr;
}  // namespace

void LobbyHub::install(LobbyHub* hub) { g_hub = hub; }

LobbyHub* LobbyHub::installed(const char* caller) {
  TIVOKA_MAIN_THREAD_ONLY_FROM("LobbyHub::installed", caller);
  return g_hub;
}
