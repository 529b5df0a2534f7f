// The widget slider: a bar, a progress part filled up to the percentage and
// a ball at that point. A touch on the bar or the ball moves the ball to
// the finger; listeners hear ball down, percentage changed, ball up and
// cancel.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Widget.h"

namespace plat {

class Scale9Sprite;
class Sprite;

class Slider : public Widget {
 public:
  enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
  using EventCallback = std::function<void(Ref*, EventType)>;

  static Slider* create();
  bool init() override;

  void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
  void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& middle);

  void setPercent(int percent);
  int getPercent() const { return percent_; }
  void setMaxPercent(int max) { maxPercent_ = max > 0 ? max : 100; }
  int getMaxPercent() const { return maxPercent_; }
  void addEventListener(EventCallback callback) { callback_ = std::move(callback); }
  Sprite* getSlidBallNormalRenderer() const { return ballNormal_; }

  bool hitTest(const Vec2& worldPoint) const override;

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  Size rendererSize() const override;
  void onContentSizeChanged() override;
  void onPressStateChanged() override;

 private:
  int percentAt(const Vec2& worldPoint) const;
  void layout();
  void emit(EventType type);

  Scale9Sprite* bar_ = nullptr;  // children
  Scale9Sprite* progress_ = nullptr;
  Node* ball_ = nullptr;
  Sprite* ballNormal_ = nullptr;
  Sprite* ballPressed_ = nullptr;
  Sprite* ballDisabled_ = nullptr;
  bool scale9_ = false;
  int percent_ = 0;
  int maxPercent_ = 100;
  EventCallback callback_;
};

// A bar filled from one side up to a percentage.
class LoadingBar : public Widget {
 public:
  enum class Direction { LEFT, RIGHT };
  static LoadingBar* create();
  static LoadingBar* create(const std::string& texture, float percent = 0);
  static LoadingBar* create(const std::string& texture, TextureResType type, float percent = 0);
  bool init() override;

  void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
  // LEFT grows from the left edge, RIGHT from the right edge.
  void setDirection(Direction d) {
    direction_ = d;
    layout();
  }
  Direction getDirection() const { return direction_; }
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setScale9Enabled(bool on);
  bool isScale9Enabled() const { return scale9_; }
  void setCapInsets(const Rect& middle);
  void setFlippedX(bool flipped);

 protected:
  Size rendererSize() const override;
  void onContentSizeChanged() override;

 private:
  void layout();
  Scale9Sprite* bar_ = nullptr;  // a child
  Direction direction_ = Direction::LEFT;
  float percent_ = 0;
  bool scale9_ = false;
  bool flipped_ = false;
};

}  // namespace plat
