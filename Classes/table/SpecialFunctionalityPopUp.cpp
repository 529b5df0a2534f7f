/*
 * Lays a dimmer with the outcome of a cheat claim over the host layer and takes it away again
 * after a set time. The static maker fills in the port, the claim and the display time first and
 * calls setUp last, because setUp attaches the popup and onEnter then builds the content from
 * those fields. Names, pictures and the charged amount are looked up through the port at that
 * moment; the claim supplies the two player ids and the result. The visible parts hang on dimmer_,
 * which also carries the touch listener, while the key listener sits on the popup itself.
 */
#include "Classes/table/SpecialFunctionalityPopUp.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>

#include "Classes/game/Money.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr const char* kSystemFont = "helvetica.ttf";
constexpr const char* kBoldFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kSeatPicture = "sit_here.png";
constexpr const char* kNamePlatePicture = "name_playerholder.png";
constexpr const char* kTrueBadgePicture = "tvka_cheat_green.png";
constexpr const char* kFalseBadgePicture = "tvka_cheat_red.png";
constexpr const char* kCrossPicture = "tvka_bonus_cross.png";
constexpr const char* kTransparentPicture = "transparentbg_new.png";
const plat::Color4B kGreen(0, 200, 0, 255);
// Light enough to stay readable where the verdict lies over an avatar
// under the dimmer.
const plat::Color4B kRed(255, 120, 120, 255);

// Walks from the hub to the view, the scene and the table layer and gives null as soon as one link
// is missing, so callers test one result instead of four.
GamePlayLayer* tableLayer(const TablePortRef& port) {
  std::shared_ptr<TablePort> hub = port.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  GameScene* scene = view ? view->getGameScene() : nullptr;
  return scene ? scene->getGamePlayLayer() : nullptr;
}

// The name cut to `size` characters (uncut with no port).
std::string trimmed(const TablePortRef& port, const std::string& text, int size) {
  std::shared_ptr<TablePort> hub = port.get();
  return hub ? ScreenHelpers::getTrimmedStringOfGivenSize(text, size) : text;
}

plat::Label* label(const std::string& text, const char* font, float size, const plat::Color4B& colour) {
  plat::Label* made = plat::Label::createWithTTF(text, font, size);
  made->setTextColor(colour);
  return made;
}

}  // namespace

// The negated test also catches NaN, which compares false with everything, so zero, a negative
// number and NaN all give the default. A recorded 12 stays 12, and 45 is cut to kLongestShowSec.
float SpecialFunctionalityPopUp::showSeconds(float recorded) {
  if (!(recorded > 0.0f)) return kDefaultShowSec;
  return std::min(recorded, kLongestShowSec);
}

SpecialFunctionalityPopUp* SpecialFunctionalityPopUp::createLayer(const CheaterClaimedInfo* info) {
  return createLayer(info, TablePortRef());
}

// autorelease comes before the steps that can fail, so a popup whose setUp returns false needs no
// delete here. A null info is allowed: the claim then stays as constructed and the default display
// time applies.
SpecialFunctionalityPopUp* SpecialFunctionalityPopUp::createLayer(const CheaterClaimedInfo* info, TablePortRef port) {
  auto* popup = new (std::nothrow) SpecialFunctionalityPopUp();
  if (!popup) return nullptr;
  popup->autorelease();
  popup->port_ = std::move(port);
  popup->visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  if (info) popup->setMessageString(*info);
  popup->setSelfDestructionTime(showSeconds(info ? info->displayTime : 0.0f));
  return popup->setUp() ? popup : nullptr;
}

bool SpecialFunctionalityPopUp::setUp() {
  if (!plat::Layer::init()) return false;
  // The table layer of the running table scene, else the running screen.
  host_ = ScreenHelpers::getDialogHostLayer();
  if (!host_) return false;
  // The older popup has to go before this one is added: both carry kTag, and a removal by tag
  // afterwards could hit the new one.
  host_->removeChildByTag(kTag, true);
  dimmer_ = plat::LayerColor::create(plat::Color4B(0, 0, 0, 200), visibleSize_.width, visibleSize_.height);
  addChild(dimmer_);
  setTag(kTag);
  // Attached last, because entering a running host leads to onEnter, and buildContent needs
  // dimmer_ to measure and fill.
  host_->addChild(this, kZ, kTag);
  return true;
}

