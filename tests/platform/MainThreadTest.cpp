/*
 * Checks that the process's first thread counts as the main thread and that checkMainThread ends
 * the process elsewhere, naming the member, the caller and both threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/MainThread.h"

namespace {

TEST(MainThreadTest, OnlyTheProcessFirstThreadIsTheMainThread) {
  EXPECT_TRUE(plat::onMainThread());
  bool other = true;
  // join() comes before other is read, so the thread has finished writing it.
  std::thread([&] { other = plat::onMainThread(); }).join();
  EXPECT_FALSE(other);
  plat::checkMainThread("MainThreadTest::here");  // passes on the main thread
}

TEST(MainThreadDeathTest, AMainThreadMemberCalledElsewhereNamesItselfAndTheThread) {
  EXPECT_DEATH(std::thread([] { plat::checkMainThread("Table::deal", "onPush"); }).join(),
               "Table::deal is for the main thread only; called from onPush on thread [0-9]+ \\(.*\\), "
               "the main thread is [0-9]+");
}

}  // namespace
