#include "Classes/lobby/PopupParts.h"

#include "Classes/ui/KitParts.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/SpriteBase.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

namespace lobbyui {

plat::Sprite* sprite(const std::string& key) {
  if (plat::Sprite* found = SpriteBase::spriteWithKey(key)) return found;
  if (plat::Sprite* found = plat::Sprite::create(key)) return found;
  return plat::Sprite::create();
}

plat::Scale9Sprite* panel(const std::string& key) {
  if (plat::Scale9Sprite* found = Scale9SpriteBase::scale9SpriteWithKey(key)) return found;
  if (plat::Scale9Sprite* found = uikit::scale9FromFrameOrFile(key)) return found;
  return plat::Scale9Sprite::create();
}

plat::Scale9Sprite* panel(const std::string& key, const plat::Size& size) {
  plat::Scale9Sprite* made = panel(key);
  made->setContentSize(size);
  return made;
}

plat::Label* centredLabel(const std::string& text, const std::string& font, float size,
                          const plat::Color3B& colour) {
  plat::Label* label = plat::Label::createWithSystemFont(text, font, size, plat::Size::ZERO,
                                                         plat::TextHAlignment::CENTER, plat::TextVAlignment::CENTER);
  label->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  label->setColor(colour);
  return label;
}

}  // namespace lobbyui
