// Stand-in bodies of the table layer's operations that other parts of the
// table screen build: the hand, the table controls and menu, the rank badges
// and invitations. Each does nothing (or refuses) until its part is built;
// the part's own source file then takes the definition over from here.
#include "Classes/table/GamePlayLayer.h"

// The leaderboard panel, the table information popup and the player profile.
void GamePlayLayer::refreshLeaderboard() {}
void GamePlayLayer::showBasicInfo(const GameStartInfo&) {}
void GamePlayLayer::onGameChatSetAction(const GameChatActionStruct&) {}
