#include "platform/engine/Action.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"

namespace plat {

namespace {
// Summed frame times miss round numbers by a little.
constexpr float kTimeEpsilon = 1e-4f;

template <class T>
T* autoreleased(T* action) {
  action->autorelease();
  return action;
}
}  // namespace

// --- base classes

void Action::startWithTarget(Node* target) {
  target_ = target;
  originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

bool Action::isDone() const { return true; }

void ActionInterval::initWithDuration(float duration) { duration_ = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.0f;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = duration_ > 0.0f ? elapsed_ / duration_ : 1.0f;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    t = 1.0f;
    elapsed_ = std::max(elapsed_, duration_);
  }
  update(std::min(1.0f, std::max(0.0f, t)));
}

void ActionInstant::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void ActionInstant::update(float) {
  if (done_) return;
  done_ = true;
  execute();
}

// --- interval actions

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->end_ = position;
  return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (target_) target_->setPosition(start_ + delta_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->endX_ = scaleX;
  a->endY_ = scaleY;
  return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (target_)
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration);
  a->byX_ = scaleX;
  a->byY_ = scaleY;
  return autoreleased(a);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->end_ = degrees;
  return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The shorter way round, as the engine turns.
  start_ = std::fmod(target->getRotation(), 360.0f);
  delta_ = end_ - start_;
  if (delta_ > 180.0f) delta_ -= 360.0f;
  if (delta_ < -180.0f) delta_ += 360.0f;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->delta_ = deltaDegrees;
  return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration);
  a->end_ = opacity;
  return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  float value = start_ + (static_cast<float>(end_) - start_) * t;
  target_->setOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration);
  a->end_ = 255;
  return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration);
  a->end_ = 0;
  return autoreleased(a);
}

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  return autoreleased(a);
}

// --- sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Sequence();
  float total = 0.0f;
  for (FiniteTimeAction* action : actions) {
    if (!action) continue;
    action->retain();
    a->actions_.push_back(action);
    a->starts_.push_back(total);
    total += action->getDuration();
  }
  a->initWithDuration(total);
  return autoreleased(a);
}

Sequence::~Sequence() {
  for (FiniteTimeAction* action : actions_) action->release();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return create(copies);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  next_ = 0;
  started_ = false;
}

void Sequence::stop() {
  if (started_ && next_ < actions_.size()) actions_[next_]->stop();
  started_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  const float now = t * duration_;
  Node* target = target_;
  while (target_ && next_ < actions_.size()) {
    FiniteTimeAction* action = actions_[next_];
    const float start = starts_[next_];
    const float length = action->getDuration();
    if (now + kTimeEpsilon < start && t < 1.0f) break;
    if (!started_) {
      action->startWithTarget(target);
      started_ = true;
    }
    const bool finished = t >= 1.0f || length <= 0.0f || now + kTimeEpsilon >= start + length;
    if (!finished) {
      action->update((now - start) / length);
      break;
    }
    action->update(1.0f);
    // A callback may have stopped this sequence (its node removed).
    if (!target_) return;
    action->stop();
    started_ = false;
    ++next_;
  }
}

// --- spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* a = new Spawn();
  float longest = 0.0f;
  for (FiniteTimeAction* action : actions) {
    if (!action) continue;
    action->retain();
    a->actions_.push_back(action);
    longest = std::max(longest, action->getDuration());
  }
  a->initWithDuration(longest);
  return autoreleased(a);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* action : actions_) action->release();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* action : actions_) copies.push_back(action->clone());
  return create(copies);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
  finished_.assign(actions_.size(), true);
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const float now = t * duration_;
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    const float length = actions_[i]->getDuration();
    const float local = length > 0.0f ? std::min(1.0f, now / length) : 1.0f;
    const bool done = t >= 1.0f || local + kTimeEpsilon >= 1.0f;
    actions_[i]->update(done ? 1.0f : local);
    if (!target_) return;
    if (done) {
      actions_[i]->stop();
      finished_[i] = true;
    }
  }
}

// --- repeats

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  auto* a = new Repeat();
  action->retain();
  a->inner_ = action;
  a->times_ = std::max(1u, times);
  a->initWithDuration(action->getDuration() * a->times_);
  return autoreleased(a);
}

Repeat::~Repeat() { inner_->release(); }

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  const float length = inner_->getDuration();
  const float now = t * duration_;
  Node* target = target_;
  while (target_ && done_ < times_) {
    const float runEnd = (done_ + 1) * length;
    if (t >= 1.0f || length <= 0.0f || now + kTimeEpsilon >= runEnd) {
      inner_->update(1.0f);
      if (!target_) return;
      inner_->stop();
      ++done_;
      if (done_ < times_) inner_->startWithTarget(target);
      if (length <= 0.0f && t < 1.0f) break;  // one run per frame without duration
      continue;
    }
    inner_->update((now - done_ * length) / length);
    break;
  }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
  auto* a = new RepeatForever();
  action->retain();
  a->inner_ = action;
  a->initWithDuration(action->getDuration());
  return autoreleased(a);
}

RepeatForever::~RepeatForever() { inner_->release(); }

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  inner_->step(dt);
  // Carry the time past the end into the next run; a run without duration
  // happens once a frame.
  int guard = 0;
  while (target_ && inner_->isDone() && guard++ < 1000) {
    const float over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target);
    if (inner_->getDuration() <= 0.0f || over <= kTimeEpsilon) break;
    inner_->step(over);
  }
}

// --- eases

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* action, float rate) {
  if (!action) return false;
  action->retain();
  inner_ = action;
  rate_ = rate;
  initWithDuration(action->getDuration());
  return true;
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(t >= 1.0f ? 1.0f : ease(t)); }

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  auto* a = new EaseIn();
  a->initWithAction(action, rate);
  return autoreleased(a);
}
EaseIn* EaseIn::clone() const { return create(inner_->clone(), rate_); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  auto* a = new EaseOut();
  a->initWithAction(action, rate);
  return autoreleased(a);
}
EaseOut* EaseOut::clone() const { return create(inner_->clone(), rate_); }
float EaseOut::ease(float t) const { return std::pow(t, 1.0f / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
  auto* a = new EaseInOut();
  a->initWithAction(action, rate);
  return autoreleased(a);
}
EaseInOut* EaseInOut::clone() const { return create(inner_->clone(), rate_); }
float EaseInOut::ease(float t) const {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * std::pow(t, rate_);
  return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

// --- instant actions

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}

void CallFunc::execute() {
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  auto* a = new CallFuncN();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}

void CallFuncN::execute() {
  if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf();
  a->cleanup_ = cleanup;
  return autoreleased(a);
}

void RemoveSelf::execute() {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Show* Show::create() { return autoreleased(new Show()); }
void Show::execute() {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::execute() {
  if (target_) target_->setVisible(false);
}

}  // namespace plat
