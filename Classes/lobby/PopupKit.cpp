/*
 * Helpers shared by popups: a hit test for touches, picture loading, and short makers for panels,
 * sprites and labels. loadPictureInto passes the request to a PictureSource; the callback checks
 * the answer, decodes it through textureFromBytes and swaps the sprite's texture. On a failed
 * answer or undecodable data the sprite keeps the picture it had.
 */
#include "Classes/lobby/PopupKit.h"

#include <memory>
#include <utility>

#include "Classes/lobby/PictureSource.h"
#include "Classes/lobby/PopupParts.h"
#include "GameLib/services/web/ORequest.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "platform/MainThread.h"

namespace popupkit {

bool endsOutside(const plat::Node* node, const plat::Touch* touch) {
  // A missing or detached node counts as outside.
  if (!node || !node->getParent()) return true;
  // The bounding box is in the parent's coordinates, so the touch is converted to those and not to
  // the node's own.
  const plat::Vec2 point = node->getParent()->convertToNodeSpace(touch->getLocation());
  return !node->getBoundingBox().containsPoint(point);
}

plat::Texture2D* textureFromBytes(const unsigned char* bytes, size_t length) {
  if (!bytes || length == 0) return nullptr;
  plat::RefPtr<plat::Image> image(new plat::Image());
  image->release();  // the RefPtr holds the only reference
  if (!image->initWithImageData(bytes, length)) return nullptr;
  return plat::Texture2D::createWithImage(image.get());
}

void loadPictureInto(const std::shared_ptr<PictureSource>& source, plat::Sprite* sprite, const std::string& url,
                     const std::string& cacheKey, int ttlSeconds) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!sprite || !source || url.empty()) return;
  sprite->retain();
  // The callback's copy keeps the sprite alive if its popup closes before the answer; the last
  // copy releases it.
  std::shared_ptr<plat::Sprite> held(sprite, [](plat::Sprite* s) { s->release(); });
  source->downloadImage(
      url,
      [held](const zorva::OResponse* response) {
        if (!response || response->statusCode != 200 || !response->data || response->data->empty()) return;
        plat::Texture2D* texture = textureFromBytes(
            reinterpret_cast<const unsigned char*>(response->data->data()), response->data->size());
        if (!texture) return;
        // Holds the new texture through the purge until the sprite takes it.
        plat::RefPtr<plat::Texture2D> keep(texture);
        plat::TextureCache::getInstance()->removeUnusedTextures();
        held->setTexture(texture);
      },
      cacheKey, ttlSeconds);
}

plat::Scale9Sprite* scale9(const std::string& key) { return lobbyui::panel(key); }

plat::Sprite* sprite(const std::string& key) { return lobbyui::sprite(key); }

plat::Label* label(const std::string& text, const std::string& font, float size, const plat::Color3B& colour) {
  plat::Label* made = plat::Label::createWithSystemFont(text, font, size);
  made->setColor(colour);
  return made;
}

}  // namespace popupkit
