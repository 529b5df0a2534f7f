/*
 * Answers questions about the node tree without changing it. Both searches share one recursive
 * walk that tests a node before its children; the visitor's return value decides whether the walk
 * goes on, and findLabel is findFirst with a test for type, text and, if asked, visibility.
 */
#include "platform/engine/ScreenQuery.h"

#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"

namespace plat::screen {

namespace {

// Stops at the first node `visit` accepts.
bool walk(Node* node, const std::function<bool(Node*)>& visit) {
  if (visit(node)) return true;
  for (Node* child : node->getChildren())
    if (walk(child, visit)) return true;
  return false;
}

}  // namespace

Node* mainLayerOf(Scene* scene) {
  // Fewer than two children means there is at most the camera.
  if (!scene || scene->getChildrenCount() < 2) return nullptr;
  return scene->getChildren()[1];
}

Node* mainLayer() { return mainLayerOf(Director::getInstance()->getRunningScene()); }

bool isShown(const Node* node) {
  if (!node || !node->isRunning()) return false;
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

// Reads the node without a null check, unlike isShown, so callers must pass a real one.
Rect boxOnScreen(const Node* node) {
  const Size& s = node->getContentSize();
  return node->getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height));
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match) {
  std::vector<Node*> found;
  if (root) walk(root, [&](Node* n) {
      if (match(n)) found.push_back(n);
      // Returning false even after a match keeps the walk going through the whole tree.
      return false;
    });
  return found;
}

Node* findFirst(Node* root, const std::function<bool(Node*)>& match) {
  Node* found = nullptr;
  if (root) walk(root, [&](Node* n) { return match(n) ? (found = n, true) : false; });
  return found;
}

Label* findLabel(Node* root, const std::string& text, bool shownOnly) {
  // The cast holds because the test accepts nothing but labels; null passes through it.
  return static_cast<Label*>(findFirst(root, [&](Node* n) {
    auto* label = dynamic_cast<Label*>(n);
    return label && label->getString() == text && (!shownOnly || isShown(label));
  }));
}

}  // namespace plat::screen
