/*
 * Builds a popup with three share buttons, passes their taps to the hub and waits for the outcome
 * of the share. onEnter registers the popup with ShareViaHandler and builds the dim layer, the
 * panel and the menu; onExit takes the listeners out again. The hub comes in as a weak pointer, so
 * the handlers fetch it at the tap and cope with its absence. m_whatsAppPending joins tap and
 * outcome: the WhatsApp button sets it and onShareError reads it.
 */
#include "Classes/lobby/InviteFeatureLayer.h"

#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/MessageBox.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kGlowPicture = "tvka_glowbg.png";
constexpr const char* kPanelPicture = "tvka_popup.png";
constexpr const char* kHeaderPicture = "tvka_popupheader.png";
constexpr const char* kBannerPicture = "invite_header.png";
constexpr const char* kClosePicture = "tvka_bonus_cross.png";
constexpr float kButtonScale = 1.1f;

void click() { GameSoundManager::getInstance()->playButtonClickSound(); }

}  // namespace

InviteFeatureLayer* InviteFeatureLayer::create(std::weak_ptr<InvitationsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<InviteFeatureLayer>(std::move(port));
}

void InviteFeatureLayer::onEnter() {
  Layer::onEnter();
  // The handler gets the bare pointer, so onExit has to take it out again, or a later share result
  // would reach a popup that is gone.
  ShareViaHandler::getInstance()->addListener(this);
  std::shared_ptr<InvitationsPort> hub = port();
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  m_width = visible.width;
  m_height = visible.height;

  m_dimLayer = plat::LayerColor::create(plat::Color4B(0, 0, 0, 125));
  addChild(m_dimLayer);

  plat::Sprite* glow = lobbyui::sprite(kGlowPicture);
  glow->setPosition(0.5f * m_width, 0.48f * m_height);
  m_dimLayer->addChild(glow);

  m_panel = lobbyui::panel(kPanelPicture);
  m_panel->setContentSize(Size(0.54f * m_width, 0.5f * m_height));
  m_panel->setPosition(0.5f * m_width, 0.48f * m_height);
  m_dimLayer->addChild(m_panel);
  const Size panel = m_panel->getContentSize();
  const Size glowSize = glow->getContentSize();
  // Stretches the glow to twice the panel each way: on a 960 wide screen the panel is 518.4 wide,
  // so a 512 wide picture is scaled by 1036.8 / 512 = 2.025. A picture without size is left alone,
  // as it would divide by zero.
  if (glowSize.width > 0 && glowSize.height > 0)
    glow->setScale(2 * panel.width / glowSize.width, 2 * panel.height / glowSize.height);

  plat::Label* title = lobbyui::centredLabel(kTitle, kTitleFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  plat::Scale9Sprite* header = lobbyui::panel(kHeaderPicture);
  // The title's own height stands in when the header picture has none, so the bar does not
  // collapse.
  const float headerHeight = header->getContentSize().height > 0 ? header->getContentSize().height
                                                                   : title->getContentSize().height;
  header->setContentSize(Size(title->getContentSize().width + 0.05f * m_width, headerHeight));
  header->setPosition(0.5f * panel.width, panel.height);
  m_panel->addChild(header);
  title->setPosition(0.5f * header->getContentSize().width, 0.5f * header->getContentSize().height);
  header->addChild(title);

  plat::Sprite* banner = lobbyui::sprite(kBannerPicture);
  banner->setPosition(0.5f * m_width, 0.89f * m_height);
  banner->setVisible(false);
  m_dimLayer->addChild(banner);

  const bool guest = hub && hub->isGuestUser();
  // The tap callback copies `this` and `action`, since it runs long after onEnter has returned;
  // the outer lambda can capture by reference because it is used just below.
  auto shareButton = [&](const char* picture, void (InviteFeatureLayer::*action)(plat::Ref*)) {
    plat::Sprite* face = lobbyui::sprite(picture);
    face->setScale(kButtonScale);
    plat::Label* caption = lobbyui::centredLabel(guest ? "Connect" : "Share", kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
    caption->setPosition(0.5f * face->getContentSize().width, 0.2f * face->getContentSize().height);
    face->addChild(caption);
    return plat::MenuItemSprite::create(face, nullptr, [this, action](plat::Ref* sender) { (this->*action)(sender); });
  };
  m_shareMenu = plat::Menu::create(shareButton("invite_fb.png", &InviteFeatureLayer::fbButtonPressed),
                                   shareButton("invite_whatsapp.png", &InviteFeatureLayer::whatsAppButtonPressed),
                                   shareButton("invite_others.png", &InviteFeatureLayer::otherOptionsButtonPressed));
  m_shareMenu->alignItemsHorizontallyWithPadding(0.02f * m_width);
  m_shareMenu->setPosition(0.5f * panel.width, 0.5f * panel.height);
  m_panel->addChild(m_shareMenu);

  plat::Label* line = lobbyui::centredLabel("Share with your friends", kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  line->setPosition(0.5f * panel.width, 0.16f * panel.height);
  m_panel->addChild(line);

  // This listener hangs on the dim layer and the key listener on the popup itself, which is why
  // onExit clears both.
  lobbyui::swallowTouches(m_dimLayer, m_panel, [this] {
    click();
    removeSelf();
  });
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });

  runAnimation();
}

void InviteFeatureLayer::onExit() {
  uikit::removeListenersOf(m_dimLayer);
  uikit::removeListenersOf(this);
  ShareViaHandler::getInstance()->removeListener(this);
  Layer::onExit();
}

void InviteFeatureLayer::runAnimation() {
  if (!m_panel) return;
  // Grows the panel to 1.2 in 0.1 s and settles it at 1.0 in 0.2 s, so it ends at the size it was
  // laid out for.
  m_panel->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f)));
}

