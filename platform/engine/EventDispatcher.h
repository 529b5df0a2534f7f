// Routes touches, keys and custom events to listeners.
//
// Order of asking: fixed priorities below 0 (lowest first), then listeners
// attached to nodes, the node drawn last (topmost) first, then fixed
// priorities above 0. Listeners of nodes that are not in the running scene,
// are hidden (or under a hidden parent) or paused are skipped. A swallowing
// touch listener that claims a touch ends the dispatch for that touch.
//
// Listeners added during a dispatch take part from the next event on; those
// removed during a dispatch are skipped at once. The nodes and listeners being
// called are kept alive until the dispatch returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/EventListener.h"

namespace plat {

class Node;

class EventDispatcher {
 public:
  static EventDispatcher* getInstance();

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // Priority 0 is reserved for node listeners and is taken as 1.
  void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
  // A custom-event listener at fixed priority 1.
  EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback);

  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeCustomEventListeners(const std::string& eventName);
  void removeEventListenersForType(EventListener::Type type);
  void removeAllEventListeners();

  void pauseEventListenersForTarget(Node* node, bool recursive = false);
  void resumeEventListenersForTarget(Node* node, bool recursive = false);

  void dispatchEvent(Event* event);
  void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
  // One phase of one touch.
  void dispatchTouch(EventTouch::EventCode code, Touch* touch);

  // Registered (not removed) listeners, for tests.
  std::vector<EventListener*> listenersForTarget(const Node* node) const;
  size_t customListenerCount(const std::string& eventName) const;
  size_t listenerCount() const;

  // Forgets every listener (engine reset).
  void reset();

 private:
  EventDispatcher() = default;
  void add(EventListener* listener);
  // Listeners that take part in an event of this type, in asking order.
  std::vector<EventListener*> ordered(EventListener::Type type, const std::string* customName);
  void sweep();

  std::vector<EventListener*> listeners_;  // retained
  std::vector<EventListener*> pendingAdds_;
  int dispatching_ = 0;
  uint64_t nextOrder_ = 1;
};

}  // namespace plat
