/*
 * Gives the table screens the hub's members through the narrower TablePort, so those screens need
 * not know the hub's class. Calls run straight through on the caller's stack, and results come
 * back as the hub gives them. A few members do more than pass arguments on: one fills in extra
 * dialog arguments, and two call static helpers of the hub's class.
 */
#include "Classes/app/TablePortAdapter.h"

#include "Classes/app/AppController.h"
#include "Classes/game/NetworkEvents.h"

// The two constants are declared apart, so the build stops if they drift; a layer added under one
// tag could not be found by the other.
static_assert(TablePort::kChatLayerTag == AppController::kChatLayerTag, "the chat layer has one tag");

MainView* TablePortAdapter::getGameViewController() const { return hub_.getGameViewController(); }
Game* TablePortAdapter::getGame() const { return hub_.getGame(); }
std::string TablePortAdapter::getTableId() const { return hub_.getTableId(); }
std::string TablePortAdapter::getGameType() const { return hub_.getGameType(); }
// The event is moved on to the hub, so the caller's pointer is null after the call.
void TablePortAdapter::updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) {
  hub_.updateUIOnNetworkEvent(std::move(event));
}

bool TablePortAdapter::isMyPlayer(const std::string& playerId) { return hub_.isMyPlayer(playerId); }
CFriend* TablePortAdapter::getMineInfo() const { return hub_.getMineInfo(); }
std::string TablePortAdapter::getMaxLevels() const { return hub_.getMaxLevels(); }
bool TablePortAdapter::IsApplicationRunningInBackground() { return hub_.IsApplicationRunningInBackground(); }
double TablePortAdapter::GetUTCTimeIntervalSince1970() { return hub_.GetUTCTimeIntervalSince1970(); }

bool TablePortAdapter::wasCaseOfResync() const { return hub_.wasCaseOfResync(); }
// Takes a value and returns nothing, despite the question in its name; wasCaseOfResync is the one
// that answers.
void TablePortAdapter::isCaseOfResync(bool value) { hub_.isCaseOfResync(value); }
void TablePortAdapter::setReSyncDueToError(bool value) { hub_.setReSyncDueToError(value); }
void TablePortAdapter::reSyncGame(const std::string& text) { hub_.reSyncGame(text); }

// The card id comes first here, while TableRequests::sendThrow takes it last, after the base value
// and the pile tag. All three are plain ints, so a swapped pair still compiles and would send the
// wrong card.
void TablePortAdapter::sendCardThrown(int cardId, int baseValue, int pileTag) {
  hub_.sendCardThrown(cardId, baseValue, pileTag);
}
void TablePortAdapter::sendCardPicked(int cardId, int baseValue, int pileTag) {
  hub_.sendCardPicked(cardId, baseValue, pileTag);
}
void TablePortAdapter::leaveTable(const std::string& tableId) { hub_.leaveTable(tableId); }
void TablePortAdapter::cheatClaim(const std::string& tableId, const std::string& accusedId) {
  hub_.cheatClaim(tableId, accusedId);
}
void TablePortAdapter::onStandUpButtonPressed(bool standUp) { hub_.onStandUpButtonPressed(standUp); }
void TablePortAdapter::createPrivateTable() { hub_.createPrivateTable(); }
void TablePortAdapter::performChatActionFor(const std::string& tableId, const std::string& playerId,
                                            const std::string& action) {
  hub_.performChatActionFor(tableId, playerId, action);
}

void TablePortAdapter::sendGameMessage(const std::string& to, const std::string& text,
                                       const std::string& alternateTo) {
  hub_.sendGameMessage(to, text, alternateTo);
}
void TablePortAdapter::showChatLayerFor(const std::string& conversationId, bool closeAfterSend) {
  hub_.showChatLayerFor(conversationId, closeAfterSend);
}
void TablePortAdapter::removeChatLayer() { hub_.removeChatLayer(); }
std::vector<std::unique_ptr<GameMsgStruct>>* TablePortAdapter::getIncomingMessageList() {
  return hub_.getIncomingMessageList();
}

void TablePortAdapter::createMainScene() { hub_.createMainScene(); }
void TablePortAdapter::createModeScene() { hub_.createModeScene(); }
void TablePortAdapter::clearAllMembers() { hub_.clearAllMembers(); }
// The hub's member takes two more arguments than the port's. They are filled with nullptr and an
// empty value, so a table screen cannot supply them.
void TablePortAdapter::showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) {
  hub_.showMessageDialog(text, firstFlag, leaveFlag, thirdFlag, nullptr, {});
}
void TablePortAdapter::removeMessageDialog() { hub_.removeMessageDialog(); }
void TablePortAdapter::showTopAnimatedNotificationWithMessage(const std::string& text) {
  hub_.showTopAnimatedNotificationWithMessage(text);
}

plat::Sprite* TablePortAdapter::getSpriteForId(const std::string& playerId) { return hub_.getSpriteForId(playerId); }
std::string TablePortAdapter::getMoneyInShortFormat(const std::string& amount) {
  return hub_.getMoneyInShortFormat(amount);
}
std::string TablePortAdapter::getTrimmedStringWithRange(const std::string& text, float count) {
  return hub_.getTrimmedStringWithRange(text, count);
}
// Called on the class and not on hub_, as is convertStringToUpperCase below: both are static, so a
// hub subclass cannot change what these two return through the port.
std::string TablePortAdapter::getTrimmedStringOfGivenSize(const std::string& text, int size) {
  return AppController::getTrimmedStringOfGivenSize(text, size);
}
std::string TablePortAdapter::convertStringToUpperCase(const std::string& text) {
  return AppController::convertStringToUpperCase(text);
}
