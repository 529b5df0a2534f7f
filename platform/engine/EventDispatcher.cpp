/*
 * Keeps the registered listeners and calls those concerned by each touch, key or custom event.
 * Both ways of adding set the node or fixed priority and then go through add; removals go through
 * drop. A dispatch raises dispatching_, walks a sorted snapshot from ordered and finishes with
 * endDispatch. While that counter is above zero, nested dispatches included, new listeners are
 * marked pending and removed ones only lose registered_, so listeners_ loses no entry until the
 * outermost dispatch ends.
 */
#include "platform/engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace plat {

namespace {

// Drawing order of the visible nodes of the running scene.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
  // Returning before the children leaves the whole subtree without a number, and ordered skips
  // listeners whose node has none.
  if (!node->isVisible()) return;
  const auto& children = node->getChildren();
  // Relies on the children being sorted by local z-order: the first loop stops at the first child
  // that is not negative.
  size_t i = 0;
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    collectDrawOrder(children[i], order);
  // C++17 evaluates the right side first, so numbering starts at 0. With one leaf child at z -1
  // and one at z 2, the first gets 0, this node 1 and the second 2.
  order[node] = order.size();
  for (; i < children.size(); ++i) collectDrawOrder(children[i], order);
}

// A null name matches on type alone; a name narrows the match for custom listeners only.
bool matchesType(const EventListener* l, EventListener::Type type, const std::string* name) {
  if (l->getType() != type) return false;
  if (type == EventListener::Type::CUSTOM && name)
    return static_cast<const EventListenerCustom*>(l)->getEventName() == *name;
  return true;
}

}  // namespace

EventDispatcher* EventDispatcher::getInstance() {
  static EventDispatcher instance;
  return &instance;
}

void EventDispatcher::add(EventListener* listener) {
  if (!listener) return;
  if (listener->registered_) {
    engineAssert(false, "event listener added twice");
    return;
  }
  listener->registered_ = true;
  listener->order_ = nextOrder_++;
  // The node must be set before add runs, because the index entry is made from it here.
  if (listener->node_) byNode_[listener->node_].push_back(listener);
  // Pending listeners also sit out dispatches nested in the running one; the flag is cleared when
  // the outermost ends.
  if (dispatching_ > 0) {
    listener->pending_ = true;
    pendingAdds_.push_back(listener);
  }
  // One removed in the running dispatch is still in the list (and retained).
  if (listener->slot_ != EventListener::kNoSlot) return;
  listener->retain();
  listener->slot_ = listeners_.size();
  listeners_.push_back(listener);
}

// Must run while node_ still holds the key. Emptied entries are erased so the map keeps no keys
// for nodes without listeners.
void EventDispatcher::unindex(EventListener* listener) {
  if (!listener->node_) return;
  auto it = byNode_.find(listener->node_);
  if (it == byNode_.end()) return;
  std::vector<EventListener*>& own = it->second;
  own.erase(std::remove(own.begin(), own.end(), listener), own.end());
  if (own.empty()) byNode_.erase(it);
}

void EventDispatcher::drop(EventListener* listener) {
  if (!listener->registered_) return;
  listener->registered_ = false;
  unindex(listener);
  if (dispatching_ > 0) {
    // Still in the list the dispatch walks: skipped, taken out at its end.
    if (!listener->dropPending_) {
      // The flag keeps a listener that is removed, added again and removed within one dispatch
      // from being queued twice.
      listener->dropPending_ = true;
      dropped_.push_back(listener);
    }
    return;
  }
  detach(listener);
}

// Swaps the last entry in, so no search is needed: taking A out of [A, B, C] gives [C, B], with
// C's slot now 0. When the listener is itself the last entry it is briefly written over itself,
// which is why kNoSlot is set only after the pop. The release comes last since it may destroy the
// listener.
void EventDispatcher::detach(EventListener* listener) {
  // The list has no order: the last entry takes the leaving one's place.
  const size_t slot = listener->slot_;
  EventListener* last = listeners_.back();
  listeners_[slot] = last;
  last->slot_ = slot;
  listeners_.pop_back();
  listener->slot_ = EventListener::kNoSlot;
  listener->node_ = nullptr;
  listener->release();
}

