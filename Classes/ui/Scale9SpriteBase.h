// A nine-slice picture by key: a texture registered under the key (made
// into a sprite frame of the whole texture, registered under the key, so
// later look-ups find the frame), else a sprite frame of that name.
#pragma once

#include <string>

#include "Classes/ui/SpriteBase.h"
#include "platform/engine/Scale9Sprite.h"

class Scale9SpriteBase : public plat::Scale9Sprite, public KeyedPictureFlags {
 public:
  // Null when no cache knows the key.
  static Scale9SpriteBase* scale9SpriteWithKey(const std::string& key);
};
