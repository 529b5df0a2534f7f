/*
 * Builds the popup on entry, from the visible size down: dim layer, panel, code box, buttons and
 * footer, each placed as a fraction of what holds it. A code leaves by the submit button or by the
 * keyboard's return key, and both end in submitButtonPressed, which hands the text to the hub and
 * closes the popup. The hub is reached through a weak port, so each use locks it first and the
 * popup still closes when the hub is gone. Every way of closing goes through removeSelf.
 */
#include "Classes/lobby/RedeemCouponCodeLayer.h"

#include "Classes/lobby/LobbyHub.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kIncentive = "upto $100,000";
const plat::Color3B kCodeColour(52, 25, 0);
const plat::Color3B kPlaceholderColour(15, 80, 5);
const plat::Color3B kSubmitColour(81, 114, 6);

// One item alone in a menu of its size, centred at `centre` of `parent`.
void addButton(plat::Node* parent, plat::MenuItem* item, const Vec2& centre) {
  // The menu shrinks to the item's size and is placed by its lower left corner. An item of 100 x
  // 40 centred at (200, 100) puts the menu at (150, 80) and the item at (50, 20) inside it, which
  // is (200, 100) again in `parent`.
  const Size size = item->getContentSize();
  item->setPosition(0.5f * size.width, 0.5f * size.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(size);
  menu->setPosition(centre.x - 0.5f * size.width, centre.y - 0.5f * size.height);
  parent->addChild(menu);
}

}  // namespace

RedeemCouponCodeLayer* RedeemCouponCodeLayer::create(std::weak_ptr<InvitationsPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<RedeemCouponCodeLayer>(std::move(port));
}

