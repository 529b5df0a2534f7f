// Chat: messages sent and arriving, the chat popup, the predefined messages.
//
// Why-notes:
// - Message texts and addresses stay out of the logs.
// - A friend's message is stored even when the table showed it too.
#include "Classes/app/Chat.h"

#include <algorithm>

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatLayer.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/FileUtils.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Value.h"

namespace {

// Each arriving message is offered to the open table first. A friend's message then goes to the
// open popup or the unread list and into the store, while a stranger's gets at most a notice at
// the top. Sending hands the text to the jabber session and records nothing here. Predefined
// messages sit in two lists: m_localSavedPdms is what the device's file holds, and m_pdmsArray is
// the wider list with the server's texts too. Until openStore has run, a friend's message can
// reach the popup but is not kept.
constexpr const char* kPdmFileName = "PDM_PLIST_NAME";
constexpr const char* kPdmKey = "PDM_PLIST_KEY";
constexpr const char* kFriendSays = " says: ";
constexpr const char* kStrangerSays = "Someone says: ";

std::string pdmFilePath() { return plat::FileUtils::getInstance()->getWritablePath() + kPdmFileName; }

bool holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Removes the last entry equal to the text, if any.
void removeLast(std::vector<std::string>& list, const std::string& text) {
  auto last = std::find(list.rbegin(), list.rend(), text);
  // base() of a reverse iterator points one past its element, so stepping on once first gives the
  // element itself. With {a, b, a} and "a", the match is the third entry; next(last).base() is
  // index 2, and {a, b} is left.
  if (last != list.rend()) list.erase(std::next(last).base());
}

CFriendStore* friendStore() { return g_mainApp ? g_mainApp->GetFriendStore() : nullptr; }

}  // namespace

Chat::Chat(Host& host) : host_(host) {}
Chat::~Chat() = default;

void Chat::openStore() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The callback must hold a weak handle: this Chat owns the store and the store holds the
  // callback, so a shared pointer here would keep Chat alive for good. The handle is empty until a
  // shared_ptr owns this object, so openStore cannot do its work from the constructor. The address
  // is looked up at each call, and there is none while nobody is signed in.
  m_chatSqliteHelper = std::make_unique<ChatSqliteHelper>([self = handle()]() -> std::optional<std::string> {
    std::shared_ptr<Chat> live = self.lock();
    const CFriend* mine = live ? live->host_.getMineInfo() : nullptr;
    if (!mine) return std::nullopt;
    return mine->GetJid().Str();
  });
}

void Chat::send(const std::string& to, const std::string& text, const std::string& alternateTo) {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug("AppController", "in sendGameMessage....");
  // Before the jabber session exists the message is dropped, and the caller is not told. Otherwise
  // a non-empty alternateTo replaces the main address; the text goes to one of them, not both.
  if (!CJabber::isJabberInitialised()) return;
  CJabber::getInstance()->SendMessageW(buzz::Jid(alternateTo.empty() ? to : alternateTo), text);
}

void Chat::showPopup(const std::string& conversationId, bool closeAfterSend) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* layer = screens::shownScreen();
  if (!layer) return;
  if (ChatLayer* chat = ChatLayer::createLayer(host_.lobbyPorts(), conversationId, closeAfterSend)) {
    chat->setTag(hubnames::kChatLayerTag);
    layer->addChild(chat, hubnames::kChatLayerTag);
    // Noted only once it is on the layer; popup(), and through it removePopup and showInPopup,
    // finds the window by this note.
    popups_.note(chat);
  }
}

ChatLayer* Chat::popup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return popups_.shown();
}

void Chat::removePopup() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (ChatLayer* chat = popup()) hub::removeLater(chat);
}

// ---------------------------------------------------------------- arrival

void Chat::take(const buzz::Jid& from, const std::string& text, MessageReceivedType kind) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto message = std::make_unique<CPPMessageReceived>();
  message->text = text;
  message->time = ScreenHelpers::GetUTCTimeIntervalSince1970();
  message->from = from;
  message->kind = kind;
  take(std::move(message));
}

void Chat::take(std::unique_ptr<CPPMessageReceived> message) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!message) return;
  // A setting never saved counts as on. When it is off, the message is dropped here, before the
  // table, the store or a notice can see it.
  if (!plat::UserDefault::getInstance()->getBoolForKey("player_chat_activity", true)) return;
  const std::string sender = message->from.BareJid().Str();
  // The table reads the sender's seat from the full address.
  Game* game = host_.getGame();
  // Asked for friends and strangers alike; the answer matters only at the end, where it spares a
  // stranger's message a second showing.
  const bool tableTookIt = game && game->handleMessageReceived(message->from.Str(), message->text);

  CFriendStore* friends = friendStore();
  const CFriend* from = friends ? friends->GetFriendByJabberId(sender) : nullptr;
  if (from) {
    // For a friend named Ann who writes "hi", the content is "Ann says: hi" before the cut. The
    // sender is the address without its resource, the same form used for the friend lookup.
    auto entry = std::make_unique<GameMsgStruct>();
    entry->sender = sender;
    // Cut as the store keeps it, so the screens show what is stored.
    entry->content = ChatSqliteHelper::storedContent(from->GetFriendName() + kFriendSays + message->text);
    entry->time = message->time;
    entry->msgReceivedType = GameMsgStruct::RECEIVED;
    // The chat store keeps its own copy of the fields.
    if (showInPopup(entry.get())) {
      entry->msgType = ChatSqliteHelper::kRead;
      if (m_chatSqliteHelper) m_chatSqliteHelper->AddMessageLogToDataBase(*entry);
    } else {
      entry->msgType = ChatSqliteHelper::kUnread;
      if (m_chatSqliteHelper) {
        // The store must be written before the push: the move gives the entry away, and the
        // pointer is null afterwards.
        m_chatSqliteHelper->AddMessageLogToDataBase(*entry);
        m_chatSqliteHelper->pushIncomingMessageInList(std::move(entry));
      }
      // These come after the push, so the button and the lists already count the new message.
      host_.updateIncomingMessageButton();
      refreshUnreadLists();
    }
    return;
  }
  if (!tableTookIt && host_.isActivityNotificationOn())
    host_.showTopAnimatedNotificationWithMessage(kStrangerSays + message->text);
}

