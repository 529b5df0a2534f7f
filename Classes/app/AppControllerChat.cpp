// The chat relay: the hub's chat members, each handed to its chat.
#include "Classes/app/AppController.h"
#include "Classes/app/Chat.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "platform/MainThread.h"

// Passes chat calls from the hub to the Chat object behind m_chat, with the
// TIVOKA_MAIN_THREAD_ONLY guard first in each member. Messages, the popup and the predefined texts
// go through Chat's own methods, while the state accessors read or write its fields directly. The
// unread-message reads and deletes go one step further, to the m_chatSqliteHelper that Chat holds,
// and allow for its being null. Table chat takes another path altogether: it lives in the current
// Game and exists only while there is one. m_chat itself is dereferenced without a test, so it
// must be set before these members are called.
void AppController::sendGameMessage(const std::string& to, const std::string& text,
                                    const std::string& alternateTo) {
                                      TIVOKA_MAIN_THREAD_ONLY();
                                      m_chat->send(to, text, alternateTo);
                                    }

void AppController::showChatLayerFor(const std::string& conversationId, bool closeAfterSend) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->showPopup(conversationId, closeAfterSend);
}

ChatLayer* AppController::getChatLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->popup();
}

void AppController::removeChatLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->removePopup();
}

// The unnamed bool is ignored; the sender, text and kind go on to the chat. The overload below
// takes a whole message record instead.
void AppController::OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                                      bool) {
                                        TIVOKA_MAIN_THREAD_ONLY();
                                        m_chat->take(from, text, kind);
                                      }

// Ownership of the record passes to the chat, so the caller's pointer is null after the call.
void AppController::OnMessageReceived(std::unique_ptr<CPPMessageReceived> message) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->take(std::move(message));
}

// The result comes straight from showInPopup(), so a caller can tell whether the popup took the
// message.
bool AppController::updateNewMessageInChatTable(GameMsgStruct* message) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->showInPopup(message);
}

void AppController::refreshIncomingMessageListView() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->refreshUnreadLists();
}

// Returns a pointer to a list the caller can change, not a copy. Code that only needs to read can
// use incomingMessages() instead.
std::vector<std::unique_ptr<GameMsgStruct>>* AppController::getIncomingMessageList() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->unread();
}

void AppController::showChatBubble(const GameMsgStruct& entry) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->showBubble(entry);
}

void AppController::updateChatTable() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->refreshPopup();
}

// Asked of the Chat class rather than of the m_chat object, so it uses none of the chat's state.
// An empty optional has to be told apart from a name that is an empty string.
std::optional<std::string> AppController::getFriendNameByNode(const std::string& node) {
  TIVOKA_MAIN_THREAD_ONLY();
  return Chat::friendNameByNode(node);
}

// ---------------------------------------------------------------- predefined messages

void AppController::readLocallySavedPdms() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->readSaved();
}

// The record is moved on, so the chat decides how long it lives.
void AppController::OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->takeServerList(std::move(record));
}

void AppController::writeLocallySavedPdms() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->writeSaved();
}

bool AppController::isPdmExist(const std::string& text) const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->has(text);
}

void AppController::pushDataIntoPdmArray(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->add(text);
}

void AppController::popDataIntoPdmArray(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_chat->remove(text);
}

// ---------------------------------------------------------------- the chat's state

std::vector<std::string> AppController::getPdmsArray() const {
  // Returned by value: changing the result leaves the chat's array as it was. Changes go through
  // pushDataIntoPdmArray() and popDataIntoPdmArray().
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->m_pdmsArray;
}

std::vector<std::string> AppController::getLocalSavedPdms() const {
  // Also a copy, taken from a separate field, so the saved list and the array above can differ.
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->m_localSavedPdms;
}

void AppController::setLastEnteredText(const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Overwrites the previous text; one value is kept, not one for each conversation.
  m_chat->m_lastEnteredText = text;
}

std::string AppController::getLastEnteredText() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->m_lastEnteredText;
}

// Null when the chat has no helper, so callers must test the result. The chat keeps ownership, and
// the pointer must not be deleted or kept beyond the helper's life.
ChatSqliteHelper* AppController::getChatSqliteHelper() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_chat->m_chatSqliteHelper.get();
}

// The reference is good only as long as the object m_chat points to.
Chat& AppController::chat() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_chat;
}

// ---------------------------------------------------------------- the chat screens' reads

ReadOnlyList<GameMsgStruct> AppController::incomingMessages() const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Without a helper the wrapper is built around a null list, so a screen gets a ReadOnlyList in
  // both cases and needs no test for the helper.
  return ReadOnlyList<GameMsgStruct>(m_chat->m_chatSqliteHelper ? m_chat->m_chatSqliteHelper->getIncomingMessageList() : nullptr);
}

// Does nothing when there is no helper, and the caller is not told. The two deletes below behave
// the same way.
void AppController::deleteIncomingMessagesForSender(const std::string& sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_chat->m_chatSqliteHelper) m_chat->m_chatSqliteHelper->deleteIncomingMessagesForSender(sender);
}

// The index is handed on as it is, so it must match the helper's list at the time of the call;
// look it up again after another delete.
void AppController::deleteIncomingMessageAtIndex(long index) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_chat->m_chatSqliteHelper) m_chat->m_chatSqliteHelper->deleteIncomingMessageAtIndex(index);
}

void AppController::deleteAllIncomingMessages(bool markAsRead) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_chat->m_chatSqliteHelper) m_chat->m_chatSqliteHelper->deleteAllIncomingMessages(markAsRead);
}

// Keeps two cases apart: an empty optional means there is no helper to ask, while 0 means the
// helper was asked and its list is empty.
std::optional<int> AppController::unreadMessageCount() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!m_chat->m_chatSqliteHelper) return std::nullopt;
  return m_chat->m_chatSqliteHelper->getIncomingMessageListSize();
}

// Without a helper the line is dropped silently, so a return from here does not prove that it was
// stored.
void AppController::storeChatLine(const GameMsgStruct& line) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (m_chat->m_chatSqliteHelper) m_chat->m_chatSqliteHelper->AddMessageLogToDataBase(line);
}

// Points into the current game's own vector. Null means no game, which differs from a game with no
// lines yet. Fetch it again for each use: the pointer ends with the game, and an added line can
// move the elements.
const std::vector<GameMsgStruct>* AppController::tableChat() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const Game* game = getGame();
  return game ? &game->getTableChatVector() : nullptr;
}

// Returns false, with the line dropped, when no game is open.
bool AppController::addTableChatLine(const GameMsgStruct& line) {
  TIVOKA_MAIN_THREAD_ONLY();
  Game* game = getGame();
  if (!game) return false;
  // Table chat is never stored: the table model keeps it.
  game->addMessageToTableChatVector(line);
  return true;
}
