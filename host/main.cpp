// The headless host: stands where the device's engine would, runs the core's
// start-up and the game's first screens, and reports what it did.
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include <lua.hpp>

#include "Classes/app/AppController.h"
#include "Classes/app/StartScreens.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "host/HostJava.h"
#include "host/HostPlay.h"
#include "host/HostSession.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/ScriptEngine.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/AssetManifest.h"
#include "platform/engine/Director.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Rasteriser.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScreenQuery.h"

namespace {

// What the player would be looking at.
std::string runningScreenName() {
  plat::Node* screen = plat::screen::mainLayer();
  if (dynamic_cast<ShowSplash*>(screen)) return "splash";
  if (dynamic_cast<ModeScene*>(screen)) return "online/offline choice";
  if (dynamic_cast<LoginScene*>(screen)) return "sign-in";
  if (dynamic_cast<GuestLoginScene*>(screen)) return "guest profile";
  if (dynamic_cast<MainScene*>(screen)) return "lobby";
  if (dynamic_cast<GameScene*>(screen)) return "table";
  return screen ? "other" : "none";
}

// The game's session and screens go, then the hub: the session first, since
// its thread reaches the hub; the engine's screens and caches before the hub
// they reach.
void endGame(std::unique_ptr<AppController>& game) {
  TaskManager::destroyInstance();
  g_mainApp = nullptr;
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  plat::resetEngine();
  game.reset();
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything touches the writable folder: a run that only asks for
  // help, or names an option that does not exist, leaves it alone.
  const host::CommandLine commandLine = host::readCommandLine(argc, argv);
  if (commandLine.outcome == host::CommandLine::kHelp) {
    host::printUsage(stdout);
    return 0;
  }
  if (commandLine.outcome == host::CommandLine::kBad) {
    host::printUsage(stderr);
    return 2;
  }
  const bool play = !commandLine.play.empty();
  std::printf("tivoka headless host\n");
  // A folder the run could not write in stops it before anything is made
  // there, with its cause: not after a game whose record it would lose.
  const std::string home = plat::FileUtils::writablePathWithoutMaking();
  std::printf("  writable folder : %s\n", home.c_str());
  std::string folderWhy = host::folderProblem(home);
  if (folderWhy.empty() && play) folderWhy = host::folderProblem(home + "snapshots");
  if (!folderWhy.empty()) {
    std::printf("  FAILED          : %s\nFAILED\n", folderWhy.c_str());
    return 1;
  }
  if (play)
    std::printf("  time limit      : %lld s of %s time (--limit-seconds)\n",
                static_cast<long long>(host::limitMsOf(commandLine) / 1000),
                commandLine.play == "online" ? "wall" : "game");
  if (commandLine.checkOnly) {
    std::printf("  options         : checked; nothing run\n");
    return 0;
  }
  plat::SystemLog::setEchoToStderr(false);
  plat::FileUtils::getInstance()->getWritablePath();  // made here
  auto* store = plat::UserDefault::getInstance();

  // On a new folder the first write, the store's, tells whether the folder
  // can hold the game's state: a run that could not keep it stops here. A
  // store already there and unchanged is not written again.
  if (!store->flush()) {
    std::printf("  FAILED          : %s\nFAILED\n", host::writeFailureText().c_str());
    return 1;
  }
  std::printf("  settings store  : %s\n", store->filePath().c_str());

  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "HOST", "host started");
  std::printf("  daily log file  : %s\n", zorva::Log::getInstance()->getLogFileName().c_str());

  host::installJavaSide();
  // The analytics front is reached by the session and the device bridge from
  // here on; it reads its configuration files now.
  zorva::AnalyticsHandler::install();
  if (!play) {
    // The facts the session report starts from.
    auto* analytics = zorva::AnalyticsHandler::getInstance();
    std::printf("  analytics       : keys %s, events %s\n", analytics->keysReader()->fileName().c_str(),
                analytics->eventsReader()->fileName().c_str());
    auto* device = zorva::DeviceHelper::getInstance();
    std::printf("  device          : id %s, %s %s, network %s\n", device->getNormalizedDeviceId().c_str(),
                device->getDeviceOEM().c_str(), device->getDeviceOsVer().c_str(),
                device->IsNetworkAvailable() ? "up" : "down");
  }

  // The game itself: the engine reports that launching has finished, and
  // the frames run its first screens (the splash, then the online/offline
  // choice, or the lobby for a stored sign-in).
  plat::FileUtils::getInstance()->addSearchPath(plat::AssetManifest::resourcesFolder() + "scripts/");
  // One seed for the hub's shuffles and the bots' script, so a run repeats.
  uint32_t seed = commandLine.seed;
  if (!commandLine.play.empty()) {
    if (!commandLine.seedGiven) seed = static_cast<uint32_t>(std::time(nullptr)) % 1000000u;
    AppController::setShuffleSeed(seed);
    std::printf("  seed            : %u%s\n", seed, commandLine.seedGiven ? "" : " (from the clock)");
  }
  // Online nothing is stored: a new guest signs in through the screens
  // (HostPlay), as a player on a fresh install does.
  auto game = std::make_unique<AppController>();
  const bool launched = game->run();
  if (!commandLine.play.empty()) {
    lua_State* script = plat::ScriptEngine::getInstance()->getLuaState();
    const std::string seeding = "math.randomseed(" + std::to_string(seed) + ")";
    if (!script || luaL_dostring(script, seeding.c_str()) != 0) {
      std::printf("  seed            : the bots' script could not be seeded\n");
      return 1;
    }
    std::printf("  game            : %s, screen %s\n", launched ? "launched" : "NOT launched",
                runningScreenName().c_str());
    const int status = launched ? host::runPlay(commandLine, *game) : 1;
    endGame(game);
    std::printf(status == 0 ? "ok\n" : "FAILED\n");
    return status;
  }
  int frames = 0;
  plat::Scheduler::getInstance()->performFunctionInMainThread([&] { ++frames; });
  const int64_t loopMs = commandLine.snapshotPath.empty() ? 1000 : commandLine.snapshotAfterMs;
  plat::Director::getInstance()->advance(loopMs);
  std::printf("  main loop       : ran %lld ms of frames, main-thread queue ran %d closure(s)\n",
              static_cast<long long>(loopMs), frames);
  std::printf("  game            : %s, screen %s\n", launched ? "launched" : "NOT launched",
              runningScreenName().c_str());
  bool snapshotWritten = true;
  if (!commandLine.snapshotPath.empty()) {
    // Whatever runs then (black when no scene does yet), at the visible size.
    snapshotWritten = plat::writeRunningScenePng(commandLine.snapshotPath);
    std::printf("  snapshot        : %s %s\n", commandLine.snapshotPath.c_str(),
                snapshotWritten ? "written" : "NOT written");
  }
  // The session report below signs in on its own: the game goes first.
  endGame(game);
  if (const std::string why = host::writeFailureText(); !why.empty()) {
    std::printf("  FAILED          : %s\nFAILED\n", why.c_str());
    return 1;
  }
  if (!snapshotWritten) return 1;
  const int session = host::runSession(commandLine);
  std::printf(session == 0 ? "ok\n" : "FAILED\n");
  return session;
}
