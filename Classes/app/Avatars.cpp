// Avatars and player cards: sprites for players, card requests and their
// answers, the guest's own card, the social network's picture address.
//
// Why-notes:
// - Avatar files are named from ids that come from the server (the table
//   prefix and the JID node). A name that is not a plain file name gets the
//   default picture: no file is touched and no card is asked for.
// - A sprite waiting for its picture is held by the request's callback, so
//   the web services release it on every path, also when they refuse the
//   request and no callback ever comes.
// - A card record stays ours while the session works on it: it is
//   kept in the pending list, found again by its address when the answer
//   comes, and dropped with the session (see dropPendingCards).
#include "Classes/app/Avatars.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
#include "Classes/game/Game.h"
#include "Classes/game/NetworkEvents.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/web/JoinSplittedFile.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/FileUtils.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr uint32_t kAvatarTtlSec = 86400;
constexpr int kSocialPictureSide = 200;
const char* const kPictureExtensions[] = {".png", ".jpg", ".jpeg"};

// Keeps a sprite alive while its picture downloads; the last copy releases it.
std::shared_ptr<plat::Sprite> keepAlive(plat::Sprite* sprite) {
  sprite->retain();
  return std::shared_ptr<plat::Sprite>(sprite, [](plat::Sprite* held) { held->release(); });
}

// The response's bytes as a texture (autoreleased); null when they are not
// a picture.
plat::Texture2D* textureFrom(const zorva::OResponse& response) {
  if (!response.data || response.data->empty()) return nullptr;
  auto* image = new plat::Image();
  plat::Texture2D* texture = nullptr;
  if (image->initWithImageData(reinterpret_cast<const unsigned char*>(response.data->data()),
                               response.data->size()))
    texture = plat::Texture2D::createWithImage(image);
  image->release();
  return texture;
}

plat::Sprite* defaultAvatarSprite() {
  if (plat::Sprite* sprite = SpriteBase::spriteWithKey(hubnames::kDefaultAvatar)) return sprite;
  if (plat::Sprite* sprite = plat::Sprite::create(hubnames::kDefaultAvatar)) return sprite;
  return plat::Sprite::create();
}

bool isPlainName(const std::string& name) { return zorva::JoinSplittedFile::isPlainFileName(name); }

// The node of a player id, or the whole id when it is no address or has no
// node: the seats name a player whose picture arrived by that node alone.
std::string avatarNode(const buzz::Jid& jid, const std::string& id) {
  return jid.IsValid() && !jid.node().empty() ? jid.node() : id;
}

std::string writable() { return plat::FileUtils::getInstance()->getWritablePath(); }

}  // namespace

Avatars::Avatars(Host& host) : host_(host) {}
Avatars::~Avatars() = default;

std::string Avatars::tablePrefix() const {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string tableId = host_.getTableId();
  if (!host_.getGame() || tableId.empty()) return std::string();
  return tableId.substr(0, tableId.find('@'));
}

bool Avatars::fileKey(const std::string& playerId, std::string* key) const {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string prefix = tablePrefix();
  const std::string node = avatarNode(buzz::Jid(playerId), playerId);
  if (!isPlainName(node) || (!prefix.empty() && !isPlainName(prefix))) {
    hub::logDebug(kTag, "no avatar file for an id that is not a plain name");
    return false;
  }
  *key = prefix + node;
  return true;
}

plat::Sprite* Avatars::spriteFor(const std::string& playerId) {
  TIVOKA_MAIN_THREAD_ONLY();
  const CFriend* mine = host_.getMineInfo();
  const auto* leaders = host_.getLeaderBoardList();
  plat::Sprite* sprite = defaultAvatarSprite();
  if (playerId.empty()) return sprite;

  const buzz::Jid jid(playerId);
  const std::string ownJid = mine ? mine->GetJid().BareJid().Str() : std::string();
  if (jid.domain() == ServerSettings::Current().usersDomain) {
    if (!mine) return sprite;
    if (playerId == ownJid) {
      std::string url;
      if (leaders && !leaders->empty()) {
        for (const auto& row : *leaders) {
          if (row && row->user == ownJid) {
            url = row->image;
            break;
          }
        }
      } else {
        url = socialPictureUrl(plat::UserDefault::getInstance()->getStringForKey("FB_AccountUserIdIdKey"));
      }
      fillFrom(url, sprite);
      return sprite;
    }
  }

  std::string key;
  if (!fileKey(playerId, &key)) return sprite;
  // A card answer may have written the file again since it was last read.
  plat::TextureCache* textures = plat::TextureCache::getInstance();
  plat::FileUtils* files = plat::FileUtils::getInstance();
  for (const char* extension : kPictureExtensions) {
    const std::string path = writable() + key + extension;
    if (!files->isFileExist(path)) continue;
    textures->removeTextureForKey(path);
    if (plat::Texture2D* texture = textures->addImage(path)) {
      sprite->setTexture(texture);
      return sprite;
    }
  }

  MainView* view = host_.getGameViewController();
  const Player* seated = view ? view->getPlayerInfo(playerId) : nullptr;
  if (!ownJid.empty() && playerId == ownJid && !mine->getImageLink().empty()) {
    fillFrom(mine->getImageLink(), sprite);
  } else if (seated && !seated->getPlayerImageURL().empty()) {
    fillFrom(seated->getPlayerImageURL(), sprite);
  } else {
    askCard(playerId);
  }
  return sprite;
}

