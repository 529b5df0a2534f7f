/*
 * Builds the chips notice in its several forms and wires its buy-chips button. The message, title
 * and empty-box creators only pick a form and texts and end in build(), which sizes the box, lays
 * out the text and shows the notice, or returns null without a host layer or when init fails. The
 * player card goes through showPlayerCard instead. A tap on the buy-chips button removes the
 * notice first and then asks the hub for the shop.
 */
#include "Classes/ui/MoneyUpdatePopUp.h"

#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/UiHub.h"
#include "platform/Check.h"
#include "platform/engine/Director.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {
// Handed to buildBox for every form, not just the empty one.
constexpr const char* kEmptyBoxFrame = "9patchpopup.png";
}  // namespace

MoneyUpdatePopUp* MoneyUpdatePopUp::createPopUp(const std::string& message, int tag) {
  return build(Form::kMessageOnly, "", message, tag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::createPopUp(const Player* player, const std::string& text) {
  return showPlayerCard<MoneyUpdatePopUp>(player, text, kDepth, kFirstTag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp(int tag) {
  return build(Form::kEmpty, "", "", tag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp(const std::string& message, int tag) {
  return createPopUp(message, tag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::createAndShowMoneyUpdatePopUp(const std::string& title,
                                                                  const std::string& message, int tag) {
  return build(Form::kTitled, title, message, tag);
}

// Adds no cross itself; a caller that wants one calls showCrossButton() on the result.
MoneyUpdatePopUp* MoneyUpdatePopUp::createAndShowMoneyUpdatePopUpWithCrossButton(const std::string& title,
                                                                                 const std::string& message,
                                                                                 int tag) {
  return createAndShowMoneyUpdatePopUp(title, message, tag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::createAndShowMoneyUpdatePopUpWithCrossButton(
    const std::string& title, const std::vector<std::string>& lines, int tag) {
  return createAndShowMoneyUpdatePopUp(title, numberedLines(lines), tag);
}

MoneyUpdatePopUp* MoneyUpdatePopUp::build(Form form, const std::string& title, const std::string& message,
                                          int tag) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getDialogHostLayer();
  if (!host) return nullptr;
  auto* popUp = new MoneyUpdatePopUp();
  if (!popUp->init()) {
    delete popUp;
    return nullptr;
  }
  popUp->autorelease();
  popUp->title_ = title;
  popUp->message_ = message;
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  // Sizes for the message form: a 1000 by 600 screen gives 650 by 180. Below, the empty form gets
  // 750 by 450 and the titled form 550 by 330. A titled notice whose title is empty does not ask
  // for the full panel, even with a message.
  float widthFactor = 0.65f, heightFactor = 0.3f;
  bool fullPanel = !message.empty();
  popUp->fontSize_ = ScreenHelpers::GET_FONT_SIZE_LARGE();
  if (form != Form::kMessageOnly) {
    popUp->fontSize_ = ScreenHelpers::GET_FONT_SIZE_REGULAR();
    widthFactor = heightFactor = form == Form::kEmpty ? 0.75f : 0.55f;
    fullPanel = form == Form::kEmpty || !title.empty();
  }
  popUp->buildBox(host, visible.width * widthFactor, visible.height * heightFactor, fullPanel, kEmptyBoxFrame);
  if (form == Form::kEmpty) popUp->box_->setPositionY(visible.height * 0.6f);
  popUp->createAndShowPopUp(MessagePlacement::kCentred);
  popUp->show(kDepth, kFirstTag);
  // show() is given kFirstTag, so the caller's tag must be set after it to be the one that stays.
  popUp->setTag(tag);
  return popUp;
}

void MoneyUpdatePopUp::addBuyChipsButton() {
  // The tag is the shared button menu's, so any menu already under it also stops this, and a
  // second call adds nothing.
  if (!box_ || box_->getChildByTag(kBuyChipsMenuTag)) return;
  plat::Sprite* normal = plat::Sprite::create(kBuyChipsPicture);
  plat::Sprite* selected = plat::Sprite::create(kBuyChipsPicture);
  if (!normal || !selected) return;
  plat::MenuItemSprite* item =
      plat::MenuItemSprite::create(normal, selected, [this](plat::Ref* sender) { buyChipsPressed(sender); });
  // At the foot of the box, half of it below the edge.
  item->setPosition(box_->getContentSize().width * 0.5f, 0);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(0, 0);
  menu->setTag(kBuyChipsMenuTag);
  box_->addChild(menu, kButtonMenuDepth);
}

void MoneyUpdatePopUp::buyChipsPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The handler is a lambda owned by this notice's own button, so removal could free the notice;
  // keep holds it until port() has been read.
  plat::RefPtr<MoneyUpdatePopUp> keep(this);
  removeFromParentAndCleanup(true);
  std::shared_ptr<UiHub> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->showShopScreen();
}
