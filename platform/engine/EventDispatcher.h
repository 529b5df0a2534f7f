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
//
// Adding or removing a listener, and pausing, resuming or removing a node's
// listeners (which every node entering or leaving the scene does), cost the
// same however many listeners are registered: node listeners are kept by
// node, and the list the dispatch orders has no order of its own.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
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
  // Unregisters a listener (no-op when it is not registered); it leaves the
  // list at once, or when the running dispatch ends.
  void drop(EventListener* listener);
  void detach(EventListener* listener);
  void unindex(EventListener* listener);
  // The node's listeners, or with `recursive` those of its whole subtree.
  std::vector<EventListener*> listenersOf(Node* node, bool recursive) const;
  // Listeners that take part in an event of this type, in asking order.
  std::vector<EventListener*> ordered(EventListener::Type type, const std::string* customName);
  void endDispatch();

  std::vector<EventListener*> listeners_;  // retained; no order of its own
  std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;  // registered node listeners
  std::vector<EventListener*> pendingAdds_;
  std::vector<EventListener*> dropped_;
  int dispatching_ = 0;
  uint64_t nextOrder_ = 1;
};

}  // namespace plat
