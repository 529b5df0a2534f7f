// The view controller's side of the local hand: laying it out again after a
// change, on the table layer of its running table scene.
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"

void MainView::setPositionOfHandCard(int fromIndex) {
  if (!scene_ || !scene_->isRunning()) return;
  if (GamePlayLayer* layer = scene_->getGamePlayLayer()) layer->layOutHand(fromIndex);
}
