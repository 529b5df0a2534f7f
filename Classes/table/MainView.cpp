#include "Classes/table/MainView.h"

#include "Classes/game/Game.h"
#include "Classes/table/GameScene.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

MainView::~MainView() { setGameScene(nullptr); }

void MainView::createGame(Game* game) {
  if (!game) return;
  tableId_ = game->getTableId();
  tableType_ = game->getTableType();
  offline_ = game->isUserPlayingOffline();
  seats_.clear();
  for (const auto& [seat, player] : game->getSpritesInfo())
    if (player) seats_[seat] = std::make_unique<Player>(*player);
  plat::Scene* scene = GameScene::createScene();
  setGameScene(dynamic_cast<GameScene*>(scene->getChildren().size() > 1 ? scene->getChildren()[1] : nullptr));
  plat::Director::getInstance()->replaceScene(scene);
  if (game->getGameState() != GAMESTATE_TABLECREATED) ++rebuilds_;
}

void MainView::updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) {
  if (event) events_.push_back(std::move(event));
}

void MainView::setGameScene(GameScene* scene) {
  if (scene == scene_) return;
  if (scene) scene->retain();
  if (scene_) scene_->release();
  scene_ = scene;
}

Player* MainView::getPlayerInfo(const std::string& playerId) {
  for (auto& [seat, player] : seats_)
    if (player->getPlayerId() == playerId) return player.get();
  return nullptr;
}

int MainView::getPlayerIndexById(const std::string& playerId) const {
  for (const auto& [seat, player] : seats_)
    if (player->getPlayerId() == playerId) return seat;
  return -1;
}
