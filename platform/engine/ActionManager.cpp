/*
 * Keeps a list of nodes, each with its running actions and a pause flag, and advances those
 * actions on each update. An action enters through addAction(), which starts it, and leaves
 * through removeAt() when it is done or removed, or through reset(). Steps and stops can call back
 * into this class, so the code looks entries up again after such calls instead of keeping pointers
 * to them. While an update runs, emptied entries stay in the list and are swept out at its end.
 */
#include "platform/engine/ActionManager.h"

#include <algorithm>

#include "platform/engine/Action.h"
#include "platform/engine/Node.h"

namespace plat {

ActionManager* ActionManager::getInstance() {
  static ActionManager instance;
  return &instance;
}

// The result points into elements_, so it goes stale once an entry is added or erased.
ActionManager::Element* ActionManager::find(const Node* target) {
  for (auto& e : elements_)
    if (e.target == target) return &e;
  return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
  for (const auto& e : elements_)
    if (e.target == target) return &e;
  return nullptr;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e = find(target);
  if (!e) {
    target->retain();
    // The paused argument counts only for a new entry. A node that already has one keeps its
    // current pause state, which covers all its actions. The node is retained once per entry, not
    // once per action.
    elements_.push_back(Element{target, {}, paused});
    e = &elements_.back();
  }
  // Adding the same action to the same node again is ignored: it is neither restarted nor retained
  // twice.
  if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
  action->retain();
  e->actions.push_back(action);
  // Starting may run user code (a start position read); nothing here depends
  // on `e` afterwards.
  action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, size_t index) {
  Action* action = element.actions[index];
  // The action leaves the list before stop() runs, so code called from there no longer finds it.
  // The list's reference is given up last, which keeps the action alive through stop(). Do not use
  // `element` after stop(), as the list may have changed.
  element.actions.erase(element.actions.begin() + static_cast<long>(index));
  action->stop();
  action->release();
}

void ActionManager::dropEmpty() {
  // While stepping, the loop in update() holds element positions; it drops
  // empty elements itself afterwards.
  if (updating_ > 0) return;
  // Targets are gathered first and released after the erase, because a release inside the
  // predicate could re-enter this class while remove_if is still moving entries.
  std::vector<Node*> released;
  elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                 [&](const Element& e) {
                                   if (!e.actions.empty()) return false;
                                   released.push_back(e.target);
                                   return true;
                                 }),
                  elements_.end());
  // Releasing a target can delete it, and its destructor comes back here.
  for (Node* target : released) target->release();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& e : elements_) {
    auto it = std::find(e.actions.begin(), e.actions.end(), action);
    if (it != e.actions.end()) {
      removeAt(e, static_cast<size_t>(it - e.actions.begin()));
      break;
    }
  }
  dropEmpty();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  if (Element* e = find(target)) {
    for (size_t i = 0; i < e->actions.size(); ++i) {
      if (e->actions[i]->getTag() == tag) {
        removeAt(*e, i);
        break;
      }
    }
  }
  dropEmpty();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  if (Element* e = find(target)) {
    // Going backwards means a removal shifts only entries already visited. With tags 5, 7, 5 and a
    // search for 5, index 2 goes, 1 stays and 0 goes.
    for (size_t i = e->actions.size(); i-- > 0;) {
      e = find(target);  // a stop could not add targets, but stay careful
      if (!e || i >= e->actions.size()) break;
      if (e->actions[i]->getTag() == tag) removeAt(*e, i);
    }
  }
  dropEmpty();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  Element* e = find(target);
  if (!e) return;
  while (!e->actions.empty()) {
    removeAt(*e, e->actions.size() - 1);
    e = find(target);
    if (!e) return;
  }
  dropEmpty();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (const Element* e = find(target))
    for (Action* action : e->actions)
      if (action->getTag() == tag) return action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Element* e = find(target);
  return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(const Node* target) {
  if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
  // A counter instead of a flag, so a nested update() does not allow sweeping while the outer one
  // is still running.
  ++updating_;
  // This snapshot stays valid when callbacks add nodes and elements_ reallocates, and its
  // references keep the nodes alive for the whole loop.
  std::vector<RefPtr<Node>> targets;
  targets.reserve(elements_.size());
  for (const auto& e : elements_) targets.emplace_back(e.target);
  for (const RefPtr<Node>& target : targets) {
    Element* e = find(target.get());
    if (!e || e->paused) continue;
    // Copied so that actions added during a step wait for the next update, and so that an action
    // removed within its own step survives until isDone() is checked.
    std::vector<RefPtr<Action>> actions(e->actions.begin(), e->actions.end());
    for (const RefPtr<Action>& action : actions) {
      e = find(target.get());
      if (!e || e->paused) break;
      if (std::find(e->actions.begin(), e->actions.end(), action.get()) == e->actions.end())
        continue;  // stopped by an earlier action's callback
      action->step(dt);
      e = find(target.get());
      if (!e) break;
      auto it = std::find(e->actions.begin(), e->actions.end(), action.get());
      if (it != e->actions.end() && action->isDone())
        removeAt(*e, static_cast<size_t>(it - e->actions.begin()));
    }
  }
  --updating_;
  // The counter is back down before this call; otherwise dropEmpty() would return early and leave
  // the empty entries in place.
  dropEmpty();
}

void ActionManager::reset() {
  std::vector<Element> taken;
  // Swapping first leaves elements_ empty, so calls coming back from stop() or a destructor find
  // no entry and cannot disturb this loop.
  taken.swap(elements_);
  for (auto& e : taken) {
    for (Action* action : e.actions) {
      action->stop();
      action->release();
    }
    e.target->release();
  }
}

}  // namespace plat
