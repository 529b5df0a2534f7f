#include "Classes/app/LoginScene.h"

#include "Classes/ui/ScreenParts.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kLogTag = "IN GUESTLOGINSCENE";
constexpr float kGapOfWidth = 0.02f;
constexpr float kChoiceScale = 0.8f;
constexpr float kChildHeight = 0.6f;
constexpr float kSlideStepSec = 0.2f;
constexpr float kPulseStepSec = 1.0f;
constexpr float kCrossScale = 1.5f;

constexpr LoginScene::ChoiceButtonLook kFacebookLook{"Facebook Login", "tvka_splash_fb_icon.png",
                                                     "tvka_splash_fb_seprater.png", "tvka_splash_fb.png", 2, 0.1f};
constexpr LoginScene::ChoiceButtonLook kGuestLook{"Guest Login", "tvka_splash_guest_icon.png",
                                                  "tvka_splash_guest_seprater.png", "tvka_splash_guest.png", 3,
                                                  0.1f};

bool networkUp() { return zorva::DeviceHelper::getInstance()->IsNetworkAvailable(); }

void showNoNetworkNotice() {
  PopUpDialog::createAndShowPopUpDialog(LoginScene::kNoticeTitle, LoginScene::kNoNetworkMessage,
                                        LoginScene::kNoticeTag);
}

plat::Sprite* choicePart(const char* picture) {
  plat::Sprite* sprite = plat::Sprite::create(picture);
  if (!sprite) sprite = plat::Sprite::create();
  sprite->setAnchorPoint(plat::Vec2(0, 0.5f));
  sprite->setScale(kChoiceScale);
  return sprite;
}

}  // namespace

plat::Scene* LoginScene::createScene() {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::sceneWith(LoginScene::create());
}

plat::Scene* LoginScene::createScene(std::weak_ptr<StartPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return screens::sceneWith(plat::createNode<LoginScene>(std::move(port)));
}

LoginScene::~LoginScene() = default;

bool LoginScene::init() { return plat::Layer::init(); }

plat::Size LoginScene::visibleSize() const { return plat::Director::getInstance()->getVisibleSize(); }

void LoginScene::onEnter() {
  plat::Layer::onEnter();
  m_buttonPressed = false;
  addCloseButton();
  addBackground();
  plat::Button* facebook =
      addChoiceButton(kFacebookLook, false, [this](plat::Ref* sender) { facebookLoginButtonSelector(sender); });
  plat::Button* guest =
      addChoiceButton(kGuestLook, true, [this](plat::Ref* sender) { guestLoginButtonSelector(sender); });
  runEntryAnimation(facebook, guest);
  announceAndListen();
}

void LoginScene::onExit() { plat::Layer::onExit(); }

void LoginScene::addCloseButton() {
  plat::Sprite* cross = plat::Sprite::create(kCloseCross);
  plat::Button* close = plat::Button::create(screens::kTransparentPicture);
  if (!cross || !close) return;
  cross->setScale(kCrossScale);
  close->setScale9Enabled(true);
  const plat::Size crossSize = cross->getBoundingBox().size;
  close->setContentSize(plat::Size(crossSize.width * 2, crossSize.height * 2));
  const plat::Size size = close->getContentSize();
  cross->setPosition(size.width * 0.5f, size.height * 0.5f);
  close->addChild(cross);
  close->setTouchEnabled(true);
  close->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { backButtonPressed(sender, type); });
  const plat::Size visible = visibleSize();
  close->setPosition(visible.width - 0.8f * size.width, visible.height - 0.6f * size.height);
  addChild(close, kCloseButtonTag, kCloseButtonTag);
}

void LoginScene::addBackground() {
  plat::Sprite* background = SpriteBase::spriteWithKey(kBackground);
  if (!background) background = plat::Sprite::create(kBackground);
  if (!background) return;
  screens::coverVisibleArea(background, visibleSize());
  addChild(background);
}

