/*
 * Turns picture keys and file names into textures, sprites, images and paths. spriteWithKey() goes
 * through textureForKey(), which asks the texture cache and then ImagePaths, and falls back to a
 * sprite frame of the same name. The factories autorelease what they made on success and free it
 * on failure, so callers get an object they need not release, or null.
 */
#include "Classes/ui/SpriteBase.h"

#include "Classes/ui/UiHub.h"
#include "GameLib/services/foundation/StringHelper.h"
#include "platform/FileUtils.h"
#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace uikit {

plat::Texture2D* textureForKey(const std::string& key) {
  plat::TextureCache* cache = plat::TextureCache::getInstance();
  if (plat::Texture2D* texture = cache->getTextureForKey(key)) return texture;
  // getImageFromThemePathForKey() returns null, so a cache miss ends at the null below. An image
  // from there would be cached under the same key for later calls.
  if (plat::Image* image = ImagePaths::getUIImageForKey(key, false)) return cache->addImage(image, key);
  return nullptr;
}

}  // namespace uikit

SpriteBase* SpriteBase::spriteWithKey(const std::string& key) {
  auto* sprite = new SpriteBase();
  bool made = false;
  if (plat::Texture2D* texture = uikit::textureForKey(key)) {
    const plat::Size size = texture->getContentSize();
    made = sprite->initWithTexture(texture, plat::Rect(0, 0, size.width, size.height));
  } else if (plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(key)) {
    made = sprite->initWithSpriteFrame(frame);
  }
  // Covers both an unknown key and a failed init; the sprite is not autoreleased yet, so it is
  // deleted directly.
  if (!made) {
    delete sprite;
    return nullptr;
  }
  sprite->markMadeByKey();
  sprite->autorelease();
  return sprite;
}

SpriteData* SpriteData::create(const std::string& path) {
  auto* sprite = new SpriteData();
  if (!sprite->initWithFile(path)) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

plat::Image* ImagePaths::getUIImageForKey(const std::string& key, bool fromResources) {
  if (key.empty()) return nullptr;
  return fromResources ? getImageFromProjectResuorcesForKey(key) : getImageFromThemePathForKey(key);
}

plat::Image* ImagePaths::getImageFromProjectResuorcesForKey(const std::string& key) {
  // The app package's pictures are the manifest's placeholders; anything
  // else is a real file found through the search paths.
  plat::Image* image = nullptr;
  if (const plat::PictureSpec* spec = plat::AssetManifest::getInstance()->picture(key)) {
    image = plat::paintPlaceholder(*spec);
  } else {
    const std::string path = plat::FileUtils::getInstance()->fullPathForFilename(key);
    if (path.empty()) return nullptr;
    image = new plat::Image();
    if (!image->initWithImageFile(path)) {
      // Drops the one reference that `new` gave, as the autorelease below is not reached.
      image->release();
      return nullptr;
    }
  }
  if (image) image->autorelease();
  return image;
}

plat::Image* ImagePaths::getImageFromThemePathForKey(const std::string& /*key*/) { return nullptr; }

std::string FileUtil::getImageForGroupandName(const std::string& group, const std::string& name) {
  std::shared_ptr<UiHub> hub = UiHub::installed();
  if (hub && hub->isUnZipCompleted()) return hub->getImagePathForKey(group) + name;
  const bool builtInName = name == "btn_text.png" || name == "btn_image.png" || name == "btn_bg.png" ||
                           name == "btn_tap_glow.png";
  // Outside the "private" group only the four names above have a picture for each group; other
  // names are used as they are.
  if (group != "private" && !builtInName) return name;
  std::string path = name;
  // The group goes in before the extension: "btn_text.png" in "private" becomes
  // "btn_textprivate.png".
  StringHelper::replace(path, ".png", group + ".png", true);
  return path;
}
