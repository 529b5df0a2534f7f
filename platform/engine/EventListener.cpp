/*
 * Moves touches and makes the three listener kinds, each handed out autoreleased, so a caller that
 * doesn't register or retain one loses it when the pool is cleared.
 */
#include "platform/engine/EventListener.h"

namespace plat {

void Touch::setTouchInfo(int id, const Vec2& location, bool start) {
  id_ = id;
  // Must precede the location_ update. Down at (10, 10) gives a delta of (0, 0); moving to (14,
  // 10) then gives (4, 0).
  previous_ = start ? location : location_;
  location_ = location;
  if (start) start_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

// Copies the handlers and the swallow setting only; registration, node and claimed touches stay
// behind, so the clone must be added itself.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
  auto* l = create();
  l->swallow_ = swallow_;
  l->onTouchBegan = onTouchBegan;
  l->onTouchMoved = onTouchMoved;
  l->onTouchEnded = onTouchEnded;
  l->onTouchCancelled = onTouchCancelled;
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
  auto* l = create();
  l->onKeyPressed = onKeyPressed;
  l->onKeyReleased = onKeyReleased;
  return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
  auto* l = new EventListenerCustom(eventName, std::move(callback));
  l->autorelease();
  return l;
}

}  // namespace plat