bool Chat::showInPopup(GameMsgStruct* message) const {
  TIVOKA_MAIN_THREAD_ONLY();
  ChatLayer* chat = popup();
  // True only when a popup is up and it accepts the message; on false, take keeps a friend's
  // message as unread.
  return chat && message && chat->updateNewMessageInChatTable(*message);
}

void Chat::refreshUnreadLists() const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->refreshIncomingMessageListView();
  if (GamePlayLayer* layer = hub::shownTableLayer()) layer->refreshIncomingMessageListView();
}

std::vector<std::unique_ptr<GameMsgStruct>>* Chat::unread() const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Null until openStore has run, so callers must check.
  return m_chatSqliteHelper ? m_chatSqliteHelper->getIncomingMessageList() : nullptr;
}

void Chat::showBubble(const GameMsgStruct& entry) const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (GamePlayLayer* layer = hub::shownTableLayer()) layer->showChatBubble(entry);
}

void Chat::refreshPopup() const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (ChatLayer* chat = popup()) chat->updateChatTable();
}

std::optional<std::string> Chat::friendNameByNode(const std::string& node) {
  TIVOKA_MAIN_THREAD_ONLY();
  CFriendStore* friends = friendStore();
  const CFriend* found = friends ? friends->GetFriendByNode(node) : nullptr;
  // No value means no such friend, or no friend store yet; a friend with an empty name still gives
  // a value.
  if (!found) return std::nullopt;
  return found->GetFriendName();
}

// ---------------------------------------------------------------- predefined messages

void Chat::readSaved() {
  TIVOKA_MAIN_THREAD_ONLY();
  const plat::ValueMap saved = plat::FileUtils::getInstance()->getValueMapFromFile(pdmFilePath());
  auto entry = saved.find(kPdmKey);
  // A missing key or a value of another type leaves both lists as they were. Texts are added, not
  // replaced, and those already held are skipped, so reading twice changes nothing.
  if (entry == saved.end() || entry->second.getType() != plat::Value::Type::VECTOR) return;
  for (const plat::Value& value : entry->second.asValueVector()) {
    if (value.getType() != plat::Value::Type::STRING) continue;
    const std::string text = value.asString();
    if (!holds(m_localSavedPdms, text)) m_localSavedPdms.push_back(text);
    if (!holds(m_pdmsArray, text)) m_pdmsArray.push_back(text);
  }
}

void Chat::takeServerList(std::unique_ptr<GamePdmsStruct> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Emptied first so that the last server list does not linger. Saved {a} and server {b, c} give
  // {a, b, c}; with a null record only the saved texts remain.
  m_pdmsArray.clear();
  readSaved();
  if (record) m_pdmsArray.insert(m_pdmsArray.end(), record->pdms.begin(), record->pdms.end());
}

void Chat::writeSaved() const {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::ValueVector texts;
  // The file is rewritten from this list alone. readSaved must therefore have run before add or
  // remove, or texts saved earlier are lost from the file.
  for (const std::string& text : m_localSavedPdms) texts.emplace_back(text);
  plat::ValueMap saved;
  saved[kPdmKey] = plat::Value(texts);
  // Written aside and renamed over the file: a failed write keeps the old one.
  if (!plat::FileUtils::getInstance()->writeToFile(saved, pdmFilePath()))
    hub::logDebug("APPCONTROLLER", "saved messages not written");
}

bool Chat::has(const std::string& text) const {
  TIVOKA_MAIN_THREAD_ONLY();
  return holds(m_localSavedPdms, text) || holds(m_pdmsArray, text);
}

void Chat::add(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  // First in the working list but last among the saved ones, so its place changes when
  // takeServerList rebuilds the list. Nothing here looks for duplicates; has() answers that
  // beforehand.
  m_pdmsArray.insert(m_pdmsArray.begin(), text);
  m_localSavedPdms.push_back(text);
  writeSaved();
}

void Chat::remove(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Takes out one copy from each list. A text known only from the server leaves just this list,
  // and returns if the server sends it again.
  removeLast(m_pdmsArray, text);
  removeLast(m_localSavedPdms, text);
  writeSaved();
}