void Avatars::fillFrom(const std::string& url, plat::Sprite* sprite) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (url.empty() || !sprite) return;
  std::shared_ptr<plat::Sprite> held = keepAlive(sprite);
  auto* request = new zorva::ORequest(
      url,
      [held](zorva::OResponse* response) {
        if (response->statusCode != 200 || !response->data || response->data->empty()) {
          hub::logDebug(kTag, "returnig as code not matched");
          return;
        }
        plat::Texture2D* texture = textureFrom(*response);
        if (!texture) {
          hub::logDebug(kTag, "returning as part 2");
          return;
        }
        held->setTexture(texture);
        hub::logDebug(kTag, "iamge texture changed");
      },
      "", false, kAvatarTtlSec);
  zorva::WebManager::getInstance()->getWebPage(request);
}

plat::Sprite* Avatars::spriteForInvitable(const std::string& url) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Sprite* sprite = defaultAvatarSprite();
  if (url.empty()) return sprite;
  std::shared_ptr<plat::Sprite> held = keepAlive(sprite);
  auto* request = new zorva::ORequest(
      url,
      [held](zorva::OResponse* response) {
        plat::Texture2D* texture = textureFrom(*response);
        if (!texture) return;
        plat::TextureCache::getInstance()->removeUnusedTextures();
        held->setTexture(texture);
      },
      "", false, kAvatarTtlSec);
  zorva::WebManager::getInstance()->getWebPage(request);
  return sprite;
}

void Avatars::askCard(const std::string& playerId) {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string botsDomain = ServerSettings::Current().gameServiceHost;
  if (!botsDomain.empty() && playerId.find(botsDomain) != std::string::npos) {
    hub::logDebug(kTag, "not asking avatar for bot : %s", playerId.c_str());
    return;
  }
  const buzz::Jid jid(playerId);
  std::string key;
  if (!fileKey(playerId, &key)) return;
  for (const char* extension : {".png", ".jpg"}) {
    if (plat::Sprite::create(writable() + key + extension)) return;
  }
  // Only an open session takes a card request; anything else would drop it.
  if (!CJabber::isJabberInitialised() || !CJabber::getInstance()->IsLoggedIn()) return;
  auto card = std::make_unique<VCardInfoStrt>();
  card->socialId = avatarNode(jid, playerId);
  card->picturePath = writable() + tablePrefix();
  card->domain = card->socialId == playerId ? std::string() : jid.domain();
  VCardInfoStrt* sent = card.get();
  pendingCards.push_back(std::move(card));
  CJabber::getInstance()->GetVcardInfo(sent);
}

std::string Avatars::socialPictureUrl(const std::string& socialId) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::string id = socialId;
  for (size_t at; (at = id.find("fb_")) != std::string::npos;) id.erase(at, 3);
  const size_t at = id.find('@');
  if (at != std::string::npos) id.erase(at);
  // Escaped, dots too: the id is one part of the address's path.
  std::string escaped = UrlEncodeStringWithoutEncodingSpaceAsPlus(id);
  for (size_t dot; (dot = escaped.find('.')) != std::string::npos;) escaped.replace(dot, 1, "%2E");
  const std::string side = std::to_string(kSocialPictureSide);
  return plat::UserDefault::getInstance()->getStringForKey(hubnames::kSocialPictureUrlKey,
                                                           hubnames::kDefaultSocialPictureUrl) +
         escaped + "/picture?width=" + side + "&height=" + side;
}

