// Stand-in bodies of the table layer's operations that other parts of the
// table screen build: the hand, the table controls and menu, the rank badges
// and invitations. Each does nothing (or refuses) until its part is built;
// the part's own source file then takes the definition over from here.
#include "Classes/table/GamePlayLayer.h"

// Hand cards and the seat's profile.
void GamePlayLayer::touchedOnSprite(Player*) {}

// Table controls.
void GamePlayLayer::showChatButton(bool) {}
void GamePlayLayer::showBackButton() {}
void GamePlayLayer::showInfoButton() {}
void GamePlayLayer::showSlidingLeaderBoard(bool) {}
void GamePlayLayer::updateIncomingMessageButton() {}
void GamePlayLayer::onKeyReleased(plat::EventKeyboard::KeyCode, plat::Event*) {}
void GamePlayLayer::showPopUpWithDelay(float) {}

// Quick messages.
plat::Node* GamePlayLayer::createButtonWithMsg(const std::string&) { return nullptr; }

// The leaderboard panel, the table information popup and the player profile.
void GamePlayLayer::refreshLeaderboard() {}
void GamePlayLayer::showBasicInfo(const GameStartInfo&) {}
void GamePlayLayer::onGameChatSetAction(const GameChatActionStruct&) {}
