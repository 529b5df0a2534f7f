/*
 * Shows a player's profile as a popup with picture, name, chips and level, and lets the local
 * player block, unblock or message that player. The factory stores the player's id, and once the
 * popup is on the table getPlayer looks the record up afresh by that id, since the first pointer
 * may be outdated. Entering the scene builds the view and installs the touch and key listeners. A
 * block request goes out through the port; the two block buttons swap when the answer arrives in
 * onGameChatSetAction.
 */
#include "Classes/table/GamePlayerInfoLayer.h"

#include <cstdlib>

#include "Classes/game/TableObjects.h"
#include "Classes/lobby/CreatePrivateChatDialog.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/MainThread.h"

namespace {

constexpr const char* kBoldFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kPlainFont = "helvetica.ttf";
// Out of 255, so the table behind is covered by black at about 68%.
constexpr uint8_t kDimAlpha = 174;

// A text's leading number, 0 when it has none.
float numberOf(const std::string& text) { return static_cast<float>(std::atoi(text.c_str())); }

// Builds a stretchable button anchored at the middle of its left edge, so callers position it by
// its left side. Returns null if the picture cannot be loaded.
plat::Button* profileButton(const std::string& picture, const std::string& title, const plat::Color3B& colour,
                            const plat::Size& size) {
  plat::Button* button = plat::Button::create(picture);
  if (!button) return nullptr;
  button->setScale9Enabled(true);
  // Without this the button would take its picture's own size and the content size set next would
  // not hold.
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  button->setAnchorPoint(plat::Vec2(0, 0.5f));
  button->setTitleText(title);
  button->setTitleFontName(kPlainFont);
  button->setTitleFontSize(ScreenHelpers::GET_FONT_SIZE_SMALL());
  button->setTitleColor(colour);
  return button;
}

}  // namespace

GamePlayerInfoLayer* GamePlayerInfoLayer::createPlayerInfoLayer(Player* player, MainView* view) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Without a view the popup gets an empty port, and the other overload then leaves m_isMyProfile
  // false.
  return createPlayerInfoLayer(player, view, view ? view->port() : TablePortRef());
}

GamePlayerInfoLayer* GamePlayerInfoLayer::createPlayerInfoLayer(Player* player, MainView* view, TablePortRef port) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* layer = new (std::nothrow) GamePlayerInfoLayer();
  if (layer) layer->port_ = std::move(port);
  // Until autorelease is called the layer belongs to this method, so each failure deletes it here;
  // deleting null is harmless. A missing player counts as a failure.
  if (!layer || !layer->init() || !player) {
    delete layer;
    return nullptr;
  }
  layer->m_player = player;
  layer->m_mainView = view;
  layer->playerId_ = player->getPlayerId();
  std::shared_ptr<TablePort> hub = layer->port_.get();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  // Marks the local player's own profile, which gets no buttons. An empty session id is excluded
  // so that it cannot match a player whose id is empty too.
  layer->m_isMyProfile = mine && !mine->GetJid().Str().empty() && player->getPlayerId() == mine->GetJid().Str();
  // From here on the caller has to add the layer to a parent or retain it, or it is freed when the
  // pool is drained.
  layer->autorelease();
  return layer;
}

// On the table layer the record comes from the player's seat; under another parent it comes from
// the main view. The result can be null when the player has left, so callers test it.
Player* GamePlayerInfoLayer::getPlayer() {
  // Before the popup is on the table the record it was given is current.
  if (!getParent()) return m_player;
  // Cleared first, so that a failed lookup returns null and not a record that may no longer exist.
  m_player = nullptr;
  if (auto* table = dynamic_cast<GamePlayLayer*>(getParent())) {
    if (SpriteProperty* seat = table->getSpriteInfoOfPlayer(playerId_)) m_player = seat->getPlayer();
  } else if (m_mainView) {
    std::shared_ptr<TablePort> hub = port_.get();
    TIVOKA_CHECK_OR_RETURN(hub, m_player);
    // The stored view is asked for the player only if the port still names it as the current one;
    // the comparison itself does not touch the object.
    if (hub->getGameViewController() == m_mainView) m_player = m_mainView->getPlayerInfo(playerId_);
  }
  return m_player;
}

GamePlayerInfoLayer::~GamePlayerInfoLayer() = default;