void Avatars::download(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                       const std::string& tag, int ttlSeconds) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* request = new zorva::ORequest(
      url, [callback](zorva::OResponse* response) { if (callback) callback(response); }, tag, false,
      ttlSeconds > 0 ? static_cast<uint32_t>(ttlSeconds) : kAvatarTtlSec);
  zorva::WebManager::getInstance()->getWebPage(request);
}

void Avatars::cardAnswered(VCardInfoStrt* answered) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto pending = std::find_if(pendingCards.begin(), pendingCards.end(),
                              [answered](const auto& card) { return card.get() == answered; });
  if (!answered || pending == pendingCards.end()) {
    hub::logDebug(kTag, "card answer for no pending card");
    return;
  }
  std::unique_ptr<VCardInfoStrt> card = std::move(*pending);
  pendingCards.erase(pending);
  const CFriend* mine = host_.getMineInfo();

  const std::string userId = card->socialId;
  const std::string seatedId = userId + "@" + card->domain;
  if (!card->imageUrl.empty()) {
    MainView* view = host_.getGameViewController();
    if (mine && mine->GetFriendId() == userId) {
      host_.setOwnImageLink(card->imageUrl);
    } else if (host_.getGame() && view) {
      if (Player* player = view->getPlayerInfo(seatedId))
        player->setPlayerImageURL(card->imageUrl);
    }
    download(
        card->imageUrl,
        [self = handle(), userId, seatedId](const zorva::OResponse*) {
          std::shared_ptr<Avatars> live = self.lock();
          GameScene* table = screens::shown<GameScene>();
          if (!live || !table || !live->host_.getGameViewController()) return;
          GamePlayLayer* layer = table->getGamePlayLayer();
          if (!layer) return;
          const int seat = live->host_.getGameViewController()->getPlayerIndexById(seatedId);
          const auto seats = layer->getPlayerSprites();
          auto found = seats.find(seat);
          if (found != seats.end() && found->second) found->second->updateAvatarImage(userId);
        },
        userId, 0);
    return;
  }

  const buzz::XmppClientSettings* client = g_mainApp ? g_mainApp->GetClientSettings() : nullptr;
  if (client && userId == client->user()) {
    const bool guest =
        plat::UserDefault::getInstance()->getStringForKey("GuestLoginKey") == TaskManager::kGuestLoginValue;
    host_.takeOwnCard(card->picturePath, guest ? card->nickname : std::string());
    refreshMine();
    // An open table redraws the own seat too: it was built before the picture came.
    cardReceived(userId);
    return;
  }
  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  if (CFriend* known = store ? store->GetFriend(userId) : nullptr) {
    known->SetAvatarImagePath(card->picturePath);
    if (!card->nickname.empty()) known->SetFriendName(card->nickname);
  }
  cardReceived(userId);
}

void Avatars::cardReceived(const std::string& playerId) const {
  TIVOKA_MAIN_THREAD_ONLY();
  Game* game = host_.getGame();
  if (!game) return;
  game->addOnIncomingNetworkEvent(
      std::make_unique<IncomingNetworkEvent>(IN_AVATAR_READY, makeRecord(std::string(playerId))));
}

void Avatars::refreshMine() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (MainScene* lobby = screens::shown<MainScene>()) lobby->refreshPlayerAvatar();
}

void Avatars::setCard(const std::string& name, const std::string& picturePath) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!CJabber::isJabberInitialised() || !CJabber::getInstance()->IsLoggedIn()) return;
  std::string bytes;
  plat::FileUtils::getInstance()->readFile(picturePath, &bytes);
  auto card = std::make_unique<VCardInfoStrt>();
  card->nickname = name;
  const CFriend* mine = host_.getMineInfo();
  card->socialId = mine ? mine->GetFriendId() : std::string();
  card->picturePath = writable();
  talk_base::Base64::EncodeFromArray(bytes.data(), bytes.size(), &card->pictureBase64);
  VCardInfoStrt* sent = card.get();
  pendingCards.push_back(std::move(card));
  CJabber::getInstance()->SetVCard(sent);
}

void Avatars::dropPending() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (pendingCards.empty()) return;
  // Answers the closed session queued before now still name these records:
  // they are freed after them, in queue order, and are no longer matched.
  auto cards = std::make_shared<std::vector<std::unique_ptr<VCardInfoStrt>>>(std::move(pendingCards));
  pendingCards.clear();
  plat::Scheduler::getInstance()->performFunctionInMainThread([cards] { cards->clear(); });
}
