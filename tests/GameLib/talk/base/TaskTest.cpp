#include "GameLib/talk/base/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameLib/talk/base/taskrunner.h"
#include "GameLib/talk/base/timeutils.h"

namespace talk_base {
namespace {

// A runner whose WakeTasks only schedules a run, as the session's pump does;
// the test runs it. Time comes from the driven clock.
class DrivenRunner : public TaskRunner {
 public:
  void WakeTasks() override { ++wakes; }
  int64_t CurrentTime() override { return static_cast<int64_t>(Time()); }
  void OnTimeoutChange() override { ++timeout_changes; }
  int wakes = 0;
  int timeout_changes = 0;
};

// A task scripted by a list of states to return from ProcessStart and
// ProcessResponse, in turn; it logs what it does.
class ScriptedTask : public Task {
 public:
  ScriptedTask(TaskParent* parent, std::string name, std::vector<std::string>* log)
      : Task(parent), name_(std::move(name)), log_(log) {}
  ~ScriptedTask() override { log_->push_back(name_ + ":deleted"); }

  std::vector<int> script;
  std::function<void()> on_start;
  int timeouts = 0;

  using Task::Error;
  using Task::GetStateName;
  using Task::SuspendTimeout;
  enum { kBlocked = STATE_BLOCKED, kDone = STATE_DONE, kError = STATE_ERROR, kResponse = STATE_RESPONSE };

 protected:
  int ProcessStart() override {
    log_->push_back(name_ + ":start");
    if (on_start) on_start();
    return Next();
  }
  int ProcessResponse() override {
    log_->push_back(name_ + ":response");
    return Next();
  }
  int OnTimeout() override {
    ++timeouts;
    log_->push_back(name_ + ":ontimeout");
    return STATE_DONE;
  }

 private:
  int Next() {
    if (script.empty()) return STATE_DONE;
    int s = script.front();
    script.erase(script.begin());
    return s;
  }

  std::string name_;
  std::vector<std::string>* log_;
};

class Listener : public sigslot::has_slots<> {
 public:
  Listener(ScriptedTask* t, std::vector<std::string>* log) : log_(log) {
    t->SignalTimeout.connect(this, &Listener::OnTimeout);
  }
  void OnTimeout() { log_->push_back("timeout-signal"); }

 private:
  std::vector<std::string>* log_;
};

class TaskTest : public testing::Test {
 protected:
  TaskTest() : clock_(100000) {}
  ScriptedTask* NewTask(TaskParent* parent, const std::string& name) {
    return new ScriptedTask(parent, name, &log_);
  }

  ScopedFakeClock clock_;
  std::vector<std::string> log_;
  DrivenRunner runner_;
};

TEST_F(TaskTest, StatesFromStartThroughResponseToDone) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->script = {ScriptedTask::kResponse, ScriptedTask::kBlocked, ScriptedTask::kDone};
  EXPECT_EQ(t->GetState(), 0);
  t->Start();
  EXPECT_EQ(runner_.wakes, 1);
  runner_.RunTasks();
  EXPECT_EQ(log_, (std::vector<std::string>{"t:start", "t:response"}));
  EXPECT_TRUE(t->Blocked());
  EXPECT_EQ(t->GetState(), ScriptedTask::kResponse);  // blocking keeps the state
  t->Wake();
  runner_.RunTasks();  // finishes and deletes it
  EXPECT_EQ(log_, (std::vector<std::string>{"t:start", "t:response", "t:response", "t:deleted"}));
  EXPECT_EQ(runner_.task_count(), 0u);
}

TEST_F(TaskTest, StateNames) {
  ScriptedTask* t = NewTask(&runner_, "t");
  const char* expected[] = {"BLOCKED", "INIT", "START", "DONE", "ERROR", "RESPONSE", "??", "??"};
  for (int s = -1; s <= 6; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(t->GetStateName(s), expected[s + 1]);
  }
  delete t;  // never started: it leaves its parent cleanly
  EXPECT_TRUE(runner_.AllChildrenDone());
}

TEST_F(TaskTest, UnknownStateEndsInError) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->script = {42};
  t->Start();
  runner_.RunTasks();
  EXPECT_TRUE(runner_.AnyChildError());
  EXPECT_EQ(log_.back(), "t:deleted");
}

TEST_F(TaskTest, ChildStartedInsideAStepRunsInTheSameRun) {
  ScriptedTask* parent = NewTask(&runner_, "p");
  parent->script = {ScriptedTask::kBlocked};
  parent->on_start = [&] {
    ScriptedTask* child = NewTask(parent, "c");
    child->Start();
  };
  parent->Start();
  runner_.RunTasks();
  EXPECT_EQ(log_, (std::vector<std::string>{"p:start", "c:start", "c:deleted"}));
  EXPECT_TRUE(parent->AllChildrenDone());
}

