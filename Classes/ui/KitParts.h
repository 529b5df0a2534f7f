// Small helpers the kit's overlays share.
#pragma once

#include <string>

namespace plat {
class Node;
class Scale9Sprite;
}  // namespace plat

namespace uikit {

// A scale-9 sprite of the sprite frame `picture` when the cache holds one,
// otherwise of the file `picture`; null when neither can be had.
plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture);
// Every listener attached to the node or one of its descendants goes.
void removeListenersOf(plat::Node* node);
// Turns the node 36 degrees every 0.2 s for as long as it exists.
void spin(plat::Node* spinner);

}  // namespace uikit
