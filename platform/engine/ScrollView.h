// The widget scroll view: a view of a given size onto an inner container
// that can be larger; content added to the scroll view goes into the inner
// container. Dragging moves the container within its bounds; what lies
// outside the view is clipped. The inner container is never smaller than
// the view, and a taller one starts with its top at the view's top.
#pragma once

#include <functional>

#include "platform/engine/Widget.h"

namespace plat {

class ScrollView : public Widget {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType { SCROLLING, SCROLL_TO_TOP, SCROLL_TO_BOTTOM, SCROLL_TO_LEFT, SCROLL_TO_RIGHT };
  using EventCallback = std::function<void(Ref*, EventType)>;
  // A drag longer than this takes the press away from a button inside.
  static constexpr float kDragThreshold = 10.0f;

  static ScrollView* create();
  bool init() override;

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  // The view's size.
  void setContentSize(const Size& size) override;
  void setInnerContainerSize(const Size& size);
  Size getInnerContainerSize() const;
  Node* getInnerContainer() const { return inner_; }
  void setInnerContainerPosition(const Vec2& position);
  Vec2 getInnerContainerPosition() const;

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  Node* getChildByTag(int tag) const override;
  Node* getChildByName(const std::string& name) const override;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 is the top (left), 100 the bottom (right).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  void scrollToTop(float timeSec, bool attenuated);
  void scrollToBottom(float timeSec, bool attenuated);
  void scrollToPercentVertical(float percent, float timeSec, bool attenuated);

  void setBounceEnabled(bool on) { bounce_ = on; }
  bool isBounceEnabled() const { return bounce_; }
  void setScrollBarEnabled(bool on) { scrollBar_ = on; }
  bool isScrollBarEnabled() const { return scrollBar_; }
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }
  void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
  // Whether a world point lies inside the view.
  bool viewContains(const Vec2& worldPoint) const;

  void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
  void visit(Renderer& renderer, const AffineTransform& parentTransform,
             const DrawState& parentState) override;

 protected:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 private:
  void startDrag(Touch* touch);
  void dragTo(Touch* touch);
  Vec2 clamp(const Vec2& position) const;
  void moveInner(const Vec2& position, float timeSec, bool attenuated);
  void emit(EventType type);

  Node* inner_ = nullptr;  // a child
  Direction direction_ = Direction::VERTICAL;
  bool bounce_ = false;
  bool scrollBar_ = true;
  bool clipping_ = true;
  bool dragging_ = false;
  Vec2 dragStart_;
  Vec2 innerAtStart_;
  EventCallback eventCallback_;
};

}  // namespace plat