void RedeemCouponCodeLayer::onEnter() {
  TIVOKA_MAIN_THREAD_ONLY();
  Layer::onEnter();
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  m_width = visible.width;
  m_height = visible.height;

  m_dimLayer = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239));
  addChild(m_dimLayer);
  // On a visible size of 1000 x 600 the panel is 800 x 480, centred at (500, 288). The panel has
  // to exist before the buttons are made, because getSpriteWithText takes the invite button's size
  // from it.
  m_panel = lobbyui::panel("inviteinfobg.png", Size(0.8f * m_width, 0.8f * m_height));
  m_panel->setPosition(0.5f * m_width, 0.48f * m_height);
  m_dimLayer->addChild(m_panel);
  const Size panel = m_panel->getContentSize();

  plat::Sprite* header = lobbyui::sprite("invite_header.png");
  header->setPosition(0.5f * m_width, 0.89f * m_height);
  m_dimLayer->addChild(header);

  plat::Label* title =
      lobbyui::centredLabel("Enter your friend's code below", kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  title->setPosition(0.5f * panel.width, 0.85f * panel.height);
  m_panel->addChild(title);

  const Size boxSize(0.4f * panel.width, 0.17f * panel.height);
  // The rest of the popup works without the box: when none could be made, m_codeBox stays null and
  // submitting counts as an empty code.
  m_codeBox = plat::EditBox::create(boxSize, lobbyui::panel("couponcodebg.png", boxSize));
  if (m_codeBox) {
    const int fontSize = static_cast<int>(ScreenHelpers::GET_FONT_SIZE_VERY_VERY_LARGE());
    m_codeBox->setFont(kBodyFont, fontSize);
    m_codeBox->setFontColor(kCodeColour);
    m_codeBox->setPlaceholderFont(kBodyFont, fontSize);
    m_codeBox->setPlaceHolder(kPlaceholder);
    m_codeBox->setPlaceholderFontColor(kPlaceholderColour);
    m_codeBox->setInputMode(plat::EditBox::InputMode::EMAIL_ADDRESS);
    m_codeBox->setInputFlag(plat::EditBox::InputFlag::SENSITIVE);
    m_codeBox->setReturnType(plat::EditBox::KeyboardReturnType::DONE);
    m_codeBox->setMaxLength(kMaxCodeLength);
    m_codeBox->setDelegate(this);
    m_codeBox->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_codeBox->setPosition(0.5f * panel.width, 0.7f * panel.height);
    // The preset code is read here, once, so setCouponCode has to be called before the popup
    // enters the scene to have an effect.
    m_codeBox->setText(m_couponCode);
    m_panel->addChild(m_codeBox);
  }

  // The normal and the pressed face are built by separate calls because a node can have only one
  // parent.
  addButton(m_panel,
            plat::MenuItemSprite::create(getSpriteWithText(kSubmitText, "tvka_invite_submitcode.png"),
                                         getSpriteWithText(kSubmitText, "tvka_invite_submitcode.png"),
                                         [this](plat::Ref* sender) { submitButtonPressed(sender); }),
            Vec2(0.5f * panel.width, 0.5f * panel.height));

  plat::Label* incentive = lobbyui::centredLabel(std::string("You and your friend will get ") + kIncentive + " chips.",
                                                 kTitleFont, ScreenHelpers::GET_FONT_SIZE_LARGE(), plat::Color3B::BLACK);
  incentive->setPosition(0.5f * panel.width, 0.35f * panel.height);
  m_panel->addChild(incentive);

  // With an 800 x 480 panel the footer is 800 x 120, and the invite button of 0.7 by 0.24 of the
  // panel is 560 x 115.2, so it just fits the footer's height.
  plat::Scale9Sprite* footer = lobbyui::panel("invite_layer_footer.png", Size(panel.width, 0.25f * panel.height));
  footer->setAnchorPoint(Vec2(0.5f, 0));
  footer->setPosition(0.5f * panel.width, 0);
  m_panel->addChild(footer);
  const Size footerSize = footer->getContentSize();
  addButton(footer,
            plat::MenuItemSprite::create(getSpriteWithText(kInviteText, "invite_redeembtn.png"),
                                         getSpriteWithText(kInviteText, "invite_redeembtn.png"),
                                         [this](plat::Ref* sender) { inviteNewFriendsButtonPressed(sender); }),
            Vec2(0.5f * footerSize.width, 0.42f * footerSize.height));

  // The panel is a child of the dim layer, so its box and the touch point taken in the dim layer's
  // space can be compared. A touch that ends beside the panel closes the popup.
  lobbyui::swallowTouches(m_dimLayer, m_panel, [this] { removeSelf(); });
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void RedeemCouponCodeLayer::onExit() {
  // Pairs with onEnter, which registers the key listener on this layer each time it runs.
  uikit::removeListenersOf(this);
  Layer::onExit();
}

// The text chooses the layout. The submit face grows with its caption: a label of 200 x 40 gives a
// face of 220 x 72. Any other text gets a share of the panel's size, or zero while there is no
// panel yet.
plat::Node* RedeemCouponCodeLayer::getSpriteWithText(const std::string& text, const std::string& image) {
  const bool submit = text == kSubmitText;
  plat::Label* caption = lobbyui::centredLabel(text, kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  if (submit) {
    // The larger font must be set before the caption is measured, since the submit face is sized
    // from that measure.
    caption->setSystemFontSize(ScreenHelpers::GET_FONT_SIZE_LARGER());
    caption->setColor(kSubmitColour);
  }
  plat::Scale9Sprite* face = lobbyui::panel(image);
  face->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  const Size label = caption->getContentSize();
  const Size panel = m_panel ? m_panel->getContentSize() : Size::ZERO;
  face->setContentSize(submit ? Size(1.1f * label.width, 1.8f * label.height)
                              : Size(0.7f * panel.width, 0.24f * panel.height));
  caption->setPosition(0.5f * face->getContentSize().width, 0.56f * face->getContentSize().height);
  face->addChild(caption);
  return face;
}

void RedeemCouponCodeLayer::submitButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string code = m_codeBox ? m_codeBox->getText() : std::string();
  // The early return keeps the popup open, so the player can type a code after reading the notice.
  if (code.empty() || code == kPlaceholder) {
    PopUpDialog::createAndShowPopUpDialog(LobbyHub::kProductTitle, kEnterCodeText, PopUpDialog::kNoticeTag);
    return;
  }
  // The popup closes without waiting for the hub's answer, and also when there is no hub to ask.
  if (std::shared_ptr<InvitationsPort> hub = port()) hub->redeemCouponCode(code);
  removeSelf();
}

void RedeemCouponCodeLayer::inviteNewFriendsButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Holds the layer until removeSelf has run, in case opening the invite screen takes this popup
  // off its parent.
  plat::RefPtr<RedeemCouponCodeLayer> keep(this);
  if (std::shared_ptr<InvitationsPort> hub = port()) hub->showInviteFeatureLayer();
  removeSelf();
}

void RedeemCouponCodeLayer::editBoxReturn(plat::EditBox* box) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Only a return in this popup's own box submits; editing that ends in another way leaves the
  // text in place.
  if (box != m_codeBox || box->getEndAction() != plat::EditBoxDelegate::EditBoxEndAction::RETURN) return;
  // The queued function holds a reference, so the layer is still a valid object on the later turn
  // even if it was closed before then. The parent check inside then tells whether it is still
  // shown.
  plat::RefPtr<RedeemCouponCodeLayer> self(this);
  plat::Scheduler::getInstance()->performFunctionInMainThread([self] {
    // Closed meanwhile (the back key in the same turn): nothing to submit.
    if (self->getParent()) self->submitButtonPressed(nullptr);
  });
}

void RedeemCouponCodeLayer::removeSelf() {
  TIVOKA_MAIN_THREAD_ONLY();
  // The parent's reference may be the last one, so this one keeps the object alive until the
  // function returns.
  plat::RefPtr<RedeemCouponCodeLayer> keep(this);
  removeFromParentAndCleanup(true);
}

void RedeemCouponCodeLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Every key release stops here, not just the back key, so listeners further down the line don't
  // react while the popup is open.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeSelf();
}
