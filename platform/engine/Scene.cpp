/*
 * Sizes a scene to the director's window and gives it a camera straight away; getScreen then
 * passes over that camera to find the first other child.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Director.h"

namespace plat {

Camera* Camera::create() { return createNode<Camera>(); }

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
  if (!Node::init()) return false;
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getWinSize());
  camera_ = Camera::create();
  addChild(camera_);
  return true;
}

Node* Scene::getScreen() const {
  for (Node* child : getChildren())
    if (child != camera_) return child;
  return nullptr;
}

}  // namespace plat
