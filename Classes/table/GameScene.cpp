#include "Classes/table/GameScene.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Scene.h"

namespace {
constexpr int kTableLayerTag = 1;
}  // namespace

void GamePlayLayer::onEnter() {
  plat::Layer::onEnter();
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent);
}

void GamePlayLayer::showRequestButton(int count, bool flag) {
  calls_.push_back("showRequestButton " + std::to_string(count) + (flag ? " true" : " false"));
}

plat::Scene* GameScene::createScene() {
  plat::Scene* scene = plat::Scene::create();
  if (GameScene* layer = GameScene::create()) scene->addChild(layer);
  return scene;
}

bool GameScene::init() {
  if (!plat::Layer::init()) return false;
  if (GamePlayLayer* table = GamePlayLayer::create()) addChild(table, 0, kTableLayerTag);
  return true;
}

GamePlayLayer* GameScene::getGamePlayLayer() const {
  for (plat::Node* child : getChildren())
    if (auto* table = dynamic_cast<GamePlayLayer*>(child)) return table;
  return nullptr;
}
