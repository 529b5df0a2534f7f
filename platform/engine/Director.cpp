/*
 * Runs the engine frame by frame around one shared instance. Touches, keys and scene changes are
 * only queued when asked for and take effect at fixed points of runFrame(), so code running inside
 * a frame does not lose its scene halfway through an update. The scenes, the view and the touches
 * are held by manual retain and release.
 */
#include "platform/engine/Director.h"

#include <algorithm>
#include <cmath>

#include "platform/Scheduler.h"
#include "platform/engine/ActionManager.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/GLView.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TextureCache.h"

namespace plat {

Director* Director::getInstance() {
  static Director instance;
  return &instance;
}

void Director::runFrame(float dtSec) {
  EngineClock::advanceMs(static_cast<int64_t>(std::lround(dtSec * 1000.0)));
  // Tested before animationStopped_, so an ended app is taken down even in the background. The
  // clock has moved on in either case.
  if (ended_) {
    takeDownScenes();
    AutoreleasePool::getInstance()->clear();
    return;
  }
  // Queued input and a waiting scene stay where they are until a frame runs with the animation on.
  if (animationStopped_) return;
  deltaTime_ = dtSec;
  ++totalFrames_;
  if (!paused_) {
    ActionManager::getInstance()->update(dtSec);
    Scheduler::getInstance()->update(dtSec);
    Scheduler::getInstance()->runFunctionsToBePerformed();
  }
  dispatchInput();
  switchScene();
  AutoreleasePool::getInstance()->clear();
}

void Director::advance(int64_t totalMs, float frameSec) {
  // Frames are whole milliseconds, at least 1, and the last one is cut to fit: 100 ms at 1/60 s
  // gives five frames of 17 ms and one of 15.
  int64_t frameMs = std::max<int64_t>(1, std::lround(frameSec * 1000.0));
  while (totalMs > 0) {
    int64_t step = std::min(frameMs, totalMs);
    runFrame(static_cast<float>(step) / 1000.0f);
    totalMs -= step;
  }
}

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  // Retained before the waiting scene is released, so passing the same scene twice keeps it alive.
  // The last request before the switch wins.
  scene->retain();
  if (nextScene_) nextScene_->release();
  nextScene_ = scene;
}

void Director::switchScene() {
  if (!nextScene_) return;
  Scene* next = nextScene_;
  // Cleared before any scene callback runs, so a replaceScene() called from one is kept for the
  // next frame. The reference nextScene_ held passes to runningScene_ without another retain.
  nextScene_ = nullptr;
  if (runningScene_) {
    Scene* old = runningScene_;
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    runningScene_ = nullptr;
    old->release();
  }
  runningScene_ = next;
  next->onEnter();
  next->onEnterTransitionDidFinish();
}

// Both pointers end up null, so the frames after end() can call this again and find nothing to do.
void Director::takeDownScenes() {
  if (nextScene_) {
    nextScene_->release();
    nextScene_ = nullptr;
  }
  if (runningScene_) {
    Scene* old = runningScene_;
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    old->cleanup();
    runningScene_ = nullptr;
    old->release();
  }
}

void Director::setOpenGLView(GLView* view) {
  if (view == view_) return;
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
}

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize()
               : Size(GLView::kDefaultFrameWidth, GLView::kDefaultFrameHeight);
}

Size Director::getVisibleSize() const {
  return view_ ? view_->getVisibleSize()
               : Size(GLView::kDefaultFrameWidth, GLView::kDefaultFrameHeight);
}

Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2::ZERO; }

EventDispatcher* Director::getEventDispatcher() const { return EventDispatcher::getInstance(); }
ActionManager* Director::getActionManager() const { return ActionManager::getInstance(); }
Scheduler* Director::getScheduler() const { return Scheduler::getInstance(); }
TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

void Director::queueTouch(EventTouch::EventCode phase, int touchId, const Vec2& location) {
  input_.push_back(Input{true, phase, touchId, location, EventKeyboard::KeyCode::KEY_NONE, false});
}

void Director::queueKey(EventKeyboard::KeyCode code, bool pressed) {
  input_.push_back(Input{false, EventTouch::EventCode::BEGAN, 0, Vec2(), code, pressed});
}

void Director::dispatchInput() {
  std::vector<Input> taken;
  // Input that a handler queues lands in the emptied input_ and waits for the next frame, and the
  // loop's own list stays unchanged.
  taken.swap(input_);
  auto* dispatcher = EventDispatcher::getInstance();
  for (const Input& in : taken) {
    if (!in.isTouch) {
      EventKeyboard event(in.key, in.pressed);
      event.retain();  // on the stack; handlers may retain and release it
      dispatcher->dispatchEvent(&event);
      continue;
    }
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const auto& t) { return t.first == in.touchId; });
    if (in.phase == EventTouch::EventCode::BEGAN) {
      if (it != touches_.end()) continue;  // that finger is already down
      // The reference from new belongs to touches_ until the finger lifts or reset() runs.
      auto* touch = new Touch();
      touch->setTouchInfo(in.touchId, in.location, true);
      touches_.emplace_back(in.touchId, touch);
      dispatcher->dispatchTouch(in.phase, touch);
      continue;
    }
    if (it == touches_.end()) continue;  // a move or end without a touch-down
    Touch* touch = it->second;
    touch->setTouchInfo(in.touchId, in.location, false);
    // Any phase but a move ends the touch. It leaves the list before the handlers run and is
    // released after them, so they get a live object and may start a new touch list through
    // reset().
    if (in.phase != EventTouch::EventCode::MOVED) touches_.erase(it);
    dispatcher->dispatchTouch(in.phase, touch);
    if (in.phase != EventTouch::EventCode::MOVED) touch->release();
  }
}

void Director::reset() {
  // The scenes go first, while their exit callbacks can still reach the view.
  takeDownScenes();
  setOpenGLView(nullptr);
  input_.clear();
  for (auto& t : touches_) t.second->release();
  touches_.clear();
  paused_ = false;
  ended_ = false;
  animationStopped_ = false;
  animationInterval_ = 1.0 / 60.0;
  totalFrames_ = 0;
  deltaTime_ = 0.0f;
}

}  // namespace plat
