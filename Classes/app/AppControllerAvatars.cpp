// Avatars and player cards: the hub's avatar members, each handed to its
// avatars service.
#include "Classes/app/AppController.h"
#include "Classes/app/Avatars.h"

std::string AppController::avatarTablePrefix() const { return m_avatars->tablePrefix(); }

bool AppController::avatarFileKey(const std::string& playerId, std::string* key) const {
  return m_avatars->fileKey(playerId, key);
}

plat::Sprite* AppController::getSpriteForId(const std::string& playerId) { return m_avatars->spriteFor(playerId); }

void AppController::updateAvatarWithDownloadedImage(const std::string& url, plat::Sprite* sprite) {
  Avatars::fillFrom(url, sprite);
}

plat::Sprite* AppController::getSpriteForInvitableFriend(const std::string& url) {
  return Avatars::spriteForInvitable(url);
}

void AppController::retriveAvatarImageAsVCardForId(const std::string& playerId) { m_avatars->askCard(playerId); }

std::string AppController::getUrlForFbAvatar(const std::string& socialId) {
  return Avatars::socialPictureUrl(socialId);
}

void AppController::downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                                  const std::string& tag, int ttlSeconds) {
  Avatars::download(url, std::move(callback), tag, ttlSeconds);
}

void AppController::OnVcardInfoSuccess(VCardInfoStrt* answered) { m_avatars->cardAnswered(answered); }

void AppController::vCardReceived(const std::string& playerId) { m_avatars->cardReceived(playerId); }

void AppController::refreshMineAvatar() { Avatars::refreshMine(); }

void AppController::setVcard(const std::string& name, const std::string& picturePath) {
  m_avatars->setCard(name, picturePath);
}

void AppController::dropPendingCards() { m_avatars->dropPending(); }

void AppController::resetAvtarSize() { m_avatars->forgetSize(); }

int AppController::getAvtarSize() const { return m_avatars->size; }

Avatars& AppController::avatars() { return *m_avatars; }
