// Avatars and player cards: the hub's avatar members, each handed to its
// avatars service.
#include "Classes/app/AppController.h"
#include "Classes/app/Avatars.h"
#include "platform/MainThread.h"

// Forwards avatar and player-card calls to the Avatars object behind m_avatars, which must be set
// before a member that goes through it runs, since the pointer is used without a check. Filling a
// sprite, downloading, building a social picture address and refreshing the own avatar go to
// static Avatars functions instead, so they read nothing from that object. The table prefix and
// the file key are the two calls made without the main-thread mark.
std::string AppController::avatarTablePrefix() const { return m_avatars->tablePrefix(); }

// The bool is the service's own answer and the key comes back through the pointer, which is passed
// on as given.
bool AppController::avatarFileKey(const std::string& playerId, std::string* key) const {
  return m_avatars->fileKey(playerId, key);
}

plat::Sprite* AppController::getSpriteForId(const std::string& playerId) {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_avatars->spriteFor(playerId);
}

void AppController::updateAvatarWithDownloadedImage(const std::string& url, plat::Sprite* sprite) {
  TIVOKA_MAIN_THREAD_ONLY();
  Avatars::fillFrom(url, sprite);
}

plat::Sprite* AppController::getSpriteForInvitableFriend(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  return Avatars::spriteForInvitable(url);
}

void AppController::retriveAvatarImageAsVCardForId(const std::string& playerId) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->askCard(playerId);
}

std::string AppController::getUrlForFbAvatar(const std::string& socialId) {
  TIVOKA_MAIN_THREAD_ONLY();
  return Avatars::socialPictureUrl(socialId);
}

void AppController::downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                                  const std::string& tag, int ttlSeconds) {
                                    TIVOKA_MAIN_THREAD_ONLY();
                                    // The callback came in by value, so moving it on avoids a
                                    // second copy of what it captured; it must not be used here
                                    // after this call.
                                    Avatars::download(url, std::move(callback), tag, ttlSeconds);
                                  }

void AppController::OnVcardInfoSuccess(VCardInfoStrt* answered) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->cardAnswered(answered);
}

void AppController::vCardReceived(const std::string& playerId) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->cardReceived(playerId);
}

void AppController::refreshMineAvatar() {
  TIVOKA_MAIN_THREAD_ONLY();
  Avatars::refreshMine();
}

void AppController::setVcard(const std::string& name, const std::string& picturePath) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->setCard(name, picturePath);
}

void AppController::dropPendingCards() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->dropPending();
}

void AppController::resetAvtarSize() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_avatars->forgetSize();
}

int AppController::getAvtarSize() const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Read straight from the service's field, so nothing is computed or loaded here.
  return m_avatars->m_avatarSize;
}

// The reference is valid only while m_avatars holds the same object, so callers should not keep it
// past the hub.
Avatars& AppController::avatars() {
  TIVOKA_MAIN_THREAD_ONLY();
  return *m_avatars;
}
