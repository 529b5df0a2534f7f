#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/SystemLog.h"

int main(int argc, char** argv) {
  // System-log echo drowns test output; TIVOKA_VERBOSE brings it back.
  plat::SystemLog::setEchoToStderr(std::getenv("TIVOKA_VERBOSE") != nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
