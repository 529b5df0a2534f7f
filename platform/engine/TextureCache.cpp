/*
 * Keeps one reference per texture in a map, so a repeated request returns the same object. A miss
 * creates an autoreleased texture and retains it for the map; the removal methods erase the entry
 * and give that reference back. Pointers handed out are not retained for the caller, who must
 * retain one to keep it past a removal.
 */
#include "platform/engine/TextureCache.h"

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace plat {

TextureCache* TextureCache::getInstance() {
  static TextureCache instance;
  return &instance;
}

Texture2D* TextureCache::addImage(const std::string& path) {
  if (path.empty()) return nullptr;
  if (Texture2D* cached = getTextureForKey(path)) return cached;
  Texture2D* texture = nullptr;
  if (const PictureSpec* spec = AssetManifest::getInstance()->picture(path)) {
    texture = Texture2D::createWithSpec(*spec);
  } else {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    RefPtr<Image> image(new Image());
    image->release();  // the RefPtr holds the only reference
    if (full.empty() || !image->initWithImageFile(full)) {
      SystemLog::print(LOG_PRIO_WARN, "engine", "cannot load picture %s", path.c_str());
      // A failure is not remembered, so the next call for this path tries the file again.
      return nullptr;
    }
    texture = Texture2D::createWithImage(image.get());
  }
  if (!texture) return nullptr;
  texture->retain();
  textures_[path] = texture;
  return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
  if (!image || image->isEmpty()) return nullptr;
  // A key already in use wins: the new image is ignored until the old texture is removed.
  if (Texture2D* cached = getTextureForKey(key)) return cached;
  Texture2D* texture = Texture2D::createWithImage(image);
  if (!texture) return nullptr;
  texture->retain();
  textures_[key] = texture;
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second == texture) {
      textures_.erase(it);
      texture->release();
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return;
  Texture2D* texture = it->second;
  textures_.erase(it);
  texture->release();
}

void TextureCache::removeAllTextures() {
  // Empties the map before the first release, so code run by a destructor does not meet entries
  // that are already released.
  auto taken = std::move(textures_);
  textures_.clear();
  for (auto& entry : taken) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference. A texture just made still has its autorelease
    // pending, so it counts 2 and stays.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace plat