void SpecialFunctionalityPopUp::onEnter() {
  plat::Layer::onEnter();
  // A node can enter a scene more than once. Without the flag a second entry would add another set
  // of labels, listeners and another removal timer.
  if (built_) return;
  built_ = true;
  buildContent();
}

void SpecialFunctionalityPopUp::onExit() { plat::Layer::onExit(); }

void SpecialFunctionalityPopUp::onKeyReleased(plat::EventKeyboard::KeyCode, plat::Event* event) {
  // Every key, the back key included, ends here while the verdict shows.
  if (event) event->stopPropagation();
}

void SpecialFunctionalityPopUp::addCrossButton() {
  plat::Sprite* cross = plat::Sprite::create(kCrossPicture);
  plat::Button* button = plat::Button::create(kTransparentPicture, kTransparentPicture, kTransparentPicture);
  if (!button) return;
  // Scale-9 mode and the switched-off adapting let the button keep the size set below instead of
  // its picture's. The touch area becomes 1.5 times the cross: a 40 by 40 cross gets 60 by 60.
  button->setScale9Enabled(true);
  button->ignoreContentAdaptWithSize(false);
  if (cross) {
    button->setContentSize(cross->getContentSize() * 1.5f);
    cross->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    button->addChild(cross);
  }
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { crossButtonPressed(sender, type); });
  const plat::Size size = dimmer_->getContentSize();
  button->setPosition(0.955f * size.width, 0.9f * size.height);
  dimmer_->addChild(button);
  button->setVisible(false);
}

void SpecialFunctionalityPopUp::crossButtonPressed(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type == plat::Widget::TouchEventType::ENDED) removeFromParentAndCleanup(true);
}

void SpecialFunctionalityPopUp::removeDialog() { removeFromParentAndCleanup(true); }

// x is a fraction of the dimmer's width. Returns null, with nothing added, when the seat picture
// or the player cannot be had; otherwise the seat belongs to the dimmer and the pointer is just
// for adding to it.
plat::Node* SpecialFunctionalityPopUp::addSeat(const std::string& playerId, float x, int tag) {
  GamePlayLayer* layer = tableLayer(port_);
  const Player* player = layer ? layer->getPlayerInfo(playerId) : nullptr;
  plat::Sprite* seat = plat::Sprite::create(kSeatPicture);
  if (!seat || !player) return nullptr;
  const plat::Size size = seat->getContentSize();
  const plat::Size dimmer = dimmer_->getContentSize();
  seat->setPosition(x * dimmer.width, 0.5f * dimmer.height);
  std::shared_ptr<TableLooks> looks = port_.looks();
  if (plat::Sprite* avatar = looks ? looks->getSpriteForId(player->getPlayerId()) : nullptr) {
    const plat::Size own = avatar->getContentSize();
    // The axes are scaled separately so that the picture fills the seat: 200 by 100 on a 100 by
    // 100 seat gives 0.5 and 1. The size test keeps out a division by zero.
    if (own.width > 0 && own.height > 0) avatar->setScale(size.width / own.width, size.height / own.height);
    // The radius is cut to a whole number: a seat 128 wide gives 51.2, hence 51. The avatar is
    // added through the mask alone, so without a mask the seat shows no picture.
    if (plat::ClippingNode* frame = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(0.4f * size.width)))) {
      frame->addChild(avatar);
      frame->setPosition(size.width / 2, size.height / 2);
      seat->addChild(frame);
    }
  }
  // The scale also applies to the seat's children, which is why they are placed by its unscaled
  // content size.
  seat->setScale(1.5f);
  if (plat::Sprite* plate = plat::Sprite::create(kNamePlatePicture)) {
    plate->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
    plate->setPosition(size.width / 2, 0);
    plat::Label* name = plat::Label::createWithSystemFont(trimmed(port_, player->getName(), 11),
                                                          kSystemFont, ScreenHelpers::GET_FONT_SIZE_SMALLER());
    name->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(name);
    seat->addChild(plate);
  }
  dimmer_->addChild(seat, 0, tag);
  return seat;
}