TEST_F(TaskTest, ThirtySecondTimeOutOnTheDrivenClock) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->set_timeout_seconds(30);
  EXPECT_EQ(t->timeout_time(), 0);  // not armed before the first step
  Listener listener(t, &log_);
  t->script = {ScriptedTask::kBlocked};
  t->Start();
  runner_.RunTasks();
  const int64_t armed = t->timeout_time();
  EXPECT_EQ(armed, 100000 + 30000);
  EXPECT_EQ(runner_.next_task_timeout(), armed);

  clock_.AdvanceMs(29999);
  int wakes = runner_.wakes;
  runner_.PollTasks();
  EXPECT_EQ(runner_.wakes, wakes);
  EXPECT_FALSE(t->TimedOut());

  clock_.AdvanceMs(1);
  runner_.PollTasks();
  EXPECT_GT(runner_.wakes, wakes);
  EXPECT_FALSE(t->Blocked());
  runner_.RunTasks();
  EXPECT_EQ(log_, (std::vector<std::string>{"t:start", "t:ontimeout", "timeout-signal", "t:deleted"}));
  EXPECT_EQ(runner_.next_task_timeout(), 0);
}

TEST_F(TaskTest, StateChangeRearmsTheTimeOutButBlockingDoesNot) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->set_timeout_seconds(30);
  t->script = {ScriptedTask::kResponse, ScriptedTask::kBlocked, ScriptedTask::kBlocked};
  t->Start();
  runner_.RunTasks();
  int64_t first = t->timeout_time();
  clock_.AdvanceMs(10000);
  t->Wake();
  runner_.RunTasks();  // blocked again in the same state
  EXPECT_EQ(t->timeout_time(), first);
  t->SuspendTimeout();
  EXPECT_EQ(t->timeout_time(), 0);
  EXPECT_EQ(runner_.next_task_timeout(), 0);
}

TEST_F(TaskTest, PollWakesOnlyTheEarliestWhenWakingMerelySchedules) {
  ScriptedTask* a = NewTask(&runner_, "a");
  ScriptedTask* b = NewTask(&runner_, "b");
  a->set_timeout_seconds(30);
  b->set_timeout_seconds(30);
  a->script = {ScriptedTask::kBlocked};
  b->script = {ScriptedTask::kBlocked};
  a->Start();
  clock_.AdvanceMs(5);
  b->Start();
  runner_.RunTasks();  // both armed in the same run, b last
  clock_.AdvanceMs(60000);
  runner_.PollTasks();
  EXPECT_TRUE(a->Blocked() != b->Blocked());  // exactly one woken
  runner_.RunTasks();
  runner_.PollTasks();
  runner_.RunTasks();
  EXPECT_EQ(runner_.task_count(), 0u);
}

TEST_F(TaskTest, ATrackedTimeOutMovedLaterLeavesAnEarlierOneDue) {
  ScriptedTask* a = NewTask(&runner_, "a");
  ScriptedTask* b = NewTask(&runner_, "b");
  a->set_timeout_seconds(30);
  b->set_timeout_seconds(30);
  a->script = {ScriptedTask::kBlocked};
  b->script = {ScriptedTask::kBlocked, ScriptedTask::kResponse, ScriptedTask::kBlocked};
  a->Start();
  b->Start();
  runner_.RunTasks();  // same deadline; b armed last is the one tracked
  clock_.AdvanceMs(10000);
  b->Wake();
  runner_.RunTasks();  // b reaches its next state: its deadline goes 10 s later
  clock_.AdvanceMs(20000);
  runner_.PollTasks();
  runner_.RunTasks();
  // a is done and gone; b waits for its own deadline.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:start", "b:start", "b:start", "b:response", "a:ontimeout", "a:deleted"}));
  EXPECT_EQ(runner_.next_task_timeout(), b->timeout_time());
}

TEST_F(TaskTest, AbortFromInsideProcessTakesEffectAfterIt) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->script = {ScriptedTask::kResponse};
  t->on_start = [&] {
    t->Abort();
    log_.push_back("after-abort");
  };
  t->Start();
  runner_.RunTasks();
  EXPECT_EQ(log_, (std::vector<std::string>{"t:start", "after-abort", "t:deleted"}));
}

TEST_F(TaskTest, AbortingAParentAbortsItsChildrenAndErrorsAreReported) {
  ScriptedTask* parent = NewTask(&runner_, "p");
  parent->script = {ScriptedTask::kBlocked};
  ScriptedTask* c1 = NewTask(parent, "c1");
  ScriptedTask* c2 = NewTask(parent, "c2");
  c1->script = {ScriptedTask::kBlocked};
  c2->script = {ScriptedTask::kError};
  parent->Start();
  c1->Start();
  c2->Start();
  runner_.RunTasks();
  EXPECT_TRUE(parent->AnyChildError());
  EXPECT_FALSE(parent->AllChildrenDone());
  parent->Abort();
  runner_.RunTasks();
  EXPECT_EQ(runner_.task_count(), 0u);
}

