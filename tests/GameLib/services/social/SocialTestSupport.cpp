/*
 * Brings the process-wide singletons the social tests touch to a known state before a test and
 * takes them down after it. In between, a test runs queued work itself, through pumpUntil() when
 * the answer needs real time or runQueued() when it is already queued.
 */
#include "tests/GameLib/services/social/SocialTestSupport.h"

#include <chrono>
#include <thread>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "platform/Scheduler.h"
#include "platform/network/HttpClient.h"
#include "platform/plugin/PluginBridge.h"

namespace socialtest {

SocialTest::SocialTest() {
  plat::plugin::PluginManager::getInstance()->reset();
  plat::SystemLog::setEchoToStderr(false);
  // Every level, so that a secret in any line would show.
  zorva::Log::getInstance()->setLogMask(0xff);
}

SocialTest::~SocialTest() {
  FacebookHandler::destroyInstance();
  ShareViaHandler::destruct();
  plat::network::HttpClient::destroyInstance();
  // Drained after the handlers and the HTTP client are gone, so that work left in the queue does
  // not run in the next test.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  plat::plugin::PluginManager::getInstance()->reset();
  zorva::Log::getInstance()->setLogMask(1);
  plat::SystemLog::setEchoToStderr(true);
}

bool SocialTest::pumpUntil(const std::function<bool()>& condition, int limitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Sleeps when a pass ran nothing; while there is work it goes straight on.
    if (plat::Scheduler::getInstance()->runFunctionsToBePerformed() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void SocialTest::runQueued() {
  // Passes repeat until one runs nothing, so work queued by other work runs too.
  while (plat::Scheduler::getInstance()->runFunctionsToBePerformed() > 0) {
  }
}

std::vector<std::string> SocialTest::logLines(const std::string& tag) const {
  std::vector<std::string> out;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.tag == tag) {
      std::string text = line.text;
      // Takes off one line end at most.
      if (!text.empty() && text.back() == '\n') text.pop_back();
      out.push_back(text);
    }
  return out;
}

}  // namespace socialtest