// Walks the subtree with an explicit stack and returns a copy, so callers can change byNode_ while
// looping over the result.
std::vector<EventListener*> EventDispatcher::listenersOf(Node* node, bool recursive) const {
  std::vector<EventListener*> found;
  std::vector<Node*> nodes{node};
  while (!nodes.empty()) {
    Node* n = nodes.back();
    nodes.pop_back();
    if (auto it = byNode_.find(n); it != byNode_.end())
      found.insert(found.end(), it->second.begin(), it->second.end());
    if (recursive) nodes.insert(nodes.end(), n->getChildren().begin(), n->getChildren().end());
  }
  return found;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) return;
  // Tested before any field is written, so a refused second add leaves the existing registration
  // as it was.
  if (listener->registered_) {
    engineAssert(false, "event listener added twice");
    return;
  }
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  // A node that is not yet running gets a paused listener, which stays silent until
  // resumeEventListenersForTarget clears the flag.
  listener->paused_ = !node->isRunning() || node->isPaused();
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
  if (!listener) return;
  if (listener->registered_) {
    engineAssert(false, "event listener added twice");
    return;
  }
  listener->node_ = nullptr;
  listener->fixedPriority_ = fixedPriority == 0 ? 1 : fixedPriority;
  listener->paused_ = false;
  add(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
  auto* listener = EventListenerCustom::create(eventName, std::move(callback));
  addEventListenerWithFixedPriority(listener, 1);
  return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // Forgets claimed touches, so a listener added again later doesn't receive the rest of an old
  // touch.
  if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
    static_cast<EventListenerTouchOneByOne*>(listener)->claimed_.clear();
  drop(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  for (EventListener* l : listenersOf(node, recursive)) {
    // Unindexed before the node is cleared, since unindex needs it to find the entry; the call
    // inside drop then does nothing.
    unindex(l);
    l->node_ = nullptr;  // the node may be on its way out
    drop(l);
  }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
  // Loops over a copy because drop may reorder and shorten listeners_ at once.
  for (EventListener* l : std::vector<EventListener*>(listeners_))
    if (matchesType(l, EventListener::Type::CUSTOM, &eventName)) drop(l);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  for (EventListener* l : std::vector<EventListener*>(listeners_))
    if (l->getType() == type) drop(l);
}

void EventDispatcher::removeAllEventListeners() {
  for (EventListener* l : std::vector<EventListener*>(listeners_)) drop(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  for (EventListener* l : listenersOf(node, recursive)) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
  if (!node) return;
  for (EventListener* l : listenersOf(node, recursive)) l->paused_ = false;
}

void EventDispatcher::endDispatch() {
  --dispatching_;
  if (dispatching_ > 0) return;
  // Pending flags are cleared before the detaches below, which may free a listener that was both
  // added and removed in this dispatch.
  for (EventListener* l : pendingAdds_) l->pending_ = false;
  pendingAdds_.clear();
  std::vector<EventListener*> dropped;
  dropped.swap(dropped_);
  for (EventListener* l : dropped) {
    l->dropPending_ = false;
    // One added again after its removal is registered once more and keeps its slot and its
    // reference.
    if (!l->registered_ && l->slot_ != EventListener::kNoSlot) detach(l);
  }
}

// Rebuilds the draw order from the running scene on each call, then sorts three groups. Fixed
// priorities 5, -1 and -3 with node listeners come out as -3, -1, the nodes, 5. Equal fixed
// priorities keep the order of adding.
std::vector<EventListener*> EventDispatcher::ordered(EventListener::Type type,
                                                     const std::string* customName) {
  std::unordered_map<const Node*, size_t> drawOrder;
  if (Scene* scene = Director::getInstance()->getRunningScene()) collectDrawOrder(scene, drawOrder);

  std::vector<EventListener*> below, graph, above;
  for (EventListener* l : listeners_) {
    if (!l->registered_ || l->pending_ || !l->enabled_ || !matchesType(l, type, customName)) continue;
    if (l->node_) {
      if (l->paused_ || drawOrder.find(l->node_) == drawOrder.end()) continue;
      graph.push_back(l);
    } else if (l->fixedPriority_ < 0) {
      below.push_back(l);
    } else {
      above.push_back(l);
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  };
  std::sort(below.begin(), below.end(), byPriority);
  std::sort(above.begin(), above.end(), byPriority);
  // Topmost node first; on one node, the listener added last first.
  std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
    size_t oa = drawOrder[a->node_], ob = drawOrder[b->node_];
    if (oa != ob) return oa > ob;
    return a->order_ > b->order_;
  });
  std::vector<EventListener*> all;
  all.reserve(below.size() + graph.size() + above.size());
  all.insert(all.end(), below.begin(), below.end());
  all.insert(all.end(), graph.begin(), graph.end());
  all.insert(all.end(), above.begin(), above.end());
  return all;
}

namespace {
// Keeps listeners and their nodes alive through one dispatch.
struct DispatchGuard {
  std::vector<RefPtr<EventListener>> listeners;
  std::vector<RefPtr<Node>> nodes;
  explicit DispatchGuard(const std::vector<EventListener*>& ls) {
    for (EventListener* l : ls) {
      listeners.emplace_back(l);
      if (l->getAssociatedNode()) nodes.emplace_back(l->getAssociatedNode());
    }
  }
};
}  // namespace

// A touch belongs to the listeners whose onTouchBegan returned true: its id goes into their
// claimed_ set, and later phases reach only them. The inner block ends before endDispatch, so
// removals set off by the guard's releases are still deferred.
void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
  if (!touch) return;
  RefPtr<Touch> keepTouch(touch);
  ++dispatching_;
  {
    auto list = ordered(EventListener::Type::TOUCH_ONE_BY_ONE, nullptr);
    DispatchGuard guard(list);
    EventTouch event(code);
    event.retain();  // lives on the stack; handlers may retain and release it
    const int id = touch->getID();
    for (EventListener* base : list) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      if (!l->registered_ || l->pending_) continue;
      event.setCurrentTarget(l->node_);
      if (code == EventTouch::EventCode::BEGAN) {
        // Tested again because an earlier handler in this pass may have paused or disabled this
        // listener.
        if (l->paused_ || !l->enabled_ || !l->onTouchBegan) continue;
        bool claimed = l->onTouchBegan(touch, &event);
        // The handler may have removed its own listener; recording the claim then would leave a
        // stale id. It still swallows the touch.
        if (claimed && l->registered_) l->claimed_.insert(id);
        if ((claimed && l->swallow_) || event.isStopped()) break;
        continue;
      }
      if (l->claimed_.count(id) == 0) continue;
      if (code == EventTouch::EventCode::MOVED) {
        if (l->onTouchMoved) l->onTouchMoved(touch, &event);
      } else {
        // The claim ends before the handler runs, for a cancelled touch as for an ended one, even
        // if no handler is set.
        l->claimed_.erase(id);
        if (code == EventTouch::EventCode::ENDED && l->onTouchEnded) l->onTouchEnded(touch, &event);
        if (code == EventTouch::EventCode::CANCELLED && l->onTouchCancelled)
          l->onTouchCancelled(touch, &event);
      }
      if (l->swallow_ || event.isStopped()) break;
    }
  }
  endDispatch();
}

