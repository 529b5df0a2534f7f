// Input and custom events as listeners receive them: a touch (one finger, in
// design points), a key, or a named custom event with user data. Any
// listener may stop an event, which ends its dispatch.
#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

namespace plat {

class Node;

class Event : public Ref {
 public:
  enum class Type { TOUCH, KEYBOARD, CUSTOM };
  explicit Event(Type type) : type_(type) {}
  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed-priority ones).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

// One finger from touch-down to touch-up.
class Touch : public Ref {
 public:
  Touch() = default;
  int getID() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  // The engine's input layer moves the finger.
  void setTouchInfo(int id, const Vec2& location, bool start);

 private:
  int id_ = 0;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
  explicit EventTouch(EventCode code) : Event(Type::TOUCH), code_(code) {}
  EventCode getEventCode() const { return code_; }

 private:
  EventCode code_;
};

class EventKeyboard : public Event {
 public:
  // Only the Android back key has a fixed number that the game relies on.
  enum class KeyCode {
    KEY_NONE = 0,
    KEY_BACK = 6,
    KEY_ESCAPE = 6,
    KEY_MENU = 15,
    KEY_ENTER = 35,
    KEY_SPACE = 59,
  };
  EventKeyboard(KeyCode code, bool pressed) : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
  KeyCode getKeyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name) : Event(Type::CUSTOM), name_(std::move(name)) {}
  const std::string& getEventName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

 private:
  std::string name_;
  void* userData_ = nullptr;
};

}  // namespace plat
