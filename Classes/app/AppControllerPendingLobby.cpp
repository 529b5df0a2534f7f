// STAND-IN BODIES of the hub's lobby-side relays that are built later: the
// friends list, deep links and the support mail, money and the hourly bonus,
// invitations and the active table, the leaderboard, chat and the predefined
// messages, the lobby's play buttons, avatars and player cards. Records
// handed in are dropped (freed). Each body goes from here to its own source
// file when its operation is built; the file goes with the last one.
#include "Classes/app/AppController.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Sprite.h"

// --- friends list
void AppController::UpdateFriendsList(const CPPFriendsList&) {}
void AppController::refreshFriendsList() {}
void AppController::refreshLeaderboard() {}
FriendListLayer* AppController::getFriendListLayer() { return nullptr; }
void AppController::updateIncomingMessageButton() {}
plat::Sprite* AppController::getSpriteForInvitableFriend(const std::string&) {
  return plat::Sprite::create(kDefaultAvatar);
}

// --- deep links, referral code, support mail
void AppController::processDeepLinkURL(bool) {}
std::string AppController::getDeepLinkReferralCodeString() { return std::string(); }
void AppController::sendEmailToSupport() {}
std::string AppController::getQueryAndSupportUrl() { return std::string(); }
std::string AppController::getSupportEmailMessageBody() { return std::string(); }

// --- money, levels, hourly bonus
void AppController::OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct>) {}
void AppController::dispatchEvent(float) {}
void AppController::updateChips() {}
void AppController::ClaimNotifier() {}
void AppController::showHourlyBonusClaimSuccessDialog(float) {}
void AppController::createAndShowClaimHourlyBonusSuccessLayer(const std::string&, const std::string&) {}
void AppController::OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct>) {}
std::string AppController::convertStringToUpperCase(const std::string& text) { return text; }

// --- invitations, private tables, active table
void AppController::OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived>) {}
void AppController::onInvitationListSuccess(const std::vector<InviteReceivedStruct>&) {}
void AppController::replyInvitation(const std::string&, bool) {}
void AppController::replyInvitation(size_t, bool) {}
void AppController::deleteGameRequestAtIndex(size_t) {}
void AppController::refreshRequestList(bool) {}
bool AppController::isMe(const std::string&) { return false; }
void AppController::InviteFriend(const std::string&, std::unique_ptr<std::vector<std::string>>) {}
void AppController::createPrivateTable(const std::string&) {}
void AppController::createPrivateTable() {}
void AppController::askForInviteInfo() {}
// Until the rejoin is built: the sign-in's wait box goes, nothing is joined.
void AppController::OnAskForActiveTableSuccess(const std::string&) { removeMessageDialog(); }
void AppController::OnJoinActiveTableError(const std::string&, const std::string&) { removeMessageDialog(); }

// --- leaderboard
void AppController::OnGetLeaderBoardSuccess(std::vector<std::unique_ptr<LeaderInfoStruct>>) {}
void AppController::updateLeaderboardListWithNewChips() {}

// --- chat relay and predefined messages
void AppController::sendGameMessage(const std::string&, const std::string&, const std::string&) {}
void AppController::showChatLayerFor(const std::string&, bool) {}
ChatLayer* AppController::getChatLayer() { return nullptr; }
void AppController::removeChatLayer() {}
void AppController::OnMessageReceived(const buzz::Jid&, const std::string&, MessageReceivedType, bool) {}
void AppController::readLocallySavedPdms() {}
void AppController::OnGetPdmsSuccess(std::unique_ptr<GamePdmsStruct>) {}
void AppController::writeLocallySavedPdms() {}
bool AppController::isPdmExist(const std::string&) const { return false; }
void AppController::pushDataIntoPdmArray(const std::string&) {}
void AppController::popDataIntoPdmArray(const std::string&) {}

// --- lobby play buttons
void AppController::onButtonOrderSuccess(std::unique_ptr<ButtonOrderList>) {}
std::vector<ButtonOrderStruct*> AppController::getButtonOrder() { return {}; }
bool AppController::isUnZipCompleted() { return false; }
std::string AppController::getImagePathForKey(const std::string&) { return std::string(); }
void AppController::updateButtonsOfGameScene() {}

// --- avatars and player cards
plat::Sprite* AppController::getSpriteForId(const std::string&) { return plat::Sprite::create(kDefaultAvatar); }
void AppController::updateAvatarWithDownloadedImage(const std::string&, plat::Sprite*) {}
void AppController::retriveAvatarImageAsVCardForId(const std::string&) {}
std::string AppController::getUrlForFbAvatar(const std::string&) { return std::string(); }
void AppController::downloadImage(const std::string&, std::function<void(const zorva::OResponse*)>,
                                  const std::string&, int) {}
void AppController::OnVcardInfoSuccess(VCardInfoStrt*) {}
void AppController::vCardReceived(const std::string&) {}
void AppController::refreshMineAvatar() {}
void AppController::setVcard(const std::string&, const std::string&) {}
