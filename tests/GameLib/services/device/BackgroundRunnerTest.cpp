/*
 * Checks how closures posted with postToMainThread are run when the activity's HandlerCallback
 * entry or BackgroundRunner::FlushAllEvents drains the scheduler queue. The closures append to
 * local lists or counters, so the tests see which ones ran and in what order, and the scheduler's
 * pending count shows what is left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/device/BackgroundRunner.h"
#include "GameLib/services/device/MainThread.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/device/DeviceFakes.h"
#include "tests/support/TestHome.h"

using zorva::BackgroundRunner;

namespace {

void handlerCallback() { Java_org_appshell_cpp_AppActivity_HandlerCallback(nullptr, nullptr); }

TEST(BackgroundRunnerTest, CallbackWithNothingQueuedRunsNothing) {
  testsupport::TestHome home;
  handlerCallback();
  EXPECT_EQ(plat::Scheduler::getInstance()->pendingFunctionCount(), 0u);
}

TEST(BackgroundRunnerTest, RunsQueuedClosuresInOrderAndDefersOnesQueuedMeanwhile) {
  testsupport::TestHome home;
  std::vector<std::string> ran;
  // Joining the worker before the drain fixes the queue order and keeps two threads from touching
  // `ran` at once.
  std::thread worker([&ran] {
    zorva::postToMainThread([&ran] { ran.push_back("first"); });
    zorva::postToMainThread([&ran] {
      ran.push_back("second");
      zorva::postToMainThread([&ran] { ran.push_back("queued by second"); });
    });
    zorva::postToMainThread([&ran] { ran.push_back("third"); });
  });
  worker.join();

  devicetest::onJavaThread([](JNIEnv* env) {
    Java_org_appshell_cpp_AppActivity_HandlerCallback(env, nullptr);
  });
  // One drain runs what was queued when it began. The closure posted by "second" waits for the
  // next drain, so a closure that posts itself again can't keep one drain going forever.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third"}));

  handlerCallback();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "queued by second"}));
}

TEST(BackgroundRunnerTest, AThrowingClosureDoesNotDropTheOnesBehindIt) {
  testsupport::TestHome home;
  std::vector<int> ran;
  zorva::postToMainThread([&ran] { ran.push_back(1); });
  zorva::postToMainThread([] { throw std::runtime_error("boom"); });
  // An int isn't a std::exception, so a handler for that type alone would let this one escape and
  // 4 would never run.
  zorva::postToMainThread([] { throw 42; });
  zorva::postToMainThread([&ran] { ran.push_back(4); });
  BackgroundRunner::FlushAllEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 4}));
  EXPECT_EQ(plat::Scheduler::getInstance()->pendingFunctionCount(), 0u);
}

TEST(BackgroundRunnerTest, StartAndStopLeaveTheQueueAlone) {
  testsupport::TestHome home;
  int ran = 0;
  zorva::postToMainThread([&ran] { ++ran; });
  BackgroundRunner::getInstance()->Start();
  BackgroundRunner::getInstance()->Stop();
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(plat::Scheduler::getInstance()->pendingFunctionCount(), 1u);
  handlerCallback();
  EXPECT_EQ(ran, 1);
}

}  // namespace
