// Pieces the lobby's popups build from: pictures by key and centred labels.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Event.h"
#include "platform/engine/Types.h"

namespace plat {
class Label;
class Node;
class Scale9Sprite;
class Sprite;
}  // namespace plat

namespace lobbyui {

// A picture by key (a registered texture or sprite frame, else a file); an
// empty sprite when the package lacks it, so the popup keeps its layout.
plat::Sprite* sprite(const std::string& key);
// The same as a nine-slice picture.
plat::Scale9Sprite* panel(const std::string& key);
plat::Scale9Sprite* panel(const std::string& key, const plat::Size& size);
// A label anchored at its centre, its text centred.
plat::Label* centredLabel(const std::string& text, const std::string& font, float size,
                          const plat::Color3B& colour = plat::Color3B::WHITE);

// A touch listener on `target` that claims and swallows every touch, so
// nothing beneath the popup reacts; `outside` (when given) runs when a touch
// ends outside `panel`'s box, taken in `target`'s space.
void swallowTouches(plat::Node* target, plat::Node* panel = nullptr, std::function<void()> outside = nullptr);
// A key listener on `target` for key releases.
void listenForKeys(plat::Node* target,
                   std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> released);

}  // namespace lobbyui
