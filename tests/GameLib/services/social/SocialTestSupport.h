// The social tests' bench: a fresh home, a bridge that knows only the fakes
// the test registers, and a main thread pumped by hand.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

namespace socialtest {

class SocialTest : public ::testing::Test {
 protected:
  SocialTest();
  ~SocialTest() override;

  // Runs the main thread's queue until the condition holds (or a limit of
  // real time passes: Graph requests cross real sockets).
  bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000);
  // Runs what the main thread has queued, as one frame does.
  void runQueued();
  // The texts of the log lines under `tag`, in order, without line ends.
  std::vector<std::string> logLines(const std::string& tag) const;

  testsupport::TestHome home;
  plat::RecordingSystemLog log;
};

}  // namespace socialtest
