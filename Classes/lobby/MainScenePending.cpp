// STAND-IN BODIES of the lobby's requests, inbox, leaderboard and bonus
// operations until they are built: the hub's refresh calls change nothing
// and the buttons open nothing. Each body goes from here to its own source file when it
// is built; the file goes with the last one.
#include "Classes/lobby/MainScene.h"

void MainScene::refreshRequestLayer() { noteRefresh("refreshRequestLayer"); }
void MainScene::showRequestLayer(plat::Ref*, plat::Widget::TouchEventType) {}
void MainScene::updateIncomingMessageButton() { noteRefresh("updateIncomingMessageButton"); }
void MainScene::refreshIncomingMessageListView() { noteRefresh("refreshIncomingMessageListView"); }
void MainScene::showMessageLayer() {}
void MainScene::showLeaderboardList() {}
void MainScene::refreshLeaderboard() { noteRefresh("refreshLeaderboard"); }
LeaderBoardLayer* MainScene::getLeaderboardLayer() { return nullptr; }
void MainScene::showBonusLayer() {}
void MainScene::disableClaimBonusButton() { noteRefresh("disableClaimBonusButton"); }
void MainScene::updateTimeLabel(float) {}