void SpecialFunctionalityPopUp::buildContent() {
  addCrossButton();
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  // The same reading Game::updateMoney charges with: a text it cannot
  // read was never charged, so no charge line is shown for it.
  const std::optional<int64_t> cheatAmount = view ? money::parse(view->getCheatAmount()) : std::nullopt;
  const plat::Size size = dimmer_->getContentSize();
  GamePlayLayer* layer = tableLayer(port_);
  const Player* suspect = layer ? layer->getPlayerInfo(claim_.cheater) : nullptr;
  const Player* claimer = layer ? layer->getPlayerInfo(claim_.claimer) : nullptr;
  // The table layer must know both players; otherwise no heading, seat or verdict is drawn and the
  // dimmer simply waits for the timer.
  if (suspect && claimer) {
    plat::Label* claimerHeading = label("Claimer", kSystemFont, ScreenHelpers::GET_FONT_SIZE_HEADING(), kGreen);
    claimerHeading->setPosition(0.7f * size.width, 0.28f * size.height);
    dimmer_->addChild(claimerHeading);
    plat::Label* suspectHeading = label("Suspect", kSystemFont, ScreenHelpers::GET_FONT_SIZE_HEADING(), kRed);
    suspectHeading->setPosition(0.3f * size.width, 0.28f * size.height);
    dimmer_->addChild(suspectHeading);
    if (!claim_.cheater.empty()) addSeat(claim_.cheater, 0.3f, kSuspectSeatTag);
    plat::Node* claimerSeat = claim_.claimer.empty() ? nullptr : addSeat(claim_.claimer, 0.7f, kClaimerSeatTag);

    const bool right = claim_.result;
    plat::Label* verdict = label(right ? "TRUE CLAIM" : "FALSE CLAIM", kBoldFont,
                                 ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE(), right ? kGreen : kRed);
    verdict->setPosition(0.5f * size.width, 0.88f * size.height);
    dimmer_->addChild(verdict);
    plat::Label* line = nullptr;
    float gap = 0;
    if (right) {
      line = label(trimmed(port_, suspect->getName(), 16) + " IS CHEATER", kBoldFont,
                   ScreenHelpers::GET_FONT_SIZE_LARGE(), plat::Color4B(255, 255, 255, 255));
      gap = 0.95f;
    } else if (cheatAmount) {
      line = label(trimmed(port_, claimer->getName(), 16) + " HAVE CHARGED " +
                       std::to_string(*cheatAmount) + " XP",
                   kSystemFont, ScreenHelpers::GET_FONT_SIZE_REGULAR(), plat::Color4B(255, 255, 255, 255));
      gap = 0.98f;
    }
    if (line) {
      line->setPosition(0.5f * size.width, verdict->getPositionY() - gap * verdict->getContentSize().height -
                                               gap * line->getContentSize().height);
      dimmer_->addChild(line);
    }
    if (claimerSeat) {
      if (plat::Sprite* badge = plat::Sprite::create(right ? kTrueBadgePicture : kFalseBadgePicture)) {
        badge->setScale(0.8f);
        badge->setPosition(0.8f * claimerSeat->getContentSize().width, 0.35f * claimerSeat->getContentSize().height);
        claimerSeat->addChild(badge);
      }
    }
  }
  // Started outside the player test, so the popup removes itself even when there was nothing to
  // show.
  runAction(plat::Sequence::create(plat::DelayTime::create(displayTime_), plat::RemoveSelf::create(true)));

  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Returning true claims the touch, and swallowing works on claimed touches; with false they
  // would go on to the table underneath.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [](plat::Touch*, plat::Event*) {};
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, dimmer_);
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}
