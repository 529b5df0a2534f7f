#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/SystemLog.h"
#include "tests/support/TestHome.h"

namespace {

// The folder every test of this binary writes in when it makes no TestHome
// of its own, and the process that made it.
std::string g_binaryHome;
pid_t g_owner = 0;

// At exit, after the singletons that may still write; a forked death test
// child that exits leaves it to its parent.
void removeBinaryHome() {
  if (::getpid() == g_owner) testsupport::removeTree(g_binaryHome);
}

bool isDeathTestChild(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // No test writes into the user's writable folder (~/.local/share/tivoka,
  // or one TIVOKA_HOME names): a test that reaches it without a TestHome
  // writes in this binary's own temporary folder. A death test's child,
  // forked or started again, inherits that folder with the environment.
  if (!isDeathTestChild(argc, argv)) {
    g_binaryHome = testsupport::makeTemporaryFolder("tivoka-tests");
    g_owner = ::getpid();
    ::setenv("TIVOKA_HOME", g_binaryHome.c_str(), 1);
    std::atexit(removeBinaryHome);
  } else if (const char* parents = std::getenv("TIVOKA_HOME"); parents && *parents) {
    // A child started again runs its test's fixture too, and dies before
    // that removes what it made: its temporary folders go inside the
    // parent's folder, which the parent removes.
    ::setenv("TMPDIR", parents, 1);
  }
  // System-log echo drowns test output; TIVOKA_VERBOSE brings it back.
  plat::SystemLog::setEchoToStderr(std::getenv("TIVOKA_VERBOSE") != nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
