// Finding what is on screen: the running scene's main layer, nodes by a test
// of their own, labels by text, whether a node is shown and where its box is.
// The screens, the headless host and the screen tests share these. Walks are
// depth first in drawing order; the first match wins.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Types.h"

namespace plat {

class Label;
class Node;
class Scene;

namespace screen {

// A scene's main layer: the screen's layer goes in after the scene's camera,
// so it is child 1. Null without one.
Node* mainLayerOf(Scene* scene);
// The running scene's main layer, or null.
Node* mainLayer();

// Running, visible and with every parent visible.
bool isShown(const Node* node);
// The node's box in design points.
Rect boxOnScreen(const Node* node);

// Every node under `root` (itself included) that `match` accepts.
std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match);
// The first of them, or null.
Node* findFirst(Node* root, const std::function<bool(Node*)>& match);
// The first label whose text is `text`; with `shownOnly`, the first shown one.
Label* findLabel(Node* root, const std::string& text, bool shownOnly = false);

}  // namespace screen
}  // namespace plat
