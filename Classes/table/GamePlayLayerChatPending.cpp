// STAND-IN BODIES of the table layer's chat operations until the table's
// chat bubbles and in-table inbox are built: each records what it was given
// and shows nothing. This file goes when they land.
#include "Classes/game/GameMsgStruct.h"
#include "Classes/table/GamePlayLayer.h"

void GamePlayLayer::showChatBubble(const GameMsgStruct& entry) { m_chatBubblesAsked.push_back(entry); }
void GamePlayLayer::refreshIncomingMessageListView() { ++m_inboxRefreshesAsked; }
