// Small helpers the kit's overlays share.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"

namespace plat {
class Node;
class Scale9Sprite;
class TableView;
class TableViewCell;
class Touch;
}  // namespace plat

namespace uikit {

// A button picture: the text in white on a nine-slice background (a sprite
// frame, else a file) at least 200 wide.
plat::Node* getSpriteWithText(const std::string& text, const std::string& picture);
// A scale-9 sprite of the sprite frame `picture` when the cache holds one,
// otherwise of the file `picture`; null when neither can be had.
plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture);
// Every listener attached to the node or one of its descendants goes.
void removeListenersOf(plat::Node* node);
// A touch listener on the popup that claims every touch (nothing below
// reacts) and hands the end of each to `touchEnded` when there is one.
void swallowPopupTouches(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded);
// A key listener on the node: every released key goes to `keyReleased`,
// which decides about propagation.
void listenForKeyReleases(plat::Node* node,
                          std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased);
// A popup's input, attached to the node: both of the above, touches first.
void acceptPopupInput(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded,
                      std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased);
// A cell for a table's row: a spare one the table hands back, emptied, else
// a new one.
plat::TableViewCell* emptiedCell(plat::TableView* table);
// Turns the node 36 degrees every 0.2 s for as long as it exists.
void spin(plat::Node* spinner);

}  // namespace uikit
