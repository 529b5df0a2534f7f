// Sprite frames: a named rectangle of a texture. Sheets are added by their
// file name; the asset manifest says which frames a sheet brings.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Texture2D.h"

namespace plat {

class SpriteFrame : public Ref {
 public:
  // The rect is in texture pixels with the origin at the top left.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  ~SpriteFrame() override;
  Texture2D* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  Size getOriginalSize() const { return rect_.size; }

 private:
  SpriteFrame() = default;
  Texture2D* texture_ = nullptr;  // retained
  Rect rect_;
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();

  // False when the manifest does not list the sheet.
  bool addSpriteFramesWithFile(const std::string& sheetFile);
  bool isSpriteFramesWithFileLoaded(const std::string& sheetFile) const;
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();
  void removeUnusedSpriteFrames();
  size_t frameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  std::map<std::string, SpriteFrame*> frames_;  // retained
  std::set<std::string> loadedSheets_;
};

}  // namespace plat
