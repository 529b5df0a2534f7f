// The director: the running scene, the GL view, and the frame.
//
// One frame, in this order: the clock advances; running actions step and
// due schedules fire; the perform-in-main-thread queue runs; injected touches
// and keys are dispatched; a scene given to runWithScene/replaceScene
// replaces the running one (the old scene exits and is cleaned up before the
// new one enters); the autorelease pool is emptied.
//
// While paused, actions, schedules and the main-thread queue wait (input and
// scene switches still happen). While the animation is stopped (the app in
// the background) a frame only lets time pass. After end(), the next frame
// takes the running scene down and later frames do nothing more.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

namespace plat {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;
class TextureCache;

class Director {
 public:
  static Director* getInstance();

  void runFrame(float dtSec);
  // Advances in whole frames of `frameSec` until `totalMs` has passed.
  void advance(int64_t totalMs, float frameSec = 1.0f / 60.0f);
  unsigned getTotalFrames() const { return totalFrames_; }
  float getDeltaTime() const { return deltaTime_; }

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_; }
  // The scene waiting for the next frame, or null.
  Scene* getNextScene() const { return nextScene_; }

  void setAnimationInterval(double sec) { animationInterval_ = sec; }
  double getAnimationInterval() const { return animationInterval_; }
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void stopAnimation() { animationStopped_ = true; }
  void startAnimation() { animationStopped_ = false; }
  bool isAnimationStopped() const { return animationStopped_; }
  void end() { ended_ = true; }
  bool isEnded() const { return ended_; }

  // Retained. Without a view the win and visible sizes are 960 x 640.
  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const { return view_; }
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  EventDispatcher* getEventDispatcher() const;
  ActionManager* getActionManager() const;
  Scheduler* getScheduler() const;
  TextureCache* getTextureCache() const;

  // Input for the next frame, in design points (origin lower left).
  void queueTouch(EventTouch::EventCode phase, int touchId, const Vec2& location);
  void queueKey(EventKeyboard::KeyCode code, bool pressed);
  size_t pendingInputCount() const { return input_.size(); }

  // Back to a fresh engine: the scenes exit and go, the view goes, and the
  // flags, counters and queued input are cleared.
  void reset();

 private:
  Director() = default;
  void dispatchInput();
  void switchScene();
  void takeDownScenes();

  struct Input {
    bool isTouch;
    EventTouch::EventCode phase;
    int touchId;
    Vec2 location;
    EventKeyboard::KeyCode key;
    bool pressed;
  };

  double animationInterval_ = 1.0 / 60.0;
  bool paused_ = false;
  bool ended_ = false;
  bool animationStopped_ = false;
  Scene* runningScene_ = nullptr;  // retained
  Scene* nextScene_ = nullptr;     // retained
  GLView* view_ = nullptr;         // retained
  std::vector<Input> input_;
  std::vector<std::pair<int, Touch*>> touches_;  // fingers down, retained
  unsigned totalFrames_ = 0;
  float deltaTime_ = 0.0f;
};

}  // namespace plat
