// The chat relay: sending chat messages, the chat popup, received messages
// handed on, and the predefined messages: the server's list and the user's
// own, which live in a small dictionary file in the writable folder.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/lobby/ChatLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/FileUtils.h"
#include "platform/engine/Value.h"

namespace {

constexpr const char* kPdmFileName = "PDM_PLIST_NAME";
constexpr const char* kPdmKey = "PDM_PLIST_KEY";

std::string pdmFilePath() { return plat::FileUtils::getInstance()->getWritablePath() + kPdmFileName; }

bool holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Removes the last entry equal to the text, if any.
void removeLast(std::vector<std::string>& list, const std::string& text) {
  auto last = std::find(list.rbegin(), list.rend(), text);
  if (last != list.rend()) list.erase(std::next(last).base());
}

}  // namespace

void AppController::sendGameMessage(const std::string& to, const std::string& text,
                                    const std::string& alternateTo) {
  hub::logDebug("AppController", "in sendGameMessage....");
  if (!CJabber::isJabberInitialised()) return;
  CJabber::getInstance()->SendMessageW(buzz::Jid(alternateTo.empty() ? to : alternateTo), text);
}

void AppController::showChatLayerFor(const std::string& conversationId, bool closeAfterSend) {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  if (!layer) return;
  if (ChatLayer* chat = ChatLayer::createLayer(conversationId, closeAfterSend)) {
    chat->setTag(kChatLayerTag);
    layer->addChild(chat, kChatLayerTag);
  }
}

ChatLayer* AppController::getChatLayer() {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  return layer ? dynamic_cast<ChatLayer*>(layer->getChildByTag(kChatLayerTag)) : nullptr;
}

void AppController::removeChatLayer() {
  if (ChatLayer* chat = getChatLayer()) hub::removeLater(chat);
}

void AppController::OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType kind,
                                      bool) {
  auto message = std::make_unique<CPPMessageReceived>();
  message->text = text;
  message->time = ScreenHelpers::GetUTCTimeIntervalSince1970();
  message->from = from;
  message->kind = kind;
  OnMessageReceived(std::move(message));
}

// ---------------------------------------------------------------- predefined messages

void AppController::readLocallySavedPdms() {
  const plat::ValueMap saved = plat::FileUtils::getInstance()->getValueMapFromFile(pdmFilePath());
  auto entry = saved.find(kPdmKey);
  if (entry == saved.end() || entry->second.getType() != plat::Value::Type::VECTOR) return;
  for (const plat::Value& value : entry->second.asValueVector()) {
    if (value.getType() != plat::Value::Type::STRING) continue;
    const std::string text = value.asString();
    if (!holds(m_localSavedPdms, text)) m_localSavedPdms.push_back(text);
    if (!holds(m_pdmsArray, text)) m_pdmsArray.push_back(text);
  }
}

void AppController::OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct> record) {
  m_pdmsArray.clear();
  readLocallySavedPdms();
  if (record) m_pdmsArray.insert(m_pdmsArray.end(), record->pdms.begin(), record->pdms.end());
}

void AppController::writeLocallySavedPdms() {
  plat::ValueVector texts;
  for (const std::string& text : m_localSavedPdms) texts.emplace_back(text);
  plat::ValueMap saved;
  saved[kPdmKey] = plat::Value(texts);
  // Written aside and renamed over the file: a failed write keeps the old one.
  if (!plat::FileUtils::getInstance()->writeToFile(saved, pdmFilePath()))
    hub::logDebug("APPCONTROLLER", "saved messages not written");
}

bool AppController::isPdmExist(const std::string& text) const {
  return holds(m_localSavedPdms, text) || holds(m_pdmsArray, text);
}

void AppController::pushDataIntoPdmArray(const std::string& text) {
  m_pdmsArray.insert(m_pdmsArray.begin(), text);
  m_localSavedPdms.push_back(text);
  writeLocallySavedPdms();
}

void AppController::popDataIntoPdmArray(const std::string& text) {
  removeLast(m_pdmsArray, text);
  removeLast(m_localSavedPdms, text);
  writeLocallySavedPdms();
}