plat::Button* LoginScene::addChoiceButton(const ChoiceButtonLook& look, bool second,
                                          std::function<void(plat::Ref*)> onClick) {
  plat::Button* button = plat::Button::create(look.background);
  if (!button) return nullptr;
  const float gap = kGapOfWidth * visibleSize().width;
  plat::Label* label = plat::Label::createWithSystemFont(
      look.text, screens::kBoldFont, ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE(), plat::Size::ZERO,
      plat::TextHAlignment::LEFT, plat::TextVAlignment::TOP);
  label->setAnchorPoint(plat::Vec2(0, 0.5f));
  label->setScale(kChoiceScale);
  plat::Sprite* icon = choicePart(look.icon);
  plat::Sprite* separator = choicePart(look.separator);

  button->setScale9Enabled(true);
  const plat::Size labelSize = label->getContentSize();
  const plat::Size iconSize = icon->getContentSize();
  button->setContentSize(
      plat::Size(3 * gap + labelSize.width + iconSize.width + separator->getContentSize().width,
                 labelSize.height + iconSize.height));
  button->setAnchorPoint(plat::Vec2::ANCHOR_MIDDLE);
  const plat::Size size = button->getContentSize();
  const float y = kChildHeight * size.height;
  const float iconWidth = icon->getBoundingBox().size.width;
  const float separatorWidth = separator->getBoundingBox().size.width;
  icon->setPosition(0.1f * size.width, y);
  separator->setPosition(gap + 0.1f * size.width + iconWidth, y);
  label->setPosition(look.k * gap + look.f * size.width + iconWidth + separatorWidth, y);
  button->addChild(icon);
  button->addChild(separator);
  button->addChild(label);
  button->setScale(kChoiceScale);
  button->setPressedActionEnabled(second);
  button->setTouchEnabled(true);
  button->addClickEventListener(std::move(onClick));
  addChild(button);
  return button;
}

void LoginScene::runEntryAnimation(plat::Button* first, plat::Button* second) {
  if (!first || !second) return;
  const plat::Size visible = visibleSize();
  const float h = first->getContentSize().height * 0.5f;
  const float firstWidth = first->getBoundingBox().size.width;
  const float secondWidth = second->getBoundingBox().size.width;
  first->setPosition(visible.width, h);
  first->runAction(plat::Sequence::create(plat::MoveTo::create(kSlideStepSec, plat::Vec2(visible.width, h)),
                                          plat::MoveTo::create(kSlideStepSec, plat::Vec2(0.8f * visible.width, h)),
                                          plat::MoveTo::create(kSlideStepSec,
                                                               plat::Vec2(0.5f * visible.width + 0.6f * firstWidth, h))));
  first->runAction(plat::RepeatForever::create(plat::Sequence::create(plat::ScaleTo::create(kPulseStepSec, 0.9f),
                                                                      plat::ScaleTo::create(kPulseStepSec, 0.85f))));
  second->setPosition(0, h);
  second->runAction(plat::Sequence::create(plat::MoveTo::create(kSlideStepSec, plat::Vec2(0, h)),
                                           plat::MoveTo::create(kSlideStepSec, plat::Vec2(0.2f * visible.width, h)),
                                           plat::MoveTo::create(kSlideStepSec,
                                                                plat::Vec2(0.5f * visible.width - 0.5f * secondWidth, h))));
}

void LoginScene::announceAndListen() {
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent, this);
  screens::listenForKeyRelease(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  });
}

void LoginScene::facebookLoginButtonSelector(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  GameSoundManager::getInstance()->playButtonClickSound();
  if (!networkUp()) {
    showNoNetworkNotice();
    return;
  }
  if (m_buttonPressed) {
    screens::logDebug(kLogTag, "VALUE OF BUTTON PRESSED IS..%i", m_buttonPressed ? 1 : 0);
    return;
  }
  m_buttonPressed = true;
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->doFbLogin();
}

void LoginScene::guestLoginButtonSelector(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A social sign-in is under way: the guest button stays silent.
  if (m_buttonPressed) {
    screens::logDebug(kLogTag, "VALUE OF BUTTON PRESSED IS..%i", m_buttonPressed ? 1 : 0);
    return;
  }
  GameSoundManager::getInstance()->playButtonClickSound();
  if (!networkUp()) {
    showNoNetworkNotice();
    return;
  }
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->startGuestScene();
}

void LoginScene::backButtonPressed(plat::Ref*, plat::Widget::TouchEventType) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->createModeScene();
}

void LoginScene::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event*) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  std::shared_ptr<StartPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->createModeScene();
}
