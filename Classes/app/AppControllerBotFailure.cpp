// The offline bots' script failed: the table screen shows the box that ends
// the app, and the save is not kept (the crash flag).
#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/table/BotFailureBox.h"
#include "Classes/table/GameScene.h"
#include "platform/MainThread.h"

void AppController::onBotBrainFailed() {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* table = screens::shown<GameScene>();
  if (!table) return;
  botfailure::show(table, [] {
    if (AppController* hub = AppController::getInstance()) hub->onBackbuttonForGameExit();
  });
  setFlagForOfflineCrash(true);
}
