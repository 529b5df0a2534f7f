/*
 * Keeps named sprite frames and holds one reference to each, while each frame holds one to its
 * texture. Sheets from the asset manifest and single frames land in the same map, so names are
 * shared between all sheets.
 */
#include "platform/engine/SpriteFrameCache.h"

#include "platform/SystemLog.h"

namespace plat {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) return nullptr;
  auto* f = new SpriteFrame();
  texture->retain();
  f->texture_ = texture;
  f->rect_ = rect;
  f->autorelease();
  return f;
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
  const std::vector<PictureSpec>* frames = AssetManifest::getInstance()->sheet(sheetFile);
  if (!frames) {
    SystemLog::print(LOG_PRIO_WARN, "engine", "cannot load sprite sheet %s", sheetFile.c_str());
    return false;
  }
  for (const PictureSpec& spec : *frames) {
    if (frames_.count(spec.name)) continue;  // an earlier sheet's frame of the same name stays
    Texture2D* texture = Texture2D::createWithSpec(spec);
    // If no texture could be made, the frame is null and addSpriteFrame() ignores it; the sheet
    // still counts as loaded.
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, spec.width, spec.height)),
                   spec.name);
  }
  loadedSheets_.insert(sheetFile);
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
  return loadedSheets_.count(sheetFile) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Retained before the old entry is released, so adding the same frame again under its name does
  // not free it. Unlike the sheet loader, this replaces an existing name.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
  } else {
    frames_[name] = frame;
  }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  // The cache keeps its reference; a caller that holds on to the frame must retain it.
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it == frames_.end()) return;
  SpriteFrame* frame = it->second;
  frames_.erase(it);
  frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
  // The map is emptied before any frame is released, so nothing run by a release finds a frame
  // that is going away.
  auto taken = std::move(frames_);
  frames_.clear();
  loadedSheets_.clear();
  for (auto& entry : taken) entry.second->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 means that only the cache holds the frame. The sheet stays marked as loaded,
    // yet adding it again brings back the missing names.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = frames_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace plat