TEST_F(TaskTest, ErrorOnABlockedTaskEndsItInError) {
  ScriptedTask* t = NewTask(&runner_, "t");
  t->script = {ScriptedTask::kBlocked};
  t->Start();
  runner_.RunTasks();
  t->Error();
  t->Error();  // once only
  runner_.RunTasks();
  EXPECT_TRUE(runner_.AnyChildError());
  EXPECT_EQ(runner_.task_count(), 0u);
}

TEST_F(TaskTest, DestroyingTheRunnerDeletesEveryTask) {
  auto* runner = new DrivenRunner();
  ScriptedTask* p = NewTask(runner, "p");
  ScriptedTask* c = NewTask(p, "c");
  p->script = {ScriptedTask::kBlocked};
  c->script = {ScriptedTask::kBlocked};
  p->Start();
  c->Start();
  runner->RunTasks();
  delete runner;
  EXPECT_EQ(log_, (std::vector<std::string>{"p:start", "c:start", "p:deleted", "c:deleted"}));
}

// The 32-bit clock wraps after ~49.7 days; a time-out armed before the wrap
// and due after it (or exactly on it) fires when due, neither early nor never.
TEST_F(TaskTest, TimeOutAcrossTheClockWrapFiresWhenDue) {
  const uint32_t starts[] = {0xFFFFFFFFu - 29999u, 0xFFFFFFFFu - 10000u, 0xFFFFFFFFu};
  for (uint32_t start : starts) {
    SCOPED_TRACE(start);
    log_.clear();
    DrivenRunner runner;
    clock_.SetTime(start);
    ScriptedTask* t = NewTask(&runner, "t");
    t->set_timeout_seconds(30);
    t->script = {ScriptedTask::kBlocked};
    t->Start();
    runner.RunTasks();
    const int64_t armed = t->timeout_time();
    EXPECT_EQ(armed - runner.MonotonicTime(), 30000);
    EXPECT_EQ(runner.next_task_timeout(), armed);

    // Read the clock on both sides of the wrap, as a periodic poll does.
    for (int step = 0; step < 3; ++step) {
      clock_.AdvanceMs(9999);
      runner.PollTasks();
      EXPECT_FALSE(t->TimedOut());
      EXPECT_TRUE(t->Blocked());
    }
    clock_.AdvanceMs(2);  // one before due
    runner.PollTasks();
    EXPECT_FALSE(t->TimedOut());
    clock_.AdvanceMs(1);
    runner.PollTasks();
    EXPECT_FALSE(t->Blocked());
    runner.RunTasks();
    EXPECT_EQ(log_, (std::vector<std::string>{"t:start", "t:ontimeout", "t:deleted"}));
    EXPECT_EQ(runner.task_count(), 0u);
  }
}

TEST_F(TaskTest, RunnerClockNeverGoesBack) {
  const int64_t first = runner_.MonotonicTime();
  clock_.AdvanceMs(-500);
  EXPECT_EQ(runner_.MonotonicTime(), first);
  clock_.AdvanceMs(700);  // only the part past the earlier reading counts
  EXPECT_EQ(runner_.MonotonicTime(), first + 200);
}

// A task attached to its parent but never started is freed with the tree:
// by the runner's end, its parent's end, or its own abort (LSan checks).
TEST_F(TaskTest, NeverStartedTasksAreDeleted) {
  {
    auto* runner = new DrivenRunner();
    NewTask(runner, "a");
    ScriptedTask* p = NewTask(runner, "p");
    NewTask(p, "pc");
    delete runner;
    std::sort(log_.begin(), log_.end());  // siblings go in no set order
    EXPECT_EQ(log_, (std::vector<std::string>{"a:deleted", "p:deleted", "pc:deleted"}));
  }
  {
    log_.clear();
    ScriptedTask* p = NewTask(&runner_, "p");
    NewTask(p, "c");
    p->script = {ScriptedTask::kDone};
    p->Start();
    runner_.RunTasks();
    EXPECT_EQ(log_, (std::vector<std::string>{"p:start", "p:deleted", "c:deleted"}));
  }
  {
    log_.clear();
    ScriptedTask* t = NewTask(&runner_, "t");
    t->Abort();
    t->Start();  // ignored: the runner has it already
    runner_.RunTasks();
    EXPECT_EQ(log_, (std::vector<std::string>{"t:deleted"}));
    EXPECT_EQ(runner_.task_count(), 0u);
  }
}

}  // namespace
}  // namespace talk_base
