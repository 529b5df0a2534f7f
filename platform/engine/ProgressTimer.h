// Shows part of a sprite: a radial wedge swept clockwise from twelve
// o'clock (the timers on the seats), or a bar from its midpoint. The
// percentage is the part shown.
#pragma once

#include "platform/engine/Action.h"
#include "platform/engine/Node.h"

namespace plat {

class Sprite;

class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };
  static ProgressTimer* create(Sprite* sprite);
  ~ProgressTimer() override;

  void setType(Type type) { type_ = type; }
  Type getType() const { return type_; }
  void setPercentage(float percent);
  float getPercentage() const { return percent_; }
  // Radial: the centre of the sweep (fractions of the size). Bar: where the
  // bar grows from.
  void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
  const Vec2& getMidpoint() const { return midpoint_; }
  // Bar only: (1, 0) grows sideways, (0, 1) upwards.
  void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  // Radial counter-clockwise.
  void setReverseDirection(bool reverse) { reverse_ = reverse; }
  bool isReverseDirection() const { return reverse_; }
  Sprite* getSprite() const { return sprite_; }
  void setSprite(Sprite* sprite);

  void draw(Renderer& renderer, const AffineTransform& transform, const DrawState& state) override;

 private:
  Sprite* sprite_ = nullptr;  // retained, drawn through this node
  Type type_ = Type::RADIAL;
  float percent_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
  bool reverse_ = false;
};

class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override { return create(duration_, to_); }

 protected:
  float from_ = 0, to_ = 0;
};

class ProgressFromTo : public ProgressTo {
 public:
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  void startWithTarget(Node* target) override;
  ProgressFromTo* clone() const override { return create(duration_, start_, to_); }

 private:
  float start_ = 0;
};

}  // namespace plat
