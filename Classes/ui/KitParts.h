// Small helpers the kit's overlays share.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"

namespace plat {
class Node;
class Scale9Sprite;
class Touch;
}  // namespace plat

namespace uikit {

// A scale-9 sprite of the sprite frame `picture` when the cache holds one,
// otherwise of the file `picture`; null when neither can be had.
plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture);
// Every listener attached to the node or one of its descendants goes.
void removeListenersOf(plat::Node* node);
// A popup's input, attached to the node: every touch is claimed (nothing
// below reacts) and its end handed to `touchEnded` when there is one; every
// released key goes to `keyReleased`, which decides about propagation.
void acceptPopupInput(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded,
                      std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased);
// Turns the node 36 degrees every 0.2 s for as long as it exists.
void spin(plat::Node* spinner);

}  // namespace uikit
