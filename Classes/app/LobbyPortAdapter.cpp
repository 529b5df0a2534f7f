#include "Classes/app/LobbyPortAdapter.h"

#include <utility>

#include "Classes/app/AppController.h"
#include "GameLib/tasks/TaskManager.h"

CFriend* LobbyPortAdapter::getMineInfo() const { return hub_.getMineInfo(); }
std::string LobbyPortAdapter::getMyName() { return hub_.getMyName(); }
bool LobbyPortAdapter::isMe(const std::string& id) { return hub_.isMe(id); }
bool LobbyPortAdapter::isGuestUser() { return hub_.isGuestUser(); }
CFriendStore* LobbyPortAdapter::getFriendStore() const { return g_mainApp ? g_mainApp->GetFriendStore() : nullptr; }
std::string LobbyPortAdapter::getMoney() const { return hub_.getMoney(); }
std::string LobbyPortAdapter::getMoneyInShortFormat(const std::string& amount) {
  return hub_.getMoneyInShortFormat(amount);
}
std::string LobbyPortAdapter::getLevel() const { return hub_.getLevel(); }
std::string LobbyPortAdapter::getMaxLevels() const { return hub_.getMaxLevels(); }
const std::vector<std::unique_ptr<LevelChipsInfo>>* LobbyPortAdapter::getTivokaLevelArray() const {
  return hub_.getTivokaLevelArray();
}
double LobbyPortAdapter::getNextBonuxTimeoutTime() { return hub_.getNextBonuxTimeoutTime(); }
void LobbyPortAdapter::ClaimNotifier() { hub_.ClaimNotifier(); }
void LobbyPortAdapter::PurchaseProduct(const std::string& id) { hub_.PurchaseProduct(id); }
void LobbyPortAdapter::showShopScreen() { hub_.showShopScreen(); }
plat::Sprite* LobbyPortAdapter::getSpriteForId(const std::string& playerId) { return hub_.getSpriteForId(playerId); }
plat::Sprite* LobbyPortAdapter::getSpriteForInvitableFriend(const std::string& url) {
  return hub_.getSpriteForInvitableFriend(url);
}
void LobbyPortAdapter::downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                                     const std::string& tag, int ttlSeconds) {
  hub_.downloadImage(url, std::move(callback), tag, ttlSeconds);
}
std::string LobbyPortAdapter::getTimeElapsedWithTimeStamp(double time) {
  return hub_.getTimeElapsedWithTimeStamp(time);
}
std::vector<std::unique_ptr<LeaderInfoStruct>>* LobbyPortAdapter::getLeaderBoardList() const {
  return hub_.getLeaderBoardList();
}
std::vector<std::unique_ptr<InviteReceivedStruct>>* LobbyPortAdapter::getInvitationList() const {
  return hub_.getInvitationList();
}
std::vector<std::unique_ptr<GameMsgStruct>>* LobbyPortAdapter::getIncomingMessageList() {
  return hub_.getIncomingMessageList();
}
std::vector<ButtonOrderStruct*> LobbyPortAdapter::getButtonOrder() { return hub_.getButtonOrder(); }
bool LobbyPortAdapter::isUnZipCompleted() { return hub_.isUnZipCompleted(); }
bool LobbyPortAdapter::hasInviteInfo() const { return hub_.getInviteInfo() != nullptr; }
std::string LobbyPortAdapter::tutorialUrl() const {
  return hub_.getGameStuffStruct() ? hub_.getGameStuffStruct()->tutorial : std::string();
}
void LobbyPortAdapter::getGameSuccess(const std::string& gameType) { hub_.getGameSuccess(gameType); }
void LobbyPortAdapter::createPrivateTable(const std::string& level) { hub_.createPrivateTable(level); }
std::string LobbyPortAdapter::getTableId() const { return hub_.getTableId(); }
std::string LobbyPortAdapter::shownTableId() const { return hub_.shownTableId(); }
Game* LobbyPortAdapter::getGame() const { return hub_.getGame(); }
void LobbyPortAdapter::replyInvitation(const std::string& tableId, bool accept) {
  hub_.replyInvitation(tableId, accept);
}
void LobbyPortAdapter::replyInvitation(size_t index, bool accept) { hub_.replyInvitation(index, accept); }
void LobbyPortAdapter::InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) {
  hub_.InviteFriend(tableId, std::move(jids));
}
void LobbyPortAdapter::FacebookInvitationSent() { hub_.FacebookInvitationSent(); }
void LobbyPortAdapter::askForInviteInfo() { hub_.askForInviteInfo(); }
ChatSqliteHelper* LobbyPortAdapter::getChatSqliteHelper() const { return hub_.getChatSqliteHelper(); }
ChatLayer* LobbyPortAdapter::getChatLayer() { return hub_.getChatLayer(); }
void LobbyPortAdapter::removeChatLayer() { hub_.removeChatLayer(); }
void LobbyPortAdapter::showChatLayerFor(const std::string& conversationId, bool closeAfterSend) {
  hub_.showChatLayerFor(conversationId, closeAfterSend);
}
void LobbyPortAdapter::updateIncomingMessageButton() { hub_.updateIncomingMessageButton(); }
void LobbyPortAdapter::showChatBubble(const GameMsgStruct& entry) { hub_.showChatBubble(entry); }
void LobbyPortAdapter::sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) {
  hub_.sendGameMessage(to, text, alternateTo);
}
void LobbyPortAdapter::readLocallySavedPdms() { hub_.readLocallySavedPdms(); }
bool LobbyPortAdapter::isPdmExist(const std::string& text) const { return hub_.isPdmExist(text); }
void LobbyPortAdapter::pushDataIntoPdmArray(const std::string& text) { hub_.pushDataIntoPdmArray(text); }
void LobbyPortAdapter::popDataIntoPdmArray(const std::string& text) { hub_.popDataIntoPdmArray(text); }
std::vector<std::string> LobbyPortAdapter::getPdmsArray() const { return hub_.getPdmsArray(); }
std::vector<std::string> LobbyPortAdapter::getLocalSavedPdms() const { return hub_.getLocalSavedPdms(); }
bool LobbyPortAdapter::isPushEnabled() const { return hub_.isPushEnabled(); }
void LobbyPortAdapter::setPushEnabled(bool on) { hub_.m_isPushEnabled = on; }
bool LobbyPortAdapter::isActivityNotificationOn() const { return hub_.isActivityNotificationOn(); }
void LobbyPortAdapter::setActivityNotificationOn(bool on) { hub_.m_isActivityNotificationOn = on; }
bool LobbyPortAdapter::isChatNotificationOn() const { return hub_.isChatNotificationOn(); }
void LobbyPortAdapter::setChatNotificationOn(bool on) { hub_.m_isChatNotificationOn = on; }
std::string LobbyPortAdapter::getPrivacyAndLegalUrl() { return hub_.getPrivacyAndLegalUrl(); }
std::string LobbyPortAdapter::getTermsAndConditionsUrl() { return hub_.getTermsAndConditionsUrl(); }
std::string LobbyPortAdapter::getQueryAndSupportUrl() { return hub_.getQueryAndSupportUrl(); }
void LobbyPortAdapter::sendEmailToSupport() { hub_.sendEmailToSupport(); }
void LobbyPortAdapter::openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) {
  hub_.openInternalWebviewWithUrlAndTitle(url, title);
}
void LobbyPortAdapter::loginWithFbPressed() { hub_.loginWithFbPressed(); }
void LobbyPortAdapter::doFBLogOut() { hub_.doFBLogOut(); }
void LobbyPortAdapter::setFirstLaunchComplete() { hub_.setFirstLaunchComplete(); }
void LobbyPortAdapter::clearAllMembers() { hub_.clearAllMembers(); }
void LobbyPortAdapter::onBackbuttonForGameExit() { hub_.onBackbuttonForGameExit(); }
void LobbyPortAdapter::showMessageDialog(const std::string& text) { hub_.showMessageDialog(text); }
void LobbyPortAdapter::removeMessageDialog() { hub_.removeMessageDialog(); }
void LobbyPortAdapter::softUpdate() { hub_.softUpdate(); }
void LobbyPortAdapter::redeemCouponCode(const std::string& code) { hub_.redeemCouponCode(code); }
void LobbyPortAdapter::showInviteFeatureLayer() { hub_.showInviteFeatureLayer(); }
void LobbyPortAdapter::showRedeemCouponCodeLayer(const std::string& code) { hub_.showRedeemCouponCodeLayer(code); }
void LobbyPortAdapter::shareViaFacebook() { hub_.shareViaFacebook(); }
void LobbyPortAdapter::shareViaWhatsApp() { hub_.shareViaWhatsApp(); }
void LobbyPortAdapter::shareViaOtherSharingOptions() { hub_.shareViaOtherSharingOptions(); }
void LobbyPortAdapter::shareViaSmsMessage() { hub_.shareViaSmsMessage(); }
