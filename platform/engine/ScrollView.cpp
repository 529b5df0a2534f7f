/*
 * Scrolls by moving one inner container behind a fixed view: children added to the view land in
 * the container. Jumps, timed scrolls and drags all aim at positions run through clamp, so that no
 * gap opens at the container's edges. Touches come in on the view itself or through
 * interceptTouchEvent with another widget as sender, and both routes share the drag state recorded
 * by startDrag. init must run first, since most methods use the container without a check.
 */
#include "platform/engine/ScrollView.h"

#include <algorithm>

#include "platform/engine/Action.h"
#include "platform/engine/Event.h"
#include "platform/engine/Renderer.h"

namespace plat {

namespace {
// Marks the scroll action so that a new move or a drag can stop it and leave other actions on the
// container running.
constexpr int kScrollActionTag = 0x5c011;
}

ScrollView* ScrollView::create() { return createNode<ScrollView>(); }

bool ScrollView::init() {
  if (!Widget::init()) return false;
  ignoreSize_ = false;
  setAnchorPoint(Vec2::ZERO);
  inner_ = Node::create();
  inner_->setAnchorPoint(Vec2::ZERO);
  // Calls the base version by name, because this class's own addChild would add the container to
  // itself.
  Node::addChild(inner_, 1);
  setTouchEnabled(true);
  return true;
}

void ScrollView::setContentSize(const Size& size) {
  Widget::setContentSize(size);
  // A new view size can leave the container too small or out of range, so its own size is applied
  // again. Before init there is no container yet.
  if (inner_) setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
  if (!inner_) return;
  const Size& view = getContentSize();
  const Size old = inner_->getContentSize();
  Size s(std::max(size.width, view.width), std::max(size.height, view.height));
  // Keep the top where it was (a new container starts at the top).
  float topGap = old.height > 0 ? old.height + inner_->getPositionY() : view.height;
  inner_->setContentSize(s);
  // The size is set first because clamp reads it. With a view 100 high and a container 300 high at
  // y -50, the top is at 250; growing to 500 puts y at 250 - 500 = -250.
  inner_->setPosition(clamp(Vec2(inner_->getPositionX(), topGap - s.height)));
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  inner_->setPosition(clamp(position));
  emit(EventType::SCROLLING);
}

Vec2 ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }

void ScrollView::removeChild(Node* child, bool cleanup) {
  // The container stays for the view's whole use, as the other methods depend on it.
  if (child == inner_) return;
  if (child && child->getParent() == inner_)
    inner_->removeChild(child, cleanup);
  else
    Widget::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

// With a view 100 high and a container 300 high, y may run from -200 (top showing) to 0 (bottom
// showing): 50 becomes 0 and -250 becomes -200. A container no larger than the view is pinned at
// 0.
Vec2 ScrollView::clamp(const Vec2& p) const {
  const Size& view = getContentSize();
  const Size& in = inner_->getContentSize();
  float minX = std::min(0.0f, view.width - in.width), minY = std::min(0.0f, view.height - in.height);
  return Vec2(std::min(0.0f, std::max(minX, p.x)), std::min(0.0f, std::max(minY, p.y)));
}

void ScrollView::moveInner(const Vec2& position, float timeSec, bool attenuated) {
  // Stops the earlier scroll even for an immediate move; otherwise it would go on and pull the
  // container away again.
  inner_->stopActionByTag(kScrollActionTag);
  Vec2 target = clamp(position);
  if (timeSec <= 0) {
    inner_->setPosition(target);
    emit(EventType::SCROLLING);
    return;
  }
  ActionInterval* move = MoveTo::create(timeSec, target);
  if (attenuated) move = EaseOut::create(move, 2.0f);
  Action* action = inner_->runAction(move);
  action->setTag(kScrollActionTag);
}

void ScrollView::jumpToTop() { moveInner(Vec2(inner_->getPositionX(), getContentSize().height - inner_->getContentSize().height), 0, false); }
void ScrollView::jumpToBottom() { moveInner(Vec2(inner_->getPositionX(), 0), 0, false); }
void ScrollView::jumpToLeft() { moveInner(Vec2(0, inner_->getPositionY()), 0, false); }
void ScrollView::jumpToRight() {
  moveInner(Vec2(getContentSize().width - inner_->getContentSize().width, inner_->getPositionY()), 0, false);
}

void ScrollView::jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }

