#include <gtest/gtest.h>

#include <thread>

#include "Classes/app/Wallet.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

#ifndef NDEBUG
using HubThreadDeathTest = apptest::HubFixture;

// The hub and its services run on the main thread; a call from another one
// is stopped in the member called, which the message names.
TEST_F(HubThreadDeathTest, AHubMemberCalledOffTheMainThreadFailsNamingIt) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(std::thread([this] { hub->getMoneyInFormat(1000, false); }).join(),
               "AppController::getMoneyInFormat.* is for the main thread only");
}

TEST(ServiceThreadDeathTest, AServiceMemberCalledOffTheMainThreadFailsNamingIt) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  Wallet wallet;
  EXPECT_DEATH(std::thread([&wallet] { wallet.reset(); }).join(), "Wallet::reset.* is for the main thread only");
}
#endif

}  // namespace
