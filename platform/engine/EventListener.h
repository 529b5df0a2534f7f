// Listeners registered with the event dispatcher: one-by-one touch
// listeners (a listener claims a touch by answering true at touch-began and
// then receives its moves and its end), keyboard listeners and listeners of a
// named custom event. A listener is attached either to a node (scene-graph
// priority: the node drawn on top is asked first) or to a fixed priority.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace plat {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Set by the dispatcher.
  bool isRegistered() const { return registered_; }
  Node* getAssociatedNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }
  bool isPaused() const { return paused_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool paused_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
  uint64_t order_ = 0;  // registration order, breaks ties between fixed priorities
  // The dispatcher's bookkeeping: the place in its list (none when not in
  // it), added during a dispatch (takes part from the next event on), and
  // removed during a dispatch (taken out of the list once it ends).
  static constexpr size_t kNoSlot = static_cast<size_t>(-1);
  size_t slot_ = kNoSlot;
  bool pending_ = false;
  bool dropPending_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  EventListenerTouchOneByOne* clone() const;
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool swallow_ = false;
  std::set<int> claimed_;  // touch ids this listener answered true for
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  EventListenerKeyboard* clone() const;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
  std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
 public:
  static EventListenerCustom* create(const std::string& eventName,
                                     std::function<void(EventCustom*)> callback);
  const std::string& getEventName() const { return eventName_; }

 private:
  friend class EventDispatcher;
  EventListenerCustom(std::string name, std::function<void(EventCustom*)> callback)
      : EventListener(Type::CUSTOM), eventName_(std::move(name)), callback_(std::move(callback)) {}
  std::string eventName_;
  std::function<void(EventCustom*)> callback_;
};

}  // namespace plat
