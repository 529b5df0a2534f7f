/*
 * Drives the director frame by frame through EngineDriver and checks how the design size follows
 * the frame size, in which order one frame does its work, and what pausing, stopping and ending
 * hold back. The last test covers the life-cycle calls of Application by itself. Director,
 * scheduler and dispatcher are reached as singletons, so work registered in a test runs when the
 * engine is next stepped. Locals that such callbacks capture are declared before the engine and so
 * outlive it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

TEST(DirectorTest, DesignResolutionPolicies) {
  TestHome home;
  struct Case {
    float frameW, frameH;
    ResolutionPolicy policy;  // what the game's rule picks for this frame
    float visibleW, visibleH, scale;
  };
  // Frames at least 1.5 times as wide as high keep the design height of 640, narrower ones the
  // width of 960. 1280 x 720 scales by 720 / 640 = 1.125, and 1280 / 1.125 = 1137.8 is expected as
  // 1138. 1024 x 768 has the ratio 1.33 and scales by 1024 / 960, which leaves 768 x 960 / 1024 =
  // 720 points of height.
  const Case cases[] = {
      {1280, 720, ResolutionPolicy::FIXED_HEIGHT, 1138, 640, 1.125f},
      {1024, 768, ResolutionPolicy::FIXED_WIDTH, 960, 720, 1024.0f / 960.0f},
      {1440, 960, ResolutionPolicy::FIXED_HEIGHT, 960, 640, 1.5f},  // exactly 1.5
      {960, 640, ResolutionPolicy::FIXED_HEIGHT, 960, 640, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH));
    EngineDriver engine(Size(c.frameW, c.frameH));
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getResolutionPolicy(), c.policy);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(c.visibleW, c.visibleH));
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(c.visibleW, c.visibleH));
    EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
    // A screen point maps into design points (origin at the lower left).
    Vec2 p = view->frameToDesign(Vec2(0, 0));
    // Screen y grows downwards, so the screen's (0, 0) is the top left and maps to the full
    // visible height, 640 in the first case.
    EXPECT_NEAR(p.y, c.visibleH, 1.0);
  }
}

TEST(DirectorTest, FrameRunsActionsSchedulesQueueInputSceneSwitchInOrder) {
  std::vector<std::string> order;
  TestHome home;
  EngineDriver engine;
  Scene* first = Scene::create();
  Layer* layer = Layer::create();
  first->addChild(layer);
  engine.run(first);

  layer->runAction(CallFunc::create([&] { order.push_back("action"); }));
  // A delay of 0 still waits for the next frame: run at once, it would stand before "action" in
  // the list.
  layer->scheduleOnce([&](float) { order.push_back("schedule"); }, 0, "s");
  Scheduler::getInstance()->performFunctionInMainThread([&] { order.push_back("queue"); });
  auto* l = EventListenerKeyboard::create();
  l->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { order.push_back("input"); };
  EventDispatcher::getInstance()->addEventListenerWithFixedPriority(l, 1);
  Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
  struct Entering : Scene {
    std::vector<std::string>* order = nullptr;
    void onEnter() override {
      Scene::onEnter();
      order->push_back("scene");
    }
  };
  auto* next = createNode<Entering>();
  next->order = &order;
  // The swap is deferred to the end of the frame, so the old scene's actions, schedules and key
  // listener still get their turn before the new scene enters.
  Director::getInstance()->replaceScene(next);
  const int64_t before = EngineClock::nowMs();
  engine.frame();
  EXPECT_EQ(EngineClock::nowMs() - before, 17);
  EXPECT_EQ(order, (std::vector<std::string>{"action", "schedule", "queue", "input", "scene"}));
}

TEST(DirectorTest, PausedStoppedAndEndedDirector) {
  int queued = 0, keys = 0;
  TestHome home;
  EngineDriver engine;
  Scene* scene = Scene::create();
  engine.run(scene);
  auto* l = EventListenerKeyboard::create();
  l->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
  EventDispatcher::getInstance()->addEventListenerWithFixedPriority(l, 1);

  auto* director = Director::getInstance();
  director->pause();
  Scheduler::getInstance()->performFunctionInMainThread([&] { ++queued; });
  // Pausing holds back functions queued for the main thread but not key events, so the listener
  // counts the back key while queued stays 0.
  engine.backKey();
  EXPECT_EQ(queued, 0) << "the queue waits while paused";
  EXPECT_EQ(keys, 1) << "input still arrives";
  director->resume();
  engine.frame();
  EXPECT_EQ(queued, 1);

  director->stopAnimation();
  Scheduler::getInstance()->performFunctionInMainThread([&] { ++queued; });
  const int64_t before = EngineClock::nowMs();
  // With the animation stopped the clock still moves on by the full 1000 ms, but the queued
  // function stays pending until the first frame after startAnimation().
  engine.advanceMs(1000);
  EXPECT_EQ(EngineClock::nowMs() - before, 1000) << "time passes in the background";
  EXPECT_EQ(queued, 1) << "no frame drains the queue";
  EXPECT_EQ(Scheduler::getInstance()->pendingFunctionCount(), 1u);
  director->startAnimation();
  engine.frame();
  EXPECT_EQ(queued, 2);

  director->end();
  engine.frame();
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_TRUE(director->isEnded());
}

TEST(DirectorTest, ApplicationBaseForwardsTheLifeCycle) {
  TestHome home;
  struct App : Application {
    std::vector<std::string> calls;
    void initGLContextAttrs() override { calls.push_back("attrs"); }
    bool applicationDidFinishLaunching() override {
      calls.push_back("launched");
      return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
  };
  {
    App app;
    EXPECT_EQ(Application::getInstance(), &app);
    // run() asks for the context attributes before it reports the launch; the order of calls below
    // depends on it.
    EXPECT_TRUE(app.run());
    Application::getInstance()->enterBackground();
    Application::getInstance()->enterForeground();
    EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launched", "background", "foreground"}));
    // Opened while app is the current instance and read back after app is destroyed, so the list
    // of URLs must not live in one Application object.
    app.openURL("https://example.com/x");
  }
  // The built-in application takes over; the record is shared.
  EXPECT_NE(Application::getInstance(), nullptr);
  EXPECT_EQ(Application::getInstance()->openedUrls(), (std::vector<std::string>{"https://example.com/x"}));
}
