// Steps running actions once a frame. It retains each action and its target
// while the action runs, so an action may remove its own node (or stop
// itself and others) from inside a step without anything being freed under
// it. Actions added during a step take their first step in the next frame.
#pragma once

#include <cstddef>
#include <vector>

namespace plat {

class Action;
class Node;

class ActionManager {
 public:
  static ActionManager* getInstance();

  // Starts the action on the target; paused actions do not advance.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  void update(float dt);
  // Drops everything (engine reset).
  void reset();
  size_t targetCount() const { return elements_.size(); }

 private:
  ActionManager() = default;
  struct Element {
    Node* target;                  // retained
    std::vector<Action*> actions;  // retained
    bool paused;
  };
  Element* find(const Node* target);
  const Element* find(const Node* target) const;
  void removeAt(Element& element, size_t index);
  void dropEmpty();

  std::vector<Element> elements_;
  int updating_ = 0;
};

}  // namespace plat
