// Textures by key. A file name is looked up in the asset manifest first
// (a placeholder of the listed size), then as a real file through the file
// utilities' search (decoded for real); anything else fails to load.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Texture2D.h"

namespace plat {

class TextureCache {
 public:
  static TextureCache* getInstance();

  // Null when the picture cannot be had.
  Texture2D* addImage(const std::string& path);
  // A decoded image under a key of the caller's choice.
  Texture2D* addImage(Image* image, const std::string& key);
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& key);
  void removeAllTextures();
  // Drops the textures that nothing but the cache holds.
  void removeUnusedTextures();
  // Placeholders repaint themselves when drawn; decoded pictures stay.
  void reloadAllTextures() {}
  size_t getTextureCount() const { return textures_.size(); }

 private:
  TextureCache() = default;
  std::map<std::string, Texture2D*> textures_;  // retained
};

}  // namespace plat
