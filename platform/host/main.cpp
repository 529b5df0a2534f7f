// The headless host: stands where the device's engine would, runs the core's
// start-up and reports what it did.
#include <cstdio>
#include <string>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "platform/engine/Rasteriser.h"
#include "platform/host/HostJava.h"
#include "platform/host/HostSession.h"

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
  plat::SystemLog::setEchoToStderr(false);
  auto* files = plat::FileUtils::getInstance();
  auto* store = plat::UserDefault::getInstance();
  std::printf("tivoka headless host\n");
  std::printf("  writable folder : %s\n", files->getWritablePath().c_str());

  int launches = store->getIntegerForKey("host_launch_count", 0) + 1;
  store->setIntegerForKey("host_launch_count", launches);
  bool saved = store->flush();
  std::printf("  settings store  : %s (launch %d, %s)\n", store->filePath().c_str(), launches,
              saved ? "saved" : "NOT saved");

  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, "HOST", "host started, launch %d",
                                      launches);
  std::printf("  daily log file  : %s\n", zorva::Log::getInstance()->getLogFileName().c_str());

  std::string guestToken = "guest-device-token";
  std::printf("  md5(\"%s\") = %s\n", guestToken.c_str(), zorva::md5(guestToken).c_str());

  host::installJavaSide();
  // The analytics front is reached by the session and the device bridge from
  // here on; it reads its configuration files now.
  zorva::AnalyticsHandler::install();
  auto* analytics = zorva::AnalyticsHandler::getInstance();
  std::printf("  analytics       : keys %s, events %s\n", analytics->keysReader()->fileName().c_str(),
              analytics->eventsReader()->fileName().c_str());
  auto* device = zorva::DeviceHelper::getInstance();
  std::printf("  device          : id %s, %s %s, network %s\n",
              device->getNormalizedDeviceId().c_str(), device->getDeviceOEM().c_str(),
              device->getDeviceOsVer().c_str(), device->IsNetworkAvailable() ? "up" : "down");
  std::printf("  chips 1234567   : %s\n",
              GameHelper::getInstance()->getChipsInFormat(1234567, false).c_str());

  int frames = 0;
  plat::Scheduler::getInstance()->performFunctionInMainThread([&] { ++frames; });
  const int64_t loopMs = commandLine.snapshotPath.empty() ? 1000 : commandLine.snapshotAfterMs;
  plat::Director::getInstance()->advance(loopMs);
  std::printf("  main loop       : ran %lld ms of frames, main-thread queue ran %d closure(s)\n",
              static_cast<long long>(loopMs), frames);
  if (!commandLine.snapshotPath.empty()) {
    // Whatever runs then (black when no scene does yet), at the visible size.
    const bool written = plat::writeRunningScenePng(commandLine.snapshotPath);
    std::printf("  snapshot        : %s %s\n", commandLine.snapshotPath.c_str(), written ? "written" : "NOT written");
    if (!written) return 1;
  }
  const int session = host::runSession(commandLine);
  std::printf(session == 0 ? "ok\n" : "FAILED\n");
  return session;
}
