// Pieces the lobby's popups build from: pictures by key and centred labels.
#pragma once

#include <string>

#include "platform/engine/Types.h"

namespace plat {
class Label;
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

}  // namespace lobbyui
