// The chat relay: the hub's chat members, each handed to its chat.
#include "Classes/app/AppController.h"
#include "Classes/app/Chat.h"

void AppController::sendGameMessage(const std::string& to, const std::string& text,
                                    const std::string& alternateTo) {
  m_chat->send(to, text, alternateTo);
}

void AppController::showChatLayerFor(const std::string& conversationId, bool closeAfterSend) {
  m_chat->showPopup(conversationId, closeAfterSend);
}

ChatLayer* AppController::getChatLayer() { return m_chat->popup(); }

void AppController::removeChatLayer() { m_chat->removePopup(); }

void AppController::OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                                      bool) {
  m_chat->take(from, text, kind);
}

void AppController::OnMessageReceived(std::unique_ptr<CPPMessageReceived> message) { m_chat->take(std::move(message)); }

bool AppController::updateNewMessageInChatTable(GameMsgStruct* message) { return m_chat->showInPopup(message); }

void AppController::refreshIncomingMessageListView() { m_chat->refreshUnreadLists(); }

std::vector<std::unique_ptr<GameMsgStruct>>* AppController::getIncomingMessageList() { return m_chat->unread(); }

void AppController::showChatBubble(const GameMsgStruct& entry) { m_chat->showBubble(entry); }

void AppController::updateChatTable() { m_chat->refreshPopup(); }

std::optional<std::string> AppController::getFriendNameByNode(const std::string& node) {
  return Chat::friendNameByNode(node);
}

// ---------------------------------------------------------------- predefined messages

void AppController::readLocallySavedPdms() { m_chat->readSaved(); }

void AppController::OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) {
  m_chat->takeServerList(std::move(record));
}

void AppController::writeLocallySavedPdms() { m_chat->writeSaved(); }

bool AppController::isPdmExist(const std::string& text) const { return m_chat->has(text); }

void AppController::pushDataIntoPdmArray(const std::string& text) { m_chat->add(text); }

void AppController::popDataIntoPdmArray(const std::string& text) { m_chat->remove(text); }

// ---------------------------------------------------------------- the chat's state

std::vector<std::string> AppController::getPdmsArray() const { return m_chat->pdms; }

std::vector<std::string> AppController::getLocalSavedPdms() const { return m_chat->savedPdms; }

void AppController::setLastEnteredText(const std::string& text) { m_chat->lastEnteredText = text; }

std::string AppController::getLastEnteredText() const { return m_chat->lastEnteredText; }

ChatSqliteHelper* AppController::getChatSqliteHelper() const { return m_chat->store.get(); }

Chat& AppController::chat() { return *m_chat; }
