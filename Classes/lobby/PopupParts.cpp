/*
 * Builds the lobby popups' shared pieces and hooks up their input. A picture lookup runs from the
 * registered pictures to a frame or file and ends with an empty node, so a missing picture costs
 * the popup its look but not its layout. Touch and key listening is handed on to uikit; what is
 * added here is the test that tells a touch ending on the panel from one ending beside it.
 */
#include "Classes/lobby/PopupParts.h"

#include "Classes/ui/KitParts.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/SpriteBase.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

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

void swallowTouches(plat::Node* target, plat::Node* panel, std::function<void()> outside) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::function<void(plat::Touch*)> ended;
  if (outside) {
    ended = [target, panel, outside](plat::Touch* touch) {
      const plat::Vec2 point = target->convertToNodeSpace(touch->getLocation());
      // The point is in `target`'s space and the box in the space of `panel`'s parent, so the two
      // compare correctly when `panel` is a direct child of `target`. Without a panel, any touch
      // that ends runs `outside`.
      if (!panel || !panel->getBoundingBox().containsPoint(point)) outside();
    };
  }
  uikit::swallowPopupTouches(target, std::move(ended));
}

void listenForKeys(plat::Node* target,
                   std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> released) {
  TIVOKA_MAIN_THREAD_ONLY();
  uikit::listenForKeyReleases(target, std::move(released));
}

}  // namespace lobbyui
