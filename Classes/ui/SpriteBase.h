// Pictures by key, whichever of the engine's caches holds them: first a
// texture registered under the key, then a sprite frame of that name. No
// theme folder is defined, so the theme look-up in between finds nothing.
#pragma once

#include <string>

#include "platform/engine/Sprite.h"

namespace plat {
class Image;
class Texture2D;
class SpriteFrame;
}  // namespace plat

// The two flags a picture made by key carries: both false at creation; a
// creation by key makes it active and not dragged.
class KeyedPictureFlags {
 public:
  bool getActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  bool isTouchDragged() const { return touchDragged_; }
  void setTouchDragged(bool dragged) { touchDragged_ = dragged; }

 protected:
  void markMadeByKey() {
    active_ = true;
    touchDragged_ = false;
  }

 private:
  bool active_ = false;
  bool touchDragged_ = false;
};

class SpriteBase : public plat::Sprite, public KeyedPictureFlags {
 public:
  // Null when no cache knows the key.
  static SpriteBase* spriteWithKey(const std::string& key);
};

// A sprite made from a picture file.
class SpriteData : public plat::Sprite {
 public:
  // Null when the file cannot be loaded.
  static SpriteData* create(const std::string& path);
};

class ImagePaths {
 public:
  // A decoded picture for a UI key (autoreleased), or null. With
  // `fromResources` the key is a picture file of the app's resources;
  // otherwise the theme folder is asked, and there is none.
  static plat::Image* getUIImageForKey(const std::string& key, bool fromResources);
  static plat::Image* getImageFromProjectResuorcesForKey(const std::string& key);
  static plat::Image* getImageFromThemePathForKey(const std::string& key);
};

class FileUtil {
 public:
  // The path of a picture of a lobby game-mode button: from the downloaded
  // pictures once they are unpacked, else the built-in picture named after
  // the group ("btn_bg.png" in "classic" is "btn_bgclassic.png").
  static std::string getImageForGroupandName(const std::string& group, const std::string& name);
};

namespace uikit {
// The texture the key names in the texture cache (or the theme, which is
// empty); null when there is none.
plat::Texture2D* textureForKey(const std::string& key);
}  // namespace uikit
