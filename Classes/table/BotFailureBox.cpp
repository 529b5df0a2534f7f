/*
 * Builds a modal error box over the table and routes both ways out, the cross and a touch outside,
 * to the caller's leave function. An earlier layer is first removed by its tag, so repeated
 * failures leave one box. Glow, header and cross are left out when their pictures are missing.
 * Nothing here takes the layer down after leave has run, so a further touch can run it again.
 */
#include "Classes/table/BotFailureBox.h"

#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"

namespace botfailure {

namespace {

const plat::Color4B kDim{19, 44, 96, 239};
// Shares of the visible screen: on 1000 by 600 the box is 650 by 210.
constexpr float kBoxWidth = 0.65f;
constexpr float kBoxHeight = 0.35f;
// The glow lies below the box, which has order 0; inside the box the menu lies above the header
// and the message.
constexpr int kGlowOrder = -10;
constexpr int kMenuOrder = 50;
constexpr float kMessageWidth = 0.9f;
constexpr float kMessagePlace = 0.55f;

}  // namespace

void show(plat::Node* tableScene, std::function<void()> leave) {
  if (!tableScene) return;
  tableScene->removeChildByTag(kLayerTag, true);
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  plat::LayerColor* layer = plat::LayerColor::create(kDim, visible.width, visible.height);
  tableScene->addChild(layer, 0, kLayerTag);

  const plat::Vec2 centre(visible.width / 2, visible.height / 2);
  if (SpriteBase* glow = SpriteBase::spriteWithKey("tvka_glowbg.png")) {
    glow->setPosition(centre);
    layer->addChild(glow, kGlowOrder);
  }
  plat::Node* box = Scale9SpriteBase::scale9SpriteWithKey("tvka_popup.png");
  // A bare node still gives the size and bounding box that the children and the touch test below
  // rely on.
  if (!box) box = plat::Node::create();
  const plat::Size boxSize(visible.width * kBoxWidth, visible.height * kBoxHeight);
  box->setContentSize(boxSize);
  box->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  box->setPosition(centre);
  layer->addChild(box, 0, kBoxTag);

  if (Scale9SpriteBase* header = Scale9SpriteBase::scale9SpriteWithKey("tvka_popupheader.png")) {
    header->setContentSize(plat::Size(boxSize.width / 2, header->getContentSize().height));
    header->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
    // Centred on the box's top edge, so half of the header stands above the box.
    header->setPosition(boxSize.width / 2, boxSize.height);
    box->addChild(header);
    plat::Label* title = plat::Label::createWithSystemFont("ERROR", "fonts/Gudea-Bold.ttf",
                                                           ScreenHelpers::GET_FONT_SIZE_HEADING());
    title->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
    title->setPosition(header->getContentSize().width / 2, header->getContentSize().height / 2);
    header->addChild(title);
  }

  auto* cross = plat::MenuItemImage::create("tvka_bonus_cross.png", "tvka_bonus_cross.png",
                                            [leave](plat::Ref*) {
                                              if (leave) leave();
                                            });
  if (cross) {
    const plat::Size crossSize = cross->getContentSize();
    // A 40-point cross in a 650 by 210 box is placed at (590, 150), 60 points in from the top and
    // right edges.
    cross->setPosition(boxSize.width - 1.5f * crossSize.width, boxSize.height - 1.5f * crossSize.height);
    plat::Menu* menu = plat::Menu::create(cross);
    // With the menu at the origin, the cross's position counts in the box's own space.
    menu->setPosition(plat::Vec2::ZERO);
    box->addChild(menu, kMenuOrder);
  }

  plat::Label* message = plat::Label::createWithSystemFont(
      kMessage, "helvetica.ttf", ScreenHelpers::GET_FONT_SIZE_REGULAR(), plat::Size(boxSize.width * kMessageWidth, 0),
      plat::TextHAlignment::CENTER);
  // Anchored at its top middle, so the text grows downwards from 55% of the box's height however
  // many lines it wraps to.
  message->setAnchorPoint(plat::Vec2(0.5f, 1.0f));
  message->setPosition(boxSize.width * kMessagePlace, boxSize.height * kMessagePlace);
  box->addChild(message);

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [box, leave](plat::Touch* touch, plat::Event*) {
    // The box's bounding box is in its parent's space, so the touch is converted to the parent and
    // not to the box.
    const plat::Vec2 point = box->getParent()->convertTouchToNodeSpace(touch);
    if (!box->getBoundingBox().containsPoint(point) && leave) leave();
    // Touches inside the box are claimed too, which keeps them from the table beneath.
    return true;
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, layer);
}

}  // namespace botfailure