float GamePlayerInfoLayer::levelBarWidth(const std::string& maxLevels, float visibleWidth) {
  // Proportional to the number of levels: "50" levels at a visible width of 1000 give 50 * 2.2 /
  // 10 * 50 = 550. Text without a leading number counts as 0 and gives no width.
  return numberOf(maxLevels) * 2.2f / 10 * (0.05f * visibleWidth);
}

float GamePlayerInfoLayer::levelFillerWidth(const std::string& maxLevels, const std::string& level, float visibleWidth) {
  // Grows linearly with the level: "50" levels, level "4" and a visible width of 1000 give 50 * 50
  // / 5 / 10 * 4 = 200.
  return numberOf(maxLevels) * 0.05f * visibleWidth / 5 / 10 * numberOf(level);
}

// The view is built here and not in the factory because getPlayer needs the parent to find the
// current record. Without a view, or when playing offline, the popup is made invisible but still
// built.
void GamePlayerInfoLayer::onEnter() {
  plat::Layer::onEnter();
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  if (!view || view->isUserPlayingOffline()) setVisible(false);
  createGamePlayerInfoView();
  acceptTouchesOnPopUp();
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); };
  // The listener is tied to this node, so it goes when the popup is removed and the captured this
  // does not outlive it.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

void GamePlayerInfoLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // Every released key stops here, so the back key closes the popup without also acting on the
  // table beneath.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeGamePlayerInfoLayer();
}

// This can drop the last reference to the popup, so a caller must not use members afterwards
// unless it holds a reference of its own.
void GamePlayerInfoLayer::removeGamePlayerInfoLayer() { removeFromParentAndCleanup(true); }

void GamePlayerInfoLayer::backButton(plat::Ref*) { removeGamePlayerInfoLayer(); }

void GamePlayerInfoLayer::acceptTouchesOnPopUp() {
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  // Claiming every touch, together with swallowing, keeps taps on the popup from reaching the
  // table below.
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  touches->onTouchEnded = [this](plat::Touch* touch, plat::Event*) {
    // The panel is a direct child of this layer, so its bounding box and the converted touch share
    // one coordinate space. If no panel was built, a tap closes nothing.
    if (m_popupBg && !m_popupBg->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch)))
      removeGamePlayerInfoLayer();
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, this);
}

