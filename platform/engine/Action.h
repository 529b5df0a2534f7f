// Actions change a node over time on the engine clock: move, scale, rotate,
// fade, wait, call, and the combinators sequence, spawn, repeat, repeat
// forever and the eases. An interval action runs `update(t)` with t going
// from 0 to 1 over its duration; time starts with the first frame after it
// is run. Instant actions (call, remove-self, hide, show) do their work once
// when their moment is reached.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

namespace plat {

class Node;

// ActionManager calls startWithTarget() when the action is added, then step() on each update while
// the target is not paused, and asks isDone() right after each step. It calls stop() before it
// drops its reference, whether the action finished or was removed early, so a stop() override must
// cope with an action that is only partly done.
class Action : public Ref {
 public:
  // This is also the default of tag_, so a lookup by -1 matches actions that were never given a
  // tag instead of matching nothing.
  static constexpr int INVALID_TAG = -1;
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual bool isDone() const;
  // One frame's time.
  virtual void step(float dt) = 0;
  // Progress 0..1.
  virtual void update(float t) {}
  // Overrides narrow the return type, so a clone of a concrete action can be used as that type
  // without a cast.
  virtual Action* clone() const = 0;
  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Action() = default;
  // Plain pointer, not marked as retained like the wrapped actions further down: ActionManager
  // holds the reference on the node while it lists the action.
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  // The inline clone() versions pass only their create() arguments on, so a tag does not travel
  // with them; set it again on the clone if it is looked up by tag.
  int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  FiniteTimeAction* clone() const override = 0;

 protected:
  float duration_ = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  // Compares accumulated time with the duration, so both must be in the unit of the dt given to
  // step(). With a duration of 0.5 the action still runs at 0.48 and is done at 0.5 or at any
  // overshoot. A duration of 0 satisfies the test at once, but the manager asks only after a step,
  // so such an action still gets one.
  bool isDone() const override { return elapsed_ >= duration_; }
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;

 protected:
  void initWithDuration(float duration);
  float elapsed_ = 0.0f;
};

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  bool isDone() const override { return done_; }
  // The frame time is ignored: a single step jumps straight to full progress. Work put into
  // update() is therefore reached both from a step and from a caller that drives the action by
  // progress.
  void step(float dt) override { update(1.0f); }
  void update(float t) override;
  ActionInstant* clone() const override = 0;

 protected:
  virtual void execute() = 0;
  bool done_ = false;
};

// --- interval actions

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Hands on the duration and the destination only; start_ and delta_ belong to one run on one
  // node and stay behind.
  MoveTo* clone() const override { return create(duration_, end_); }

 protected:
  Vec2 start_, end_, delta_;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Here the offset is the setting to copy, while start_ is state of the current run.
  MoveBy* clone() const override { return create(duration_, delta_); }

 protected:
  Vec2 start_, delta_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override { return create(duration_, endX_, endY_); }

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

// Overrides startWithTarget() but not update(), so the scaling on each frame is done by
// ScaleTo::update() on the inherited start and end values. Changes to that method therefore affect
// this class too.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override { return create(duration_, byX_, byY_); }

 private:
  // The factors are kept apart from the inherited endX_ and endY_ because clone() must pass on
  // factors; an end scale handed to create() would be read as a factor.
  float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override { return create(duration_, end_); }

 protected:
  float start_ = 0, end_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float deltaDegrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override { return create(duration_, delta_); }

 protected:
  float start_ = 0, delta_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override { return create(duration_, end_); }

 protected:
  uint8_t start_ = 255, end_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  // Without this override a clone would come from FadeTo::clone() and be a plain FadeTo. FadeOut
  // overrides it for the same reason.
  FadeIn* clone() const override { return create(duration_); }
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override { return create(duration_); }
};

// Has no update() of its own and inherits the empty one from Action, so it waits merely by letting
// elapsed time reach the duration.
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override { return create(duration_); }
};

// Runs its actions one after the other.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  // Null entries are skipped, so a trailing nullptr is harmless.
  template <class... A>
  static Sequence* create(A... actions) {
    // The cast brings MoveTo*, CallFunc*, nullptr and so on to one element type, which the braced
    // list needs. The call does not recurse: for a vector argument the non-template overload above
    // is preferred.
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Sequence* clone() const override;

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<float> starts_;
  size_t next_ = 0;       // first action not yet finished
  bool started_ = false;  // whether actions_[next_] has been started
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  // Null entries are skipped, so a trailing nullptr is harmless.
  template <class... A>
  static Spawn* create(A... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Spawn* clone() const override;

 private:
  std::vector<FiniteTimeAction*> actions_;  // retained
  std::vector<bool> finished_;
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  // Completion is counted in whole runs, not in elapsed time as in ActionInterval. With times_ at
  // 3 the action is unfinished while done_ is 0, 1 or 2 and done at 3.
  bool isDone() const override { return done_ >= times_; }
  Repeat* clone() const override;

 private:
  FiniteTimeAction* inner_ = nullptr;  // retained
  unsigned times_ = 1;
  unsigned done_ = 0;  // whole runs finished
};

// Takes an ActionInterval, so an instant action cannot be wrapped directly. It works through
// step() and leaves update() as the empty base version, since endless work has no progress from 0
// to 1.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  // The manager thus does not drop this action by itself; it goes on until it is removed or the
  // manager is reset.
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;

 private:
  ActionInterval* inner_ = nullptr;  // retained
};

// Eases reshape the progress of the action they wrap.
class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  // Adds no reference for the caller, who must retain the action to keep it beyond the life of
  // this ease.
  ActionInterval* getInnerAction() const { return inner_; }

 protected:
  bool initWithAction(ActionInterval* action, float rate);
  virtual float ease(float t) const = 0;
  ActionInterval* inner_ = nullptr;  // retained
  // Exponent of the curve. At rate 2, t^rate turns 0.5 into 0.25 and t^(1/rate) turns 0.25 into
  // 0.5. Both keep 0 at 0 and 1 at 1, so only the pace in between changes, and a rate of 1 changes
  // nothing.
  float rate_ = 1.0f;
};

// t^rate: starts slowly.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;

 protected:
  float ease(float t) const override;
};

// t^(1/rate): ends slowly.
class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;

 protected:
  float ease(float t) const override;
};

class EaseInOut : public ActionEase {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// --- instant actions

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  // Copies the std::function with its captures: values captured by copy are duplicated, while
  // captured pointers and references still lead to the same objects.
  CallFunc* clone() const override { return create(fn_); }

 protected:
  void execute() override;

 private:
  // The callback may remove its own action while it runs. ActionManager::update() holds an extra
  // reference during the step, so this function object is not destroyed in the middle of its call.
  std::function<void()> fn_;
};

// Calls with the node the action runs on.
class CallFuncN : public ActionInstant {
 public:
  static CallFuncN* create(std::function<void(Node*)> fn);
  CallFuncN* clone() const override { return create(fn_); }

 protected:
  void execute() override;

 private:
  std::function<void(Node*)> fn_;
};

// Taking the node out of its parent may give up the last reference held elsewhere. The references
// in ActionManager::update() keep node and action alive until the step has returned.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create(bool cleanup = true);
  RemoveSelf* clone() const override { return create(cleanup_); }

 protected:
  void execute() override;

 private:
  bool cleanup_ = true;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  Show* clone() const override { return create(); }

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  Hide* clone() const override { return create(); }

 protected:
  void execute() override;
};

}  // namespace plat
