// The base of the touchable widgets (button, slider, scroll view, edit box).
//
// A widget with touch enabled claims a touch that starts inside it (and not
// outside a clipping scroll view above it) while it is visible and enabled,
// and reports the phases to its touch callback: began, moved, ended when the
// touch ends on it, cancelled when it ends elsewhere or is cancelled. A
// touch that ends on it also calls the click callback. A scroll view above a
// widget sees the touch too, and a drag takes the press away from the widget.
#pragma once

#include <functional>

#include "platform/engine/Node.h"

namespace plat {

class EventListenerTouchOneByOne;
class Touch;

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
  enum class TextureResType { LOCAL = 0, PLIST = 1 };
  using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
  using ClickCallback = std::function<void(Ref* sender)>;

  ~Widget() override;
  bool init() override;

  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  virtual void setBright(bool bright) { bright_ = bright; }
  bool isBright() const { return bright_; }
  virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  bool isHighlighted() const { return highlighted_; }
  void setSwallowTouches(bool swallow);
  // When true (the default for picture widgets) the content size follows
  // the picture; when false, the size given to setContentSize stays.
  virtual void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(const Size& size) override;

  // The point is in world (design) space.
  virtual bool hitTest(const Vec2& worldPoint) const;
  Vec2 getTouchBeganPosition() const { return beganAt_; }
  Vec2 getTouchMovePosition() const { return movedAt_; }
  Vec2 getTouchEndPosition() const { return endedAt_; }

  // Called by a widget below this one in the tree for each phase of its
  // touch; a scroll view scrolls on it.
  virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

 protected:
  virtual bool onTouchBegan(Touch* touch);
  virtual void onTouchMoved(Touch* touch);
  virtual void onTouchEnded(Touch* touch);
  virtual void onTouchCancelled(Touch* touch);
  // The natural size of the widget's picture.
  virtual Size rendererSize() const { return getContentSize(); }
  virtual void onPressStateChanged() {}
  void report(TouchEventType type);
  void propagate(TouchEventType type, Touch* touch);
  void applySize();

  Size customSize_;
  bool ignoreSize_ = true;

 private:
  TouchCallback touchCallback_;
  ClickCallback clickCallback_;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained while touch is enabled
  bool touchEnabled_ = false;
  bool enabled_ = true;
  bool bright_ = true;
  bool highlighted_ = false;
  bool swallow_ = true;
  Vec2 beganAt_, movedAt_, endedAt_;
};

}  // namespace plat