plat::Node* InviteFeatureLayer::getSpriteWithText(const std::string& text, const std::string& key, bool, int) {
  plat::Label* caption = lobbyui::centredLabel(text, kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  plat::Scale9Sprite* face = lobbyui::panel(key);
  face->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const Size panel = m_panel ? m_panel->getContentSize() : Size::ZERO;
  face->setContentSize(Size(0.7f * panel.width, 0.24f * panel.height));
  caption->setPosition(0.5f * face->getContentSize().width, 0.56f * face->getContentSize().height);
  face->addChild(caption);
  return face;
}

plat::Node* InviteFeatureLayer::getSpriteWithText(const std::string& text, const std::string& key) {
  return getSpriteWithText(text, key, false, 0);
}

void InviteFeatureLayer::showCancelButton() {
  if (!m_panel) return;
  // Two sprites from one picture, because a node can have just one parent and the item needs a
  // face for each state.
  plat::Sprite* normal = lobbyui::sprite(kClosePicture);
  plat::Sprite* selected = lobbyui::sprite(kClosePicture);
  auto* item = plat::MenuItemSprite::create(normal, selected, [this](plat::Ref* sender) { cancelPressed(sender); });
  const Size size = item->getContentSize();
  item->setPosition(0.5f * size.width, 0.5f * size.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(size);
  const Size panel = m_panel->getContentSize();
  // Leaves half a button's width free on the right: a 40 wide cross on a 518 wide panel starts at
  // 518 - 40 - 20 = 458 and ends at 498.
  menu->setPosition(panel.width - size.width - 0.5f * size.width, panel.height - size.width - 0.5f * size.height);
  m_panel->addChild(menu);
}

// ---------------------------------------------------------------- buttons

void InviteFeatureLayer::fbButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  std::shared_ptr<InvitationsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  // Asked again at the tap, so a sign-in made while the popup is open leads on to sharing instead
  // of a second login.
  if (hub->isGuestUser()) {
    hub->loginWithFbPressed();
  } else {
    hub->shareViaFacebook();
  }
}

void InviteFeatureLayer::whatsAppButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  // Raised before the share starts, so that an error reported during the call is already known to
  // belong to WhatsApp.
  m_whatsAppPending = true;
  std::shared_ptr<InvitationsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->shareViaWhatsApp();
}

void InviteFeatureLayer::otherOptionsButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  std::shared_ptr<InvitationsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->shareViaOtherSharingOptions();
}

void InviteFeatureLayer::messageButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  std::shared_ptr<InvitationsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->shareViaSmsMessage();
}

void InviteFeatureLayer::enterCodeButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Opening the code popup runs hub code that may remove this one, and removeSelf() still has to
  // run on it. A missing hub opens nothing, but the popup closes all the same.
  plat::RefPtr<InviteFeatureLayer> keep(this);
  click();
  if (std::shared_ptr<InvitationsPort> hub = port()) hub->showRedeemCouponCodeLayer(std::string());
  click();
  removeSelf();
}

void InviteFeatureLayer::cancelPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  click();
  removeSelf();
}

void InviteFeatureLayer::removeDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  click();
  removeSelf();
}

void InviteFeatureLayer::removeSelf() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::RefPtr<InviteFeatureLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void InviteFeatureLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops other keys too, so they do not reach the screens below the popup.
  if (event) event->stopPropagation();
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  click();
  removeSelf();
}

// ---------------------------------------------------------------- share results

void InviteFeatureLayer::onShareCancel() {}

// Clears the flag so that an error from a later share is not put down to WhatsApp.
void InviteFeatureLayer::onShareClosed() { m_whatsAppPending = false; }

// The error's code and text are ignored; the pending flag alone decides. A failure after a
// WhatsApp tap shows the box once, as the flag is cleared afterwards, and failures with the flag
// down pass silently.
void InviteFeatureLayer::onShareError(ErrorCode, std::string) {
  if (m_whatsAppPending) plat::MessageBox(kWhatsAppMissingText, kWhatsAppMissingTitle);
  m_whatsAppPending = false;
}
