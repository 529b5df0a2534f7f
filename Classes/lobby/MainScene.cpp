#include "Classes/lobby/MainScene.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"

plat::Scene* MainScene::createScene() {
  plat::Scene* scene = plat::Scene::create();
  if (MainScene* layer = MainScene::create()) scene->addChild(layer);
  return scene;
}

void MainScene::onEnter() {
  plat::Layer::onEnter();
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent);
}
