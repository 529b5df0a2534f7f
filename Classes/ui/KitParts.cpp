/*
 * Builds the pieces that popups and tables share: button pictures, input listeners, reused cells
 * and a spinner's motion. The functions keep no state between calls. Listeners are registered
 * against a node, which is how removeListenersOf finds them again.
 */
#include "Classes/ui/KitParts.h"

#include <algorithm>

#include "Classes/ui/ModalBox.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Label.h"
#include "platform/engine/Action.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TableView.h"

using plat::Size;

namespace uikit {

// The background grows with the text, with a margin of 20 across and 25 down: a 100 x 30 label
// gets 200 x 55 because of the minimum width, a 300 x 30 one gets 320 x 55.
plat::Node* getSpriteWithText(const std::string& text, const std::string& picture) {
  plat::Label* label = plat::Label::createWithSystemFont(text, ModalBox::kBodyFont,
                                                         ScreenHelpers::GET_FONT_SIZE_REGULAR());
  label->setColor(plat::Color3B::WHITE);
  label->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  plat::Scale9Sprite* background = scale9FromFrameOrFile(picture);
  // An empty nine-slice stands in for a missing picture, so the text still shows and the caller
  // gets a node.
  if (!background) background = plat::Scale9Sprite::create();
  background->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  const Size text_size = label->getContentSize();
  background->setPreferredSize(Size(std::max(200.0f, text_size.width + 20.0f), text_size.height + 25.0f));
  // Read after the preferred size is set, since the label is centred in the background's own
  // coordinates.
  const Size size = background->getContentSize();
  label->setPosition(size.width * 0.5f, size.height * 0.5f);
  background->addChild(label);
  return background;
}

plat::Scale9Sprite* scale9FromFrameOrFile(const std::string& picture) {
  if (plat::SpriteFrame* frame = plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
    return plat::Scale9Sprite::createWithSpriteFrame(frame);
  return plat::Scale9Sprite::create(picture);
}

void removeListenersOf(plat::Node* node) {
  if (node) plat::EventDispatcher::getInstance()->removeEventListenersForTarget(node, true);
}

void swallowPopupTouches(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded) {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Returning true claims the touch. Without that, swallowing would not take effect and
  // onTouchEnded would not be called for it.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  // An empty function is not wrapped, because calling an empty std::function throws.
  if (touchEnded)
    touches->onTouchEnded = [touchEnded = std::move(touchEnded)](plat::Touch* touch, plat::Event*) {
      touchEnded(touch);
    };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, popup);
}

void listenForKeyReleases(plat::Node* node,
                          std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased) {
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = std::move(keyReleased);
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, node);
}

void acceptPopupInput(plat::Node* popup, std::function<void(plat::Touch*)> touchEnded,
                      std::function<void(plat::EventKeyboard::KeyCode, plat::Event*)> keyReleased) {
  swallowPopupTouches(popup, std::move(touchEnded));
  listenForKeyReleases(popup, std::move(keyReleased));
}

plat::TableViewCell* emptiedCell(plat::TableView* table) {
  plat::TableViewCell* cell = table->dequeueCell();
  if (!cell) return plat::TableViewCell::create();
  // A reused cell still holds the children of the row it showed before; left in, they would show
  // together with the new row's.
  cell->removeAllChildrenWithCleanup(true);
  return cell;
}

void spin(plat::Node* spinner) {
  // Ten steps make a full turn in 2 s. The rotation jumps at the end of a delay and is not
  // animated in between. The callback receives the node it runs on, so nothing is captured.
  auto* step = plat::CallFuncN::create([](plat::Node* node) { node->setRotation(node->getRotation() + 36.0f); });
  spinner->runAction(plat::RepeatForever::create(plat::Sequence::create(plat::DelayTime::create(0.2f), step)));
}

}  // namespace uikit