// Serves keys and custom events through one path. The stop flag is read after each call, so an
// event that arrives already stopped still reaches the first listener.
void EventDispatcher::dispatchEvent(Event* event) {
  if (!event) return;
  if (event->getType() == Event::Type::TOUCH) {
    engineAssert(false, "touch events go through dispatchTouch");
    return;
  }
  RefPtr<Event> keepEvent(event);
  ++dispatching_;
  {
    const std::string* name = nullptr;
    if (event->getType() == Event::Type::CUSTOM)
      name = &static_cast<EventCustom*>(event)->getEventName();
    EventListener::Type type = event->getType() == Event::Type::KEYBOARD
                                   ? EventListener::Type::KEYBOARD
                                   : EventListener::Type::CUSTOM;
    auto list = ordered(type, name);
    DispatchGuard guard(list);
    for (EventListener* l : list) {
      if (!l->registered_ || l->pending_ || l->paused_ || !l->enabled_) continue;
      event->setCurrentTarget(l->node_);
      if (type == EventListener::Type::KEYBOARD) {
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto* key = static_cast<EventKeyboard*>(event);
        const auto& handler = key->isPressed() ? k->onKeyPressed : k->onKeyReleased;
        if (handler) handler(key->getKeyCode(), event);
      } else {
        auto* c = static_cast<EventListenerCustom*>(l);
        if (c->callback_) c->callback_(static_cast<EventCustom*>(event));
      }
      if (event->isStopped()) break;
    }
  }
  endDispatch();
}

// Runs the handlers before returning. userData is passed on as a bare pointer, so it must stay
// valid for the whole call.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
  auto* event = new EventCustom(eventName);
  event->setUserData(userData);
  dispatchEvent(event);
  event->release();
}

std::vector<EventListener*> EventDispatcher::listenersForTarget(const Node* node) const {
  auto it = byNode_.find(node);
  return it == byNode_.end() ? std::vector<EventListener*>() : it->second;
}

size_t EventDispatcher::customListenerCount(const std::string& eventName) const {
  size_t n = 0;
  // Removed listeners stay listed until the dispatch ends, hence the registered_ test. Paused,
  // disabled and pending ones are counted.
  for (EventListener* l : listeners_)
    if (l->registered_ && matchesType(l, EventListener::Type::CUSTOM, &eventName)) ++n;
  return n;
}

size_t EventDispatcher::listenerCount() const {
  size_t n = 0;
  for (EventListener* l : listeners_)
    if (l->registered_) ++n;
  return n;
}

void EventDispatcher::reset() {
  removeAllEventListeners();
  // Outside a dispatch the list is already empty here. Inside one, entries remain until
  // endDispatch, which the assertion reports.
  if (dispatching_ == 0) return;
  engineAssert(false, "event dispatcher reset during a dispatch");
}

}  // namespace plat