// Builds the panel from top to bottom, with most places derived from the panel's or the frame's
// size. A missing player, panel or avatar frame ends the method early and leaves what was added so
// far; other missing pictures just leave out their part.
void GamePlayerInfoLayer::createGamePlayerInfoView() {
  const Player* shown = getPlayer();
  if (!shown) return;
  m_visibleSize = plat::Director::getInstance()->getVisibleSize();
  const plat::Size window = plat::Director::getInstance()->getWinSize();
  const float vw = m_visibleSize.width;
  const float vh = m_visibleSize.height;
  std::shared_ptr<TableLooks> looks = port_.looks();

  addChild(plat::LayerColor::create(plat::Color4B(0, 0, 0, kDimAlpha), vw, vh));
  plat::Scale9Sprite* panel = plat::Scale9Sprite::create("tvka_popup.png");
  if (!panel) return;
  panel->setContentSize(plat::Size(0.66f * window.width, 0.64f * window.height));
  panel->setAnchorPoint(plat::Vec2(0.5f, 0.5f));
  panel->setPosition(vw / 2, vh / 2);
  addChild(panel, 0, kPanelTag);
  // Kept for the tap test in acceptTouchesOnPopUp and for showBlocked, which finds the buttons by
  // tag among its children.
  m_popupBg = panel;
  const float pw = panel->getContentSize().width;
  const float ph = panel->getContentSize().height;
  if (plat::Sprite* glow = plat::Sprite::create("tvka_glowbg.png")) {
    const plat::Size size = glow->getContentSize();
    // Stretched to twice the panel on both axes and centred behind it, so the glow reaches half a
    // panel beyond each side.
    if (size.width > 0 && size.height > 0) glow->setScale(2 * pw / size.width, 2 * ph / size.height);
    glow->setPosition(pw / 2, ph / 2);
    panel->addChild(glow, -1);
  }

  // The cross is hidden: a tap outside or the back key closes the popup.
  plat::Sprite* cross = plat::Sprite::create("tvka_bonus_cross.png");
  plat::Scale9Sprite* crossBack = plat::Scale9Sprite::create("transparentbg_new.png");
  if (cross && crossBack) {
    crossBack->setContentSize(plat::Size(2 * cross->getContentSize().width, 2 * cross->getContentSize().height));
    cross->setPosition(crossBack->getContentSize().width / 2, crossBack->getContentSize().height / 2);
    crossBack->addChild(cross);
    auto* item = plat::MenuItemSprite::create(crossBack, nullptr, [this](plat::Ref* sender) { backButton(sender); });
    item->setPosition(0.95f * pw, 0.9f * ph);
    plat::Menu* menu = plat::Menu::create(item);
    menu->setPosition(0, 0);
    menu->setVisible(false);
    panel->addChild(menu);
  }

  plat::Sprite* frame = plat::Sprite::create("playing_player_bg.png");
  if (!frame) return;
  frame->setPosition(0.5f * pw, 0.78f * ph);
  panel->addChild(frame, 0, kAvatarFrameTag);
  const float frameWidth = frame->getContentSize().width;
  const float frameHeight = frame->getContentSize().height;
  if (plat::Sprite* avatar = looks ? looks->getSpriteForId(shown->getPlayerId()) : nullptr) {
    // The mask gets 40% of the frame's width as a whole number: a frame 200 wide gives 80. The
    // avatar's scale then works out to the full frame width, 2 * 80 / 0.8 = 200, so its outer part
    // is cut off by the circle.
    plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(static_cast<int>(0.4f * frameWidth)));
    const plat::Size size = avatar->getContentSize();
    if (size.width > 0 && size.height > 0)
      avatar->setScale(2 * (0.4f * frameWidth) / (0.8f * size.width), 2 * (0.4f * frameWidth) / (0.8f * size.height));
    mask->addChild(avatar);
    mask->setPosition(frameWidth / 2, frameHeight / 2);
    // Placed behind the frame, so the frame's border is drawn over the avatar's edge.
    frame->addChild(mask, -1);
  }

  // The level section is built hidden; only its bar's place is used.
  const std::string maxLevels = looks ? looks->getMaxLevels() : std::string();
  plat::Scale9Sprite* bar = plat::Scale9Sprite::create("tvka_userprofile_levelbg.png");
  const float barY = frame->getPositionY() - 0.75f * frameHeight;
  if (bar) {
    bar->setContentSize(plat::Size(levelBarWidth(maxLevels, vw), 0.01f * vh));
    bar->setPosition(0.55f * pw, barY);
    bar->setVisible(false);
    panel->addChild(bar, 0, kLevelBarTag);
    if (plat::Scale9Sprite* filler = plat::Scale9Sprite::create("tvka_userprofile_filler.png")) {
      filler->setContentSize(
          plat::Size(levelFillerWidth(maxLevels, shown->getLevel(), vw), bar->getContentSize().height));
      filler->setAnchorPoint(plat::Vec2(0, 0.5f));
      filler->setPosition(0, bar->getContentSize().height / 2);
      bar->addChild(filler);
    }
  }
  auto* badge = plat::LayerColor::create(plat::Color4B(0, 0, 0, 0), 0, 0);
  if (plat::Sprite* level = plat::Sprite::create("tvka_level.png")) {
    level->setScale(0.5f);
    badge->addChild(level);
    plat::Label* text = plat::Label::createWithTTF(shown->getLevel(), kBoldFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
    text->setColor(plat::Color3B::BLACK);
    badge->addChild(text);
  }
  badge->setVisible(false);
  panel->addChild(badge, 0, kLevelBadgeTag);

  // The looks trim the name to a range of 16; without them the name is shown in full. The money
  // text below falls back to its raw form in the same way.
  const std::string name = looks ? looks->getTrimmedStringWithRange(shown->getName(), 16) : shown->getName();
  plat::Label* nameLabel = plat::Label::createWithTTF(name, kBoldFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  nameLabel->setColor(plat::Color3B::WHITE);
  nameLabel->setAnchorPoint(plat::Vec2(0.5f, 1));
  nameLabel->setPosition(frame->getPositionX(), barY - 0.1f * vh);
  panel->addChild(nameLabel, 0, kNameTag);

  const std::string money = looks ? looks->getMoneyInShortFormat(shown->getMoney()) : shown->getMoney();
  plat::Label* chips = plat::Label::createWithTTF(money, kBoldFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  plat::Sprite* icon = plat::Sprite::create("xp.png");
  // The chip icon is drawn as high as the chips text.
  if (icon && icon->getContentSize().height > chips->getContentSize().height)
    icon->setScale(chips->getContentSize().height / icon->getContentSize().height);
  // The bounding box is read after scaling and so gives the drawn size. A missing icon counts as
  // zero, which keeps the layout below working without further tests.
  const plat::Size iconSize = icon ? icon->getBoundingBox().size : plat::Size();
  const plat::Size chipsSize = chips->getContentSize();
  // The chips bar sits just above the name, the level text left of it: the
  // text starts past the chip icon centred on the bar's left edge.
  const float textX = 0.025f * vw;
  // Left space, text and a small right margin make the width: at a visible width of 1000 a text 80
  // wide gives 25 + 80 + 10 = 115. The height fits the taller of text and icon.
  auto* container = plat::LayerColor::create(plat::Color4B(0, 0, 0, 0), textX + chipsSize.width + 0.01f * vw,
                                             std::max(chipsSize.height, iconSize.height));
  // A colour layer is positioned by its lower left corner by default; turning that off makes the
  // bottom-centre anchor count.
  container->setIgnoreAnchorPointForPosition(false);
  container->setAnchorPoint(plat::Vec2(0.5f, 0));
  // The icon sticks out by half its width on the left, so moving the bar right by a quarter of
  // that width centres the two together over the name.
  container->setPosition(nameLabel->getPositionX() + iconSize.width / 4, nameLabel->getPositionY() + 0.02f * vh);
  if (plat::Scale9Sprite* chipsBar = plat::Scale9Sprite::create("tvka_namebar.png")) {
    chipsBar->setContentSize(container->getContentSize());
    chipsBar->setAnchorPoint(plat::Vec2(0, 0.5f));
    chipsBar->setPosition(0, container->getContentSize().height / 2);
    container->addChild(chipsBar, 0, kChipsBarTag);
    chips->setAnchorPoint(plat::Vec2(0, 0.5f));
    chips->setPosition(textX, chipsBar->getContentSize().height / 2);
    chipsBar->addChild(chips);
    if (icon) {
      icon->setPosition(0, chipsBar->getContentSize().height / 2);
      chipsBar->addChild(icon);
    }
  }
  panel->addChild(container);
  plat::Label* level = plat::Label::createWithTTF("LEVEL " + shown->getLevel(), kPlainFont,
                                                  ScreenHelpers::GET_FONT_SIZE_TINY());
  level->setAnchorPoint(plat::Vec2(1, 0.5f));
  const plat::Rect bar_ = container->getBoundingBox();
  // Anchored at its right edge, the text ends 10 short of the icon's left side: with the bar
  // starting at 300 and an icon 40 wide it ends at 300 - 20 - 10 = 270.
  level->setPosition(bar_.getMinX() - iconSize.width / 2 - 10, bar_.getMidY());
  panel->addChild(level, 0, kLevelTextTag);

  const plat::Size buttonSize(0.2f * vw, 0.1f * vh);
  const float buttonY = 0.25f * ph - 0.14f * ph;
  // Buttons are anchored on the left, so the width is subtracted too. With a visible width of 1000
  // and a panel of 660 the left button spans 120 to 320 and Message starts at 340, a gap of 20
  // around the middle.
  const float leftOfMiddle = pw / 2 - 0.01f * vw - buttonSize.width;
  // One row per button, with its touch handler as a member pointer. Unblock and Block share the
  // same place, and showBlocked decides which of the two is seen.
  struct Spec {
    const char* picture;
    const char* title;
    plat::Color3B colour;
    int tag;
    float x;
    void (GamePlayerInfoLayer::*handler)(plat::Ref*, plat::Widget::TouchEventType);
  };
  const Spec specs[] = {
      {"tvka_userprofile_unblock.png", "Unblock", plat::Color3B::WHITE, kUnblockTag, leftOfMiddle,
       &GamePlayerInfoLayer::onUnblockButtonTouch},
      {"tvka_userprofile_block.png", "Block", plat::Color3B::WHITE, kBlockTag, leftOfMiddle,
       &GamePlayerInfoLayer::onBlockButtonTouch},
      {"tvka_userprofile_message.png", "Message", plat::Color3B::BLACK, kMessageTag, pw / 2 + 0.01f * vw,
       &GamePlayerInfoLayer::onMessageButtonTouch},
  };
  for (const Spec& spec : specs) {
    plat::Button* button = profileButton(spec.picture, spec.title, spec.colour, buttonSize);
    if (!button) continue;
    button->setPosition(plat::Vec2(spec.x, buttonY));
    // Copied out because the lambda is called long after spec and the local array are gone.
    auto handler = spec.handler;
    button->addTouchEventListener(
        [this, handler](plat::Ref* sender, plat::Widget::TouchEventType type) { (this->*handler)(sender, type); });
    button->setVisible(!m_isMyProfile);
    panel->addChild(button, 0, spec.tag);
  }
  // Skipped for the player's own profile, since showBlocked would make one of the hidden buttons
  // visible again.
  if (!m_isMyProfile) showBlocked(shown->isBlocked());

  panel->runAction(plat::Sequence::create(plat::ScaleTo::create(0.1f, 1.2f), plat::ScaleTo::create(0.2f, 1.0f)));
}

// Shows one of the two buttons and hides the other, so the player sees just the action that
// applies to the given state.
void GamePlayerInfoLayer::showBlocked(bool blocked) {
  if (!m_popupBg) return;
  if (plat::Node* unblock = m_popupBg->getChildByTag(kUnblockTag)) unblock->setVisible(blocked);
  if (plat::Node* block = m_popupBg->getChildByTag(kBlockTag)) block->setVisible(!blocked);
}

// Marks the player's record at once, before the request goes out, while the buttons wait for the
// answer. A missing player does not stop the request, as it uses the stored id; a missing port or
// view does.
void GamePlayerInfoLayer::sendChatAction(const char* action, bool blocked) {
  if (Player* player = getPlayer()) player->setBlocked(blocked);
  std::shared_ptr<TablePort> hub = port_.get();
  MainView* view = hub ? hub->getGameViewController() : nullptr;
  if (view) hub->performChatActionFor(view->getTableId(), playerId_, action);
}

void GamePlayerInfoLayer::onBlockButtonTouch(plat::Ref*, plat::Widget::TouchEventType type) {
  // Acts on release over the button; press, move and cancel events also arrive here and are
  // ignored.
  if (type == plat::Widget::TouchEventType::ENDED) sendChatAction("block", true);
}

void GamePlayerInfoLayer::onUnblockButtonTouch(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type == plat::Widget::TouchEventType::ENDED) sendChatAction("unblock", false);
}

// Swaps the popup for the chat dialog, which needs the table layer as its parent; under another
// parent the tap does nothing. The popup closes even if the dialog could not be created.
void GamePlayerInfoLayer::onMessageButtonTouch(plat::Ref*, plat::Widget::TouchEventType type) {
  if (type != plat::Widget::TouchEventType::ENDED) return;
  auto* table = dynamic_cast<GamePlayLayer*>(getParent());
  if (!table) return;
  if (CreatePrivateChatDialog* dialog = CreatePrivateChatDialog::createPrivateChatDialog(port_.lobbyPorts())) {
    dialog->handKit(port_.kitHandle());
    // The player has to be fetched while the popup is still attached, since getPlayer looks
    // through the parent's seats.
    dialog->setTuvekPlayer(getPlayer());
    table->addChild(dialog, CreatePrivateChatDialog::kDepth);
  }
  // Removal could free the popup while its own button handler is still running; this reference
  // keeps it alive until the method returns.
  plat::RefPtr<GamePlayerInfoLayer> keepAlive(this);
  removeGamePlayerInfoLayer();
}

// Handles the answer to a block or unblock request: shows a notice and switches the buttons. Any
// action other than "block" is treated as an unblock. Without a built panel or an answer nothing
// is shown.
void GamePlayerInfoLayer::onGameChatSetAction(const GameChatActionStruct* answer) {
  if (!m_popupBg || !answer) return;
  const bool blocked = answer->action == "block";
  const char* text = blocked ? kBlockedText : kUnblockedText;
  if (PopUpDialog* notice = PopUpDialog::createAndShowPopUpDialog(kTitle, text, PopUpDialog::kNoticeTag))
    notice->handPort(port_.kitHandle());
  // Runs whether or not the notice could be created, so the buttons follow the answer in either
  // case.
  showBlocked(blocked);
}
