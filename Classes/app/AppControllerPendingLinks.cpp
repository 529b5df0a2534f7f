// STAND-IN BODIES of the hub's URL actions and chat-arrival entry points,
// built later: links are recorded and consumed (or kept, as the recorded
// answer says) without effect, messages are dropped.
// Each body goes from here to its own source file when its operation is
// built; the file goes with the last one.
#include "Classes/app/AppController.h"

// --- URL actions
bool AppController::processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
    const std::map<std::string, std::string>& keyValues, const std::string&, int, bool atTable) {
  m_urlActionCalls.push_back(UrlActionCall{keyValues, atTable});
  return m_urlActionAnswer ? m_urlActionAnswer(m_urlActionCalls.back()) : true;
}
void AppController::softUpdate() {}
void AppController::clearDeepLinkURL() { m_deepLinkKeyValue.clear(); }

// --- chat arrival
void AppController::OnMessageReceived(std::unique_ptr<CPPMessageReceived>) {}
bool AppController::updateNewMessageInChatTable(GameMsgStruct*) { return false; }
void AppController::refreshIncomingMessageListView() {}
std::vector<GameMsgStruct*> AppController::getIncomingMessageList() { return {}; }
void AppController::showChatBubble(const GameMsgStruct&) {}
void AppController::updateChatTable() {}
std::optional<std::string> AppController::getFriendNameByNode(const std::string&) { return std::nullopt; }
