// Where each private message goes: to the open table, the open chat popup,
// the unread list with the lobby's or the table's message button, and
// always, for a friend's message, to the chat store.
//
// Why-notes:
// - Message texts and addresses stay out of the logs.
// - A friend's message is stored even when the table showed it too.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/AppRecords.h"
#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/UserDefault.h"

namespace {

constexpr const char* kFriendSays = " says: ";
constexpr const char* kStrangerSays = "Someone says: ";

}  // namespace

void AppController::OnMessageReceived(std::unique_ptr<CPPMessageReceived> message) {
  if (!message) return;
  if (!plat::UserDefault::getInstance()->getBoolForKey("player_chat_activity", true)) return;
  const std::string sender = message->from.BareJid().Str();
  // The table reads the sender's seat from the full address.
  const bool tableTookIt = m_game && m_game->handleMessageReceived(message->from.Str(), message->text);

  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  const CFriend* from = store ? store->GetFriendByJabberId(sender) : nullptr;
  if (from) {
    auto entry = std::make_unique<GameMsgStruct>();
    entry->sender = sender;
    // Cut as the store keeps it, so the screens show what is stored.
    entry->content = ChatSqliteHelper::storedContent(from->GetFriendName() + kFriendSays + message->text);
    entry->time = message->time;
    entry->msgReceivedType = GameMsgStruct::RECEIVED;
    // The chat store keeps its own copy of the fields.
    ChatSqliteHelper* chats = getChatSqliteHelper();
    if (updateNewMessageInChatTable(entry.get())) {
      entry->msgType = ChatSqliteHelper::kRead;
      if (chats) chats->AddMessageLogToDataBase(*entry);
    } else {
      entry->msgType = ChatSqliteHelper::kUnread;
      if (chats) {
        chats->AddMessageLogToDataBase(*entry);
        chats->pushIncomingMessageInList(std::move(entry));
      }
      updateIncomingMessageButton();
      refreshIncomingMessageListView();
    }
    return;
  }
  if (!tableTookIt && m_isActivityNotificationOn) showTopAnimatedNotificationWithMessage(kStrangerSays + message->text);
}

bool AppController::updateNewMessageInChatTable(GameMsgStruct* message) {
  ChatLayer* chat = getChatLayer();
  return chat && message && chat->updateNewMessageInChatTable(*message);
}

void AppController::refreshIncomingMessageListView() {
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) lobby->refreshIncomingMessageListView();
  if (GamePlayLayer* layer = GameScene::runningTableLayer()) layer->refreshIncomingMessageListView();
}

std::vector<std::unique_ptr<GameMsgStruct>>* AppController::getIncomingMessageList() {
  ChatSqliteHelper* chats = getChatSqliteHelper();
  return chats ? chats->getIncomingMessageList() : nullptr;
}

void AppController::showChatBubble(const GameMsgStruct& entry) {
  if (GamePlayLayer* layer = GameScene::runningTableLayer()) layer->showChatBubble(entry);
}

void AppController::updateChatTable() {
  if (ChatLayer* chat = getChatLayer()) chat->updateChatTable();
}

std::optional<std::string> AppController::getFriendNameByNode(const std::string& node) {
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  const CFriend* found = store ? store->GetFriendByNode(node) : nullptr;
  if (!found) return std::nullopt;
  return found->GetFriendName();
}
