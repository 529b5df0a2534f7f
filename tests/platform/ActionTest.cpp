/*
 * Runs actions and schedules on real nodes and checks position, rotation, scale, opacity and
 * callback counts at chosen moments. Each test builds its own Stage, puts actions on a node and
 * then moves time itself through the engine driver, so the expected values come from the durations
 * and not from the speed of the machine. Checks in the middle of a motion allow a tolerance, while
 * most end values are compared exactly or nearly so. The later tests cover what callbacks may do
 * while their own action is being stepped: remove the node, start another action, or unschedule
 * themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scheduler.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

// A running scene with one layer to put nodes on.
struct Stage {
  // The order of these members matters: the engine is built after the home and destroyed before
  // it, and the layer's initialiser already needs the engine.
  TestHome home;
  EngineDriver engine;
  Layer* layer = nullptr;
  Stage() : layer(engine.runEmptyScene()) {}
  Node* node() {
    Node* n = Node::create();
    layer->addChild(n);
    return n;
  }
};

}  // namespace

TEST(ActionTest, SequenceFollowsItsTimelineOnTheDrivenClock) {
  Stage s;
  Node* n = s.node();
  std::vector<std::string> calls;
  // The steps end at 0.5, 0.75 and 1.0 s. The closing nullptr is optional, as the sequences
  // further down leave it out.
  n->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(100, 0)),
                                CallFunc::create([&] { calls.push_back("moved"); }),
                                DelayTime::create(0.25f), ScaleTo::create(0.25f, 2.0f),
                                CallFunc::create([&] { calls.push_back("scaled"); }), nullptr));
  struct Point {
    int atMs;
    float x, scale;
    size_t calls;
  };
  int now = 0;
  // A callback due exactly at a checked moment has already run: "moved" counts at 500 ms. At 875
  // ms the scaling is half done, 0.125 of 0.25 s, so the scale is 1 + 0.5 * (2 - 1) = 1.5.
  for (Point p : {Point{250, 50, 1, 0}, Point{500, 100, 1, 1}, Point{750, 100, 1, 1},
                  Point{875, 100, 1.5f, 1}, Point{1000, 100, 2, 2}}) {
    // The points hold absolute times but the clock takes a step, hence the difference from the
    // previous point.
    s.engine.advanceMs(p.atMs - now);
    now = p.atMs;
    SCOPED_TRACE(p.atMs);
    EXPECT_NEAR(n->getPositionX(), p.x, 1.0);
    EXPECT_NEAR(n->getScale(), p.scale, 0.02);
    EXPECT_EQ(calls.size(), p.calls);
  }
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, EasesReshapeProgressButEndExactly) {
  Stage s;
  struct Case {
    const char* name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    float xAtHalf;
  };
  // Halfway through, ease in gives 0.5^2 = 0.25 and ease out 0.5^(1/2) = 0.7071 of the 100 units;
  // ease in-out is symmetric and crosses the middle at 50.
  const Case cases[] = {
      {"linear", [](ActionInterval* a) { return a; }, 50},
      {"ease in rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 25},
      {"ease out rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 70.71f},
      {"ease in-out rate 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = s.node();
    n->runAction(c.wrap(MoveTo::create(1.0f, Vec2(100, 0))));
    s.engine.advanceMs(500);
    EXPECT_NEAR(n->getPositionX(), c.xAtHalf, 1.5);
    // 1100 ms in total, past the 1 s duration, so an eased move that overshot or stopped short of
    // 100 would show.
    s.engine.advanceMs(600);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
  }
}

TEST(ActionTest, RepeatForeverRunsUntilStoppedByTag) {
  Stage s;
  Node* spinner = s.node();
  // The spinner of the dialogs: 36 degrees every 0.2 s.
  Action* spin = RepeatForever::create(Sequence::create(
      DelayTime::create(0.2f), CallFuncN::create([](Node* n) { n->setRotation(n->getRotation() + 36); })));
  spin->setTag(144);
  spinner->runAction(spin);
  s.engine.advanceMs(2000);
  // 2000 ms hold ten rounds of 0.2 s, and 10 * 36 = 360. The angle is not wrapped back to 0.
  EXPECT_NEAR(spinner->getRotation(), 360, 1e-3);
  EXPECT_EQ(spinner->getActionByTag(144), spin);
  spinner->stopActionByTag(144);
  EXPECT_EQ(spinner->getActionByTag(144), nullptr);
  s.engine.advanceMs(1000);
  EXPECT_NEAR(spinner->getRotation(), 360, 1e-3);
}

TEST(ActionTest, RepeatSpawnAndFade) {
  Stage s;
  Node* n = s.node();
  int bumps = 0;
  n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++bumps; })), 3));
  // The two parts differ in length: at 200 ms the fade is complete while the rotation is at half,
  // 45 of 90 degrees, and it must go on alone until 0.4 s.
  n->runAction(Spawn::create(FadeTo::create(0.2f, 0), RotateBy::create(0.4f, 90)));
  s.engine.advanceMs(200);
  EXPECT_EQ(bumps, 2);
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_NEAR(n->getRotation(), 45, 1.0);
  s.engine.advanceMs(300);
  EXPECT_EQ(bumps, 3);
  EXPECT_NEAR(n->getRotation(), 90, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST(ActionTest, PausedNodeAndPausedDirectorHoldTheirActions) {
  Stage s;
  Node* n = s.node();
  n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
  s.engine.advanceMs(250);
  n->pause();
  s.engine.advanceMs(500);
  EXPECT_NEAR(n->getPositionX(), 25, 0.5);
  n->resume();
  Director::getInstance()->pause();
  s.engine.advanceMs(500);
  EXPECT_NEAR(n->getPositionX(), 25, 0.5);
  Director::getInstance()->resume();
  // Only unpaused time counts: 250 ms before the pauses and 750 ms now make up the full second.
  s.engine.advanceMs(750);
  EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

TEST(ActionTest, ActionOnANodeOffScreenWaitsUntilItEnters) {
  Stage s;
  // No parent holds this node yet, so the RefPtr keeps it alive until it is added to the layer.
  RefPtr<Node> n = Node::create();
  n->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
  s.engine.advanceMs(500);
  EXPECT_FLOAT_EQ(n->getPositionX(), 0);
  s.layer->addChild(n.get());
  // The whole duration is still to run, as none of the 500 ms spent off screen was counted.
  s.engine.advanceMs(500);
  EXPECT_FLOAT_EQ(n->getPositionX(), 50);
}

TEST(ActionTest, CallbackMayRemoveItsOwnNodeAndStopOtherActions) {
  Stage s;
  struct Case {
    const char* name;
    // Takes the flag as a parameter because the table is built once, before the loop makes a fresh
    // flag for each case.
    std::function<FiniteTimeAction*(bool* after)> last;
  };
  const Case cases[] = {
      {"remove-self", [](bool*) { return RemoveSelf::create(); }},
      {"callback removing the node",
       [](bool*) { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); }},
      {"callback removing the node, more steps after",
       [](bool* after) {
         // The only case that can set the flag. The removal has to stop this inner sequence as
         // well as the outer one around it.
         return Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                 CallFunc::create([after] { *after = true; }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool freed = false, after = false;
    // Reports its own destruction through the flag, which shows whether anything still holds the
    // node.
    struct Flagged : Node {
      bool* flag = nullptr;
      ~Flagged() override { *flag = true; }
    };
    auto* n = createNode<Flagged>();
    n->flag = &freed;
    s.layer->addChild(n);
    // Never ends by itself, so the node can only be freed if its removal stops this action too.
    n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    n->runAction(Sequence::create(DelayTime::create(0.1f), c.last(&after)));
    s.engine.advanceMs(100);
    // One more frame before the check, so the node need not be freed within the very step that
    // removes it.
    s.engine.frame();
    EXPECT_TRUE(freed) << "clean-up stopped the other action, so nothing holds the node";
    EXPECT_FALSE(after) << "the removal stopped the rest of the sequence";
  }
}

TEST(ActionTest, CallbacksMayStartActionsWhichStepFromTheNextFrame) {
  Stage s;
  Node* n = s.node();
  n->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* target) {
                                  target->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
                                })));
  s.engine.advanceMs(100);
  // The move was started during this step and must not use any of its time; the next 100 ms then
  // carry it the full 10 units.
  EXPECT_FLOAT_EQ(n->getPositionX(), 0);
  s.engine.advanceMs(100);
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

TEST(ActionTest, NodeSchedulesFireOnTheClockAndOnceOnlyOnce) {
  Stage s;
  Node* n = s.node();
  int ticks = 0, once = 0;
  n->schedule([&](float) { ++ticks; }, 1.0f, "tick");
  // A delay of zero still waits for the next frame instead of calling at once.
  n->scheduleOnce([&](float) { ++once; }, 0.0f, "now");
  s.engine.frame();
  EXPECT_EQ(once, 1);
  s.engine.advanceMs(3000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(once, 1);
  n->unschedule("tick");
  s.engine.advanceMs(2000);
  EXPECT_EQ(ticks, 3);
  // A schedule that unschedules itself on its first call, as the hub's notices do.
  int notices = 0;
  // The address of the counter also serves as the schedule's target, so the same pointer and key
  // must be given to unschedule it.
  Scheduler::getInstance()->schedule(
      &notices, "notice", [&](float) {
        ++notices;
        Scheduler::getInstance()->unschedule(&notices, "notice");
      },
      1.0f);
  // Long enough for three calls at 1 s each, so a count of one shows that unscheduling from inside
  // the callback took effect.
  s.engine.advanceMs(3000);
  EXPECT_EQ(notices, 1);
}
