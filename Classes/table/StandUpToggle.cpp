/*
 * Flips the player's stand-up choice on one press of the check box and redraws both of its marks.
 * The press is checked in full first: pictures, marks and view controller must be there before
 * anything changes. The choice itself lives in the view controller, so the marks are rebuilt from
 * its answer and the port is told last.
 */
#include "Classes/table/StandUpToggle.h"

#include "Classes/table/MainView.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"

namespace standup {

std::optional<bool> toggle(plat::Ref* sender, const std::string& ticked, const std::string& empty,
                           const TablePortRef& port) {
  auto* item = dynamic_cast<plat::MenuItemSprite*>(sender);
  plat::Node* normal = item ? item->getNormalImage() : nullptr;
  plat::Node* selected = item ? item->getSelectedImage() : nullptr;
  if (!normal || !selected || normal->getTag() != kNormalTag || selected->getTag() != kSelectedTag)
    return std::nullopt;
  plat::Node* normalCheck = normal->getChildByTag(kCheckTag);
  plat::Node* selectedCheck = selected->getChildByTag(kCheckSelectedTag);
  std::shared_ptr<TablePort> hub = port.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  if (!normalCheck || !selectedCheck || !view) return std::nullopt;

  // Read before the removal below, which may free the old marks.
  const plat::Vec2 normalAt = normalCheck->getPosition();
  const plat::Vec2 selectedAt = selectedCheck->getPosition();
  normalCheck->removeFromParentAndCleanup(true);
  selectedCheck->removeFromParentAndCleanup(true);
  view->setStandUpPressed(!view->isStandUpPressed());
  const bool standing = view->isStandUpPressed();
  const std::string& picture = standing ? ticked : empty;
  if (plat::Sprite* check = plat::Sprite::create(picture)) {
    check->setPosition(normalAt);
    // The tag has to go back on, as the next press finds the mark by it.
    normal->addChild(check, 0, kCheckTag);
  }
  if (plat::Sprite* check = plat::Sprite::create(picture)) {
    check->setPosition(selectedAt);
    selected->addChild(check, 0, kCheckSelectedTag);
  }
  hub->onStandUpButtonPressed(standing);
  return standing;
}

}  // namespace standup
