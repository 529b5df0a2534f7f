/*
 * Turns touches into press state, touch reports and clicks, and settles whether a widget's size is
 * its own or its picture's. The listener, which exists only while touch is enabled, forwards each
 * phase to the onTouch methods. They pass the phase to the nearest widget above before they report
 * it to the widget's own callback, so the widget above can clear the highlight and turn an end
 * into a cancel.
 */
#include "platform/engine/Widget.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/ScrollView.h"

namespace plat {

Widget::~Widget() {
  if (listener_) listener_->release();
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  return true;
}

void Widget::setTouchEnabled(bool enabled) {
  // An unchanged setting stops here, so enabling twice does not register a second listener.
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  auto* dispatcher = EventDispatcher::getInstance();
  if (!enabled) {
    if (listener_) {
      dispatcher->removeEventListener(listener_);
      listener_->release();
      listener_ = nullptr;
    }
    return;
  }
  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  listener_->setSwallowTouches(swallow_);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  applySize();
}

void Widget::setContentSize(const Size& size) {
  // Kept even while the picture decides the size: with a 120x40 picture, setting 200x50 leaves
  // 120x40, and a later ignoreContentAdaptWithSize(false) brings 200x50 back.
  customSize_ = size;
  if (ignoreSize_)
    Node::setContentSize(rendererSize());
  else
    Node::setContentSize(size);
}

void Widget::applySize() {
  Node::setContentSize(ignoreSize_ ? rendererSize() : customSize_);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
  Vec2 local = convertToNodeSpace(worldPoint);
  const Size& s = getContentSize();
  if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
  // A touch outside a clipping scroll view cannot reach what it hides.
  for (const Node* p = getParent(); p; p = p->getParent())
    if (auto* clip = dynamic_cast<const ScrollView*>(p))
      if (clip->isClippingEnabled() && !clip->viewContains(worldPoint)) return false;
  return true;
}

bool Widget::onTouchBegan(Touch* touch) {
  highlighted_ = false;
  if (!touchEnabled_ || !enabled_ || !isVisible() || !hitTest(touch->getLocation())) return false;
  // A handler may remove the widget from the tree; this reference keeps it alive until the method
  // ends.
  RefPtr<Widget> keep(this);
  beganAt_ = touch->getLocation();
  highlighted_ = true;
  onPressStateChanged();
  propagate(TouchEventType::BEGAN, touch);
  report(TouchEventType::BEGAN);
  return true;
}

void Widget::onTouchMoved(Touch* touch) {
  RefPtr<Widget> keep(this);
  movedAt_ = touch->getLocation();
  const bool was = highlighted_;
  // Set before the phase goes up, so that a scroll view can clear it again; the comparison below
  // then sees the final state.
  highlighted_ = hitTest(movedAt_);
  // A scroll view above takes the press away once the finger drags.
  propagate(TouchEventType::MOVED, touch);
  if (highlighted_ != was) onPressStateChanged();
  report(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
  RefPtr<Widget> keep(this);
  endedAt_ = touch->getLocation();
  propagate(TouchEventType::ENDED, touch);
  // Read after propagate, so a highlight cleared from above gives CANCELED and no click.
  const bool wasHighlighted = highlighted_;
  highlighted_ = false;
  onPressStateChanged();
  if (wasHighlighted) {
    report(TouchEventType::ENDED);
    if (clickCallback_) {
      // Copied so that a handler which sets a new click callback does not destroy the function it
      // is running in.
      ClickCallback cb = clickCallback_;
      cb(this);
    }
  } else {
    report(TouchEventType::CANCELED);
  }
}

void Widget::onTouchCancelled(Touch* touch) {
  RefPtr<Widget> keep(this);
  propagate(TouchEventType::CANCELED, touch);
  highlighted_ = false;
  onPressStateChanged();
  report(TouchEventType::CANCELED);
}

void Widget::report(TouchEventType type) {
  if (!touchCallback_) return;
  TouchCallback cb = touchCallback_;  // the callback may replace itself
  cb(this, type);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* w = dynamic_cast<Widget*>(p)) {
      w->interceptTouchEvent(type, this, touch);
      return;
    }
  }
}

// Hands the phase to the next widget above with the sender unchanged; an override that does not
// forward it ends the chain there.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* w = dynamic_cast<Widget*>(p)) {
      w->interceptTouchEvent(type, sender, touch);
      return;
    }
  }
}

}  // namespace plat