void ScrollView::jumpToPercentHorizontal(float percent) {
  float minX = getContentSize().width - inner_->getContentSize().width;
  // Percent 0 is the left edge. With a view 100 wide and a container 300 wide, 25 percent gives
  // -200 * 0.25 = -50.
  moveInner(Vec2(minX * percent / 100.0f, inner_->getPositionY()), 0, false);
}

void ScrollView::scrollToTop(float timeSec, bool attenuated) { scrollToPercentVertical(0, timeSec, attenuated); }
void ScrollView::scrollToBottom(float timeSec, bool attenuated) { scrollToPercentVertical(100, timeSec, attenuated); }

void ScrollView::scrollToPercentVertical(float percent, float timeSec, bool attenuated) {
  float minY = getContentSize().height - inner_->getContentSize().height;
  // Percent counts down from the top while y runs up, hence the 1 - percent. For heights 100 and
  // 300, 0 gives -200, 25 gives -150 and 100 gives 0.
  moveInner(Vec2(inner_->getPositionX(), minY * (1.0f - percent / 100.0f)), timeSec, attenuated);
}

bool ScrollView::viewContains(const Vec2& worldPoint) const {
  Vec2 local = convertToNodeSpace(worldPoint);
  const Size& s = getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(local);
}

void ScrollView::emit(EventType type) {
  if (!eventCallback_) return;
  // Calls a copy, so a callback that replaces or clears eventCallback_ does not destroy the
  // function being run.
  EventCallback cb = eventCallback_;
  cb(this, type);
}

void ScrollView::startDrag(Touch* touch) {
  dragging_ = true;
  dragStart_ = touch->getLocation();
  innerAtStart_ = inner_->getPosition();
  // A timed scroll still running would move the container against the finger.
  inner_->stopActionByTag(kScrollActionTag);
}

void ScrollView::dragTo(Touch* touch) {
  if (!dragging_) return;
  Vec2 delta = touch->getLocation() - dragStart_;
  if (direction_ == Direction::VERTICAL) delta.x = 0;
  if (direction_ == Direction::HORIZONTAL) delta.y = 0;
  if (direction_ == Direction::NONE) return;
  // Measured from the start of the drag, not from the last move, so clamped steps add up no error:
  // the container follows again where the finger comes back into range.
  inner_->setPosition(clamp(innerAtStart_ + delta));
  emit(EventType::SCROLLING);
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!Widget::onTouchBegan(touch)) return false;
  startDrag(touch);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  Widget::onTouchMoved(touch);
  dragTo(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
  Widget::onTouchEnded(touch);
  dragging_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch) {
  Widget::onTouchCancelled(touch);
  dragging_ = false;
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
  switch (type) {
    case TouchEventType::BEGAN:
      startDrag(touch);
      break;
    case TouchEventType::MOVED:
      // Small movements leave the sender's press alone. Past the threshold its highlight goes, and
      // the container moves by the full distance from the start, threshold included.
      if ((touch->getLocation() - dragStart_).length() > kDragThreshold) {
        sender->setHighlighted(false);
        dragTo(touch);
      }
      break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
      dragging_ = false;
      break;
  }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                       const DrawState& parentState) {
  if (!isVisible()) return;
  if (!clipping_) {
    Widget::visit(renderer, parentTransform, parentState);
    return;
  }
  const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
  const Size& s = getContentSize();
  renderer.pushClip(world, {Vec2(0, 0), Vec2(s.width, 0), Vec2(s.width, s.height), Vec2(0, s.height)});
  // Gets the parent's transform just as the unclipped path does; world, which includes the view's
  // own transform, serves the clip alone. The clip must be popped afterwards, or it would cut
  // whatever is drawn next.
  Widget::visit(renderer, parentTransform, parentState);
  renderer.popClip();
}

}  // namespace plat
