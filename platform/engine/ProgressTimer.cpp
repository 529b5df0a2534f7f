/*
 * Shows part of a sprite by clipping: draw turns the percentage into a polygon in the node's own
 * space, pushes it as a clip, draws the sprite with the node's transform and state, then pops the
 * clip. The sprite is retained but not added as a child, so only this draw reaches it. The two
 * actions animate the percentage through setPercentage.
 */
#include "platform/engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"

namespace plat {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  ProgressTimer* p = createNode<ProgressTimer>();
  p->setAnchorPoint(Vec2(0.5f, 0.5f));
  p->setSprite(sprite);
  return p;
}

ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
}

// Retains before releasing, so setting the sprite already held cannot delete it. Null leaves the
// content size as it was.
void ProgressTimer::setSprite(Sprite* sprite) {
  if (sprite) sprite->retain();
  if (sprite_) sprite_->release();
  sprite_ = sprite;
  if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float percent) { percent_ = std::max(0.0f, std::min(100.0f, percent)); }

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) {
  if (!sprite_ || percent_ <= 0) return;
  const Size& s = getContentSize();
  std::vector<Vec2> clip;
  if (type_ == Type::RADIAL) {
    // A fan from the midpoint, reaching past the corners.
    const Vec2 c(midpoint_.x * s.width, midpoint_.y * s.height);
    const float r = std::sqrt(s.width * s.width + s.height * s.height) * 2;
    const float sweep = percent_ / 100.0f * 2.0f * 3.14159265f;
    // One step per two percent: 25 gives 12 steps of 7.5 degrees.
    const int steps = std::max(2, static_cast<int>(percent_ / 2));
    clip.push_back(c);
    for (int i = 0; i <= steps; ++i) {
      float a = sweep * i / steps;
      // Sine for x and cosine for y start the sweep at twelve o'clock; negating x mirrors it.
      float x = std::sin(a) * (reverse_ ? -1.0f : 1.0f);
      clip.push_back(Vec2(c.x + r * x, c.y + r * std::cos(a)));
    }
  } else {
    const float f = percent_ / 100.0f;
    // The shown part grows from the midpoint along the change rate.
    float w = s.width * (barChangeRate_.x > 0 ? f : 1.0f), h = s.height * (barChangeRate_.y > 0 ? f : 1.0f);
    // Width 200 at 30 percent with midpoint 0.5 gives w = 60 and x = 70.
    float x = (s.width - w) * midpoint_.x, y = (s.height - h) * midpoint_.y;
    clip = {Vec2(x, y), Vec2(x + w, y), Vec2(x + w, y + h), Vec2(x, y + h)};
  }
  renderer.pushClip(transform, clip);
  DrawState spriteState = state;
  sprite_->draw(renderer, transform, spriteState);
  renderer.popClip();
}

ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = new ProgressTo();
  a->initWithDuration(duration);
  a->to_ = percent;
  a->autorelease();
  return a;
}

// Reads the start value when the action starts, not when it is created.
void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<ProgressTimer*>(target);
  from_ = timer ? timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
  auto* a = new ProgressFromTo();
  a->initWithDuration(duration);
  a->start_ = fromPercent;
  a->to_ = toPercent;
  a->autorelease();
  return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
  ProgressTo::startWithTarget(target);
  // Must follow the base call, which sets from_ to the timer's current percentage.
  from_ = start_;
}

}  // namespace plat
