// What the lobby's popups share beside lobbyui's pieces: where a touch ends,
// and the late picture that replaces a placeholder sprite when its download
// answers.
//
// Why-notes:
// - A sprite waiting for its picture is held by the download's callback, so
//   it outlives a popup that closes first; the web services release the
//   callback on every path, also when they refuse the request at once.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

namespace plat {
class Node;
class Scale9Sprite;
class Label;
class Sprite;
class Texture2D;
class Touch;
}  // namespace plat

class PictureSource;

namespace popupkit {

// Whether a touch ends outside `node`'s box (in its parent's space).
bool endsOutside(const plat::Node* node, const plat::Touch* touch);

// Downloads the address through `source` and, on a 200 answer with a body
// that decodes as a picture, drops the unused textures and puts the new one
// on `sprite`. Anything else leaves the sprite as it is.
void loadPictureInto(const std::shared_ptr<PictureSource>& source, plat::Sprite* sprite, const std::string& url,
                     const std::string& cacheKey, int ttlSeconds = 0);
// A texture of picture bytes (autoreleased), or null when they are none.
plat::Texture2D* textureFromBytes(const unsigned char* bytes, size_t length);

// Pictures by key as the lobby's other popups take them (lobbyui): an empty
// one when nothing matches, so layouts still hold.
plat::Scale9Sprite* scale9(const std::string& key);
plat::Sprite* sprite(const std::string& key);
// A label in a system font.
plat::Label* label(const std::string& text, const std::string& font, float size,
                  const plat::Color3B& colour = plat::Color3B::WHITE);

}  // namespace popupkit
