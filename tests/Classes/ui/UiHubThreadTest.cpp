#include <gtest/gtest.h>

#include <thread>

#include "Classes/ui/UiHub.h"

namespace {

#ifndef NDEBUG
// The kit reaches the hub on the main thread only; another thread asking for
// it is stopped where it asks.
TEST(UiHubThreadDeathTest, AskingForTheHubOffTheMainThreadFailsNamingTheCaller) {
  EXPECT_DEATH(std::thread([] { UiHub::installed(); }).join(),
               "UiHub::installed is for the main thread only; called from operator\\(\\) on thread [0-9]+");
}
#endif

}  // namespace
