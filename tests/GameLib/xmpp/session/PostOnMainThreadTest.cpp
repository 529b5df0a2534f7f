/*
 * Checks how closures posted from any thread reach the main thread's queue in plat::Scheduler. The
 * tests post in the plain, pointer and value forms, then run or reset the queue by hand, so they
 * can look at it before, between and after runs. Ownership of posted pointers is left to the leak
 * checker.
 */
#include "GameLib/xmpp/session/PostOnMainThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Scheduler.h"
#include "tests/support/TestHome.h"

namespace {

struct Location {
  std::string latitude;
  std::string longitude;
};

class PostOnMainThreadTest : public ::testing::Test {
 protected:
  testsupport::TestHome home;
  plat::Scheduler* scheduler = plat::Scheduler::getInstance();
};

TEST_F(PostOnMainThreadTest, ThreeFormsRunOnceInQueuingOrderFromAnyThread) {
  std::vector<std::string> seen;
  std::thread worker([&] {
    buzz::PostOnMainThread::PostToMain([&] { seen.push_back("plain"); });
    // The type is spelled out because it cannot be deduced from a lambda through a std::function
    // parameter.
    buzz::PostOnMainThread::PostToMain<bool>(
        [&](bool* flag) {
          seen.push_back(*flag ? "pointer:true" : "pointer:false");
          delete flag;  // the receiver owns it
        },
        new bool(true));
    Location here{"52.1", "4.3"};
    buzz::PostOnMainThread::PostToMain<Location>(
        [&](Location l) { seen.push_back("value:" + l.latitude + "," + l.longitude); }, here);
    here.latitude = "changed";  // the receiver has its own copy
  });
  // Joining first makes the worker's three posts complete, so the checks below do not race with
  // it.
  worker.join();
  EXPECT_TRUE(seen.empty()) << "nothing runs before the main thread runs its queue";
  EXPECT_EQ(scheduler->runFunctionsToBePerformed(), 3u);
  EXPECT_EQ(seen, (std::vector<std::string>{"plain", "pointer:true", "value:52.1,4.3"}));
  EXPECT_EQ(scheduler->runFunctionsToBePerformed(), 0u) << "each closure runs once";
}

TEST_F(PostOnMainThreadTest, EmptyCallbacksQueueNothing) {
  buzz::PostOnMainThread::PostToMain(std::function<void()>());
  // The pointer would belong to a receiver that does not exist: it is freed
  // (the leak checker would report it otherwise).
  buzz::PostOnMainThread::PostToMain<std::string>(std::function<void(std::string*)>(),
                                                  new std::string("orphan"));
  // The value form has nothing to free, so the 7 is simply dropped; the count below covers all
  // three empty forms.
  buzz::PostOnMainThread::PostToMain<int>(std::function<void(int)>(), 7);
  EXPECT_EQ(scheduler->pendingFunctionCount(), 0u);
}

TEST_F(PostOnMainThreadTest, AValueWhoseClosureNeverRunsIsFreed) {
  buzz::PostOnMainThread::PostToMain<std::string>([](std::string* s) { delete s; },
                                                  new std::string("dropped with the queue"));
  // The lambda that would delete the string is still waiting, so after the reset the string must
  // be freed along with the queued closure.
  EXPECT_EQ(scheduler->pendingFunctionCount(), 1u);
  scheduler->reset();  // the queue goes without running; the leak checker watches
}

TEST_F(PostOnMainThreadTest, ADerivedClassPostsOnItself) {
  struct Poster : buzz::PostOnMainThread {
    void fire(int* out) {
      // The unqualified call finds the inherited function, and out must outlive the queue run that
      // writes to it.
      PostToMain([out] { *out = 42; });
    }
  } poster;
  int out = 0;
  poster.fire(&out);
  scheduler->runFunctionsToBePerformed();
  EXPECT_EQ(out, 42);
}

}  // namespace
