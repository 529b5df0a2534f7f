// The table layer's fixed controls: the chat and information buttons, the
// hidden back button and its cross, the inbox button with its unread badge,
// the device's back key, the in-table menu's opening and closing, the
// offline leave confirmations and the private admin's invite-or-leave
// prompt.
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MessagePopupLayer.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SlidingMenu.h"
#include "Classes/table/TableInfoPopUp.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr const char* kChatPicture = "chatgame.png";
constexpr const char* kTransparentPicture = "transparentbg_new.png";
constexpr const char* kInfoPicture = "tvka_ingame_info.png";
constexpr const char* kBackPicture = "backgame.png";
constexpr const char* kCrossPicture = "tvka_cross.png";
constexpr const char* kInboxPicture = "tvka_ingame_messageR.png";
constexpr const char* kBadgePicture = "tvka_ingame_messageR_count.png";
constexpr const char* kBadgeFont = "helvetica.ttf";
constexpr const char* kTitle = "Zorva Tivoka";
constexpr const char* kLeaveQuestion = "Do you want to leave?";
constexpr const char* kInviteQuestion = "INVITE or LEAVE";
constexpr float kButtonMargin = 8.0f;

// The text stands where applyAnimatedMoves passes the "%s" format, so callers hand in fixed
// wording without percent signs.
void log(const char* text) { zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, GamePlayLayer::kTag, text); }

// Called by both offline confirmations and by leaveTableForLobby before the next scene is asked
// for, so the turn sound and effects do not play on over it.
void stopSounds() {
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->stopPlayerTurnSound();
  sounds->stopCurrentSound();
  sounds->stopAllEffects();
}

// A picture by key (sprite frame or texture), else by file.
plat::Sprite* keyedPicture(const std::string& key) {
  // The cached sprite frame or texture is tried first; only a null answer goes on to the file. The
  // result can still be null, which pictureItem tests for.
  if (plat::Sprite* sprite = SpriteBase::spriteWithKey(key)) return sprite;
  return plat::Sprite::create(key);
}

// Two sprites are made from one key because the item keeps both states as its own nodes, and a
// node can have only one parent. Null comes back when either picture is missing, so callers test
// the item before they place it.
plat::MenuItemSprite* pictureItem(const std::string& key, plat::MenuItem::Callback callback) {
  plat::Sprite* normal = keyedPicture(key);
  plat::Sprite* selected = keyedPicture(key);
  if (!normal || !selected) return nullptr;
  return plat::MenuItemSprite::create(normal, selected, std::move(callback));
}

// Leaves at once: the leave request for the hub's table, then the lobby.
void leaveForLobby(const TablePortRef& port) {
  // The shared pointer holds the hub through both steps. The leave request goes out before the
  // looks are asked for, so it has been sent even when there are no looks to open the lobby.
  std::shared_ptr<TablePort> hub = port.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->leaveTable(hub->getTableId());
  std::shared_ptr<TableLooks> looks = port.looks();
  TIVOKA_CHECK_OR_RETURN(looks);
  looks->createMainScene();
}

}  // namespace

// ---------------------------------------------------------------- chat and information

void GamePlayLayer::showChatButton(bool show) {
  // Hiding means removing: nothing is kept, and the next show builds the button again.
  if (!show) {
    removeChildByTag(kChatMenuTag, true);
    return;
  }
  // A repeated show keeps the button that is there, so it is neither doubled nor shaken a second
  // time.
  if (!getChildByTag(kChatMenuTag)) {
    plat::MenuItemSprite* item = pictureItem(kChatPicture, [this](plat::Ref* sender) { chatButtonPressed(sender); });
    if (!item) return;
    const plat::Size window = plat::Director::getInstance()->getWinSize();
    const plat::Size size = item->getContentSize();
    // Half the picture plus the margin is taken off the window's right and top edges: a picture 60
    // wide in a window 800 wide goes to x = 800 - 30 - 8 = 762.
    item->setPosition(window.width - size.width / 2 - kButtonMargin, window.height - size.height / 2 - kButtonMargin);
    plat::Menu* menu = plat::Menu::create(item);
    // With the menu at the origin, the item's position can be read as layer coordinates.
    menu->setPosition(0, 0);
    addChild(menu, kChatMenuTag, kChatMenuTag);
    shakyAnimation(item, 1.0f);
  }
  // A spectator never keeps a chat button.
  if (table_ && view_ && !view_->getMyPlayer()) removeChildByTag(kChatMenuTag, true);
}

void GamePlayLayer::chatButtonPressed(plat::Ref*) {
  std::shared_ptr<TablePort> hub = port_.get();
  // The view gives the table id and the hub opens the chat, so both are needed. A press without a
  // view is logged and dropped before the hub is even tested.
  if (!view_) {
    log("GamePlayLayer::chatButtonPressed:: m_parentViewController == NULL");
    return;
  }
  log("CHAT BUTTON PRESSED");
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->showChatLayerFor(view_->getTableId(), false);
}

void GamePlayLayer::showInfoButton() {
  // The position below is a fraction of the visible size, so the stored value is refreshed first.
  // showMessageButton and showMessageLayer read the same member without refreshing it.
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  plat::Button* button = plat::Button::create(kTransparentPicture);
  plat::Sprite* picture = plat::Sprite::create(kInfoPicture);
  if (!button || !picture) return;
  // The button itself wears the transparent picture, stretched to 1.3 times the information
  // picture, so the area that takes touches is larger than what is seen: a 40 by 40 picture gets a
  // 52 by 52 button. Content adaptation is turned off so that the size set here holds instead of
  // the texture's own.
  button->setScale9Enabled(true);
  button->ignoreContentAdaptWithSize(false);
  const plat::Size size = picture->getContentSize();
  button->setContentSize(plat::Size(1.3f * size.width, 1.3f * size.height));
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { infoButtonCb(sender, type); });
  picture->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  button->addChild(picture);
  button->setPosition(plat::Vec2(0.05f * visibleSize_.width, 0.94f * visibleSize_.height));
  addChild(button, kInfoButtonTag, kInfoButtonTag);
  shakyAnimation(button, 1.0f);
}

void GamePlayLayer::infoButtonCb(plat::Ref*, plat::Widget::TouchEventType type) {
  // The listener hears every stage of a touch; acting on the end alone opens one popup per tap.
  if (type != plat::Widget::TouchEventType::ENDED) return;
  // With no information lines there is nothing to list, and the tap does nothing.
  if (view_ && !view_->getTableBasicInfo().empty()) TableInfoPopUp::createPopUp(port_);
}

// The game start's table information opens on the next frame; the popup
// reads the view controller's lines, not the record.
void GamePlayLayer::showBasicInfo(const GameStartInfo&) {
  // applyGameStart has already put the messages into the view controller when it calls this. Only
  // the port is captured, because the record goes with its event before this action runs.
  runAction(plat::Sequence::create(plat::DelayTime::create(0),
                                   plat::CallFunc::create([port = port_]() { TableInfoPopUp::createPopUp(port); })));
}

// ---------------------------------------------------------------- inbox button and badge

void GamePlayLayer::showMessageButton(bool show) {
  if (!show) {
    removeChildByTag(kInboxMenuTag, true);
    // The item went with its menu, so the stored pointer must be cleared:
    // updateIncomingMessageButton tests it before it touches the badge.
    messageButtonItem_ = nullptr;
    return;
  }
  // An existing button stays as it is, together with the badge that hangs on it.
  if (getChildByTag(kInboxMenuTag)) return;
  plat::MenuItemSprite* item = pictureItem(kInboxPicture, [this](plat::Ref* sender) { openMessageLayer(sender); });
  if (!item) return;
  messageButtonItem_ = item;
  const plat::Size size = item->getContentSize();
  plat::Menu* menu = plat::Menu::create(item);
  // Here the menu, not the item, carries the position and the size, because showMessageLayer and
  // refreshIncomingMessageListView look the menu up by its tag and place the popup from it.
  menu->setContentSize(size);
  // A 60 by 50 picture in a visible height of 600 puts the menu at x = 30 + 12 = 42 and y = 600 -
  // 150 - 24 = 426.
  menu->setPosition(0.5f * size.width + 12, visibleSize_.height - 3 * size.height - 24);
  item->setPosition(0, 0);
  addChild(menu, kInboxMenuTag, kInboxMenuTag);
  item->setVisible(true);
}

void GamePlayLayer::updateIncomingMessageButton() {
  std::shared_ptr<TablePort> hub = port_.get();
  const auto* list = hub ? hub->getIncomingMessageList() : nullptr;
  // No hub and no list both count as nothing unread.
  const size_t unread = list ? list->size() : 0;
  if (unread == 0) {
    showMessageButton(false);
    return;
  }
  showMessageButton(true);
  if (!messageButtonItem_) return;
  // Nine messages show "9" and ten show "9+", so the text never grows past two characters.
  const std::string count = unread <= 9 ? std::to_string(unread) : "9+";
  plat::Node* badge = messageButtonItem_->getChildByTag(kUnreadBadgeTag);
  auto* label = badge ? badge->getChildByTag<plat::Label*>(kUnreadCountTag) : nullptr;
  // The badge lives as long as the button: the first call after the button is made builds it, and
  // later calls change only the text.
  if (label) {
    label->setString(count);
  } else if (plat::Sprite* picture = plat::Sprite::create(kBadgePicture)) {
    const plat::Size item = messageButtonItem_->getContentSize();
    picture->setPosition(0.92f * item.width, 0.92f * item.height);
    messageButtonItem_->addChild(picture, 0, kUnreadBadgeTag);
    plat::Label* text = plat::Label::createWithTTF(count, kBadgeFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
    text->setColor(plat::Color3B::BLACK);
    text->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    picture->addChild(text, 0, kUnreadCountTag);
  }
  // A popup that is already open follows the new list; with none open this call does nothing.
  refreshIncomingMessageListView();
}

void GamePlayLayer::openMessageLayer(plat::Ref*) {
  // The clearing comes first because showMessageLayer returns early when its popup is already
  // there; removing it lets each press build a fresh one.
  removeAllGamePlayMenuItemLayer();
  showMessageLayer();
}

void GamePlayLayer::removeAllGamePlayMenuItemLayer() {
  removeChildByTag(kMenuPanelTag, true);
  removeChildByTag(MessagePopupLayer::kTableTag, true);
  // The chat layer is looked for on this layer's parent, since it is a sibling of this layer and
  // not its child.
  if (getParent()) getParent()->removeChildByTag(TablePort::kChatLayerTag, true);
}

void GamePlayLayer::showMessageLayer() {
  plat::Node* button = getChildByTag(kInboxMenuTag);
  // One popup at a time, and none without the inbox button, whose position it is placed from.
  if (getChildByTag(MessagePopupLayer::kTableTag) || !button) return;
  MessagePopupLayer* popup = handedPort(MessagePopupLayer::createGameMessagepopup(), port_.lobbyPorts());
  if (!popup) return;
  std::shared_ptr<TablePort> hub = port_.get();
  if (hub) popup->setMessageList(hub->getIncomingMessageList());
  // The popup sits 0.55 of the visible height below the button: with the button at y 426 and a
  // height of 600 it goes to y = 426 - 330 = 96.
  popup->setPosition(button->getPositionX(), button->getPositionY() - 0.55f * visibleSize_.height);
  addChild(popup, MessagePopupLayer::kTableTag, MessagePopupLayer::kTableTag);
}

void GamePlayLayer::refreshIncomingMessageListView() {
  plat::Node* button = getChildByTag(kInboxMenuTag);
  auto* popup = getChildByTag<MessagePopupLayer*>(MessagePopupLayer::kTableTag);
  // Both are needed: the popup to refresh and the button to place it by. This makes the call
  // harmless while the popup is closed.
  if (!button || !popup) return;
  popup->placeBelowLocation(plat::Vec2(button->getPositionX() + popup->getContentSize().width / 3,
                                       button->getPositionY() + 0.5f * button->getContentSize().height));
  std::shared_ptr<TablePort> hub = port_.get();
  // The list is handed over before the refresh, so the refresh has the present messages to work
  // from.
  if (hub) popup->setMessageList(hub->getIncomingMessageList());
  popup->refreshMessageLayer();
}

// ---------------------------------------------------------------- back button, cross, menu

void GamePlayLayer::showBackButton() {
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  // One back button at a time: the menu's closing and the cross both ask.
  removeChildByTag(kBackMenuTag, true);
  plat::MenuItemSprite* item = pictureItem(kBackPicture, [this](plat::Ref* sender) { backButtonPressed(sender); });
  if (!item) return;
  // Item and menu carry the same tag. createCrossButtonForClosingSlidingMenu finds the menu on the
  // layer and then the item inside it by that one number.
  item->setTag(kBackMenuTag);
  item->setPosition(0.05f * visibleSize_.width, 0.94f * visibleSize_.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(0, 0);
  addChild(menu, kBackMenuTag, kBackMenuTag);
  // The button is not shown, but it keeps the place that the cross takes over. onKeyReleased calls
  // backButtonPressed directly and needs no tap on it.
  menu->setVisible(false);
}

void GamePlayLayer::createCrossButtonForClosingSlidingMenu() {
  plat::Node* menu = getChildByTag(kBackMenuTag);
  plat::Node* item = menu ? menu->getChildByTag(kBackMenuTag) : nullptr;
  if (!item) return;
  // The position is copied out first, because removing the menu takes the item with it.
  const plat::Vec2 at = item->getPosition();
  menu->removeFromParentAndCleanup(true);
  plat::MenuItemSprite* cross = pictureItem(kCrossPicture, [this](plat::Ref* sender) { crosssButtonPressed(sender); });
  if (!cross) return;
  cross->setPosition(at);
  plat::Menu* crossMenu = plat::Menu::create(cross);
  crossMenu->setPosition(0, 0);
  addChild(crossMenu, kCrossMenuTag, kCrossMenuTag);
  crossMenu->setVisible(false);
}

void GamePlayLayer::crosssButtonPressed(plat::Ref*) {
  // The back button returns first, so that the next opening finds one to swap for a cross. The
  // cross's own menu goes last, since this method runs from a press on an item inside it.
  showBackButton();
  animateSlidingClose();
  removeChildByTag(kCrossMenuTag, true);
  // The menu is closed: the next back key opens it again.
  slidingMenuOpen_ = false;
}

void GamePlayLayer::backButtonPressed(plat::Ref*) {
  if (view_ && view_->isUserPlayingOffline()) {
    // The closure copies the port and does not capture the layer, so an answer does not depend on
    // this layer still being there. Any answer but yes leaves the stored game data and the table
    // as they are.
    PopUpDialog::createAndShowPopUpDialog(
        kTitle, kLeaveQuestion, "Yes", "No",
        [port = port_](POPUP_CALLBACK_TYPE answer) {
          if (answer != POPUP_CALLBACK_POSITIVE) return;
          JsonReadAndWrite::getInstance()->clearData();
          stopSounds();
          if (std::shared_ptr<TableLooks> looks = port.looks()) looks->createModeScene();
        },
        PopUpDialog::kNoticeTag);
    return;
  }
  createCrossButtonForClosingSlidingMenu();
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  SlidingMenu* menu = SlidingMenu::createLayer(view_, port_);
  if (!menu) return;
  addChild(menu, SlidingMenu::kTag, SlidingMenu::kTag);
  plat::Node* panel = menu->getChildByTag(SlidingMenu::kPanelTag);
  const float width = panel ? panel->getBoundingBox().size.width : 0.0f;
  // The menu starts one panel width to the left and slides to zero: a panel 300 wide travels from
  // x -300 to 0. Without a panel the width is 0 and the menu simply appears in place.
  menu->setPosition(-width, 0);
  menu->runAction(plat::MoveTo::create(SlidingMenu::kSlideSec, plat::Vec2(0, 0)));
}

void GamePlayLayer::animateSlidingClose() {
  plat::Node* menu = getChildByTag(SlidingMenu::kTag);
  // With no menu open there is nothing to slide, so callers need not check first.
  if (!menu) return;
  plat::Node* panel = menu->getChildByTag(SlidingMenu::kPanelTag);
  const float width = panel ? panel->getBoundingBox().size.width : 0.0f;
  // The removal is the second step of the sequence, so the menu is still a child of the layer when
  // this method returns and until the slide is over.
  menu->runAction(plat::Sequence::create(plat::MoveTo::create(SlidingMenu::kSlideSec, plat::Vec2(-width, 0)),
                                         plat::CallFunc::create([this] {
                                           // The running sequence belongs to the menu removed on
                                           // the next line; the local reference holds the layer
                                           // until this step is through.
                                           plat::RefPtr<GamePlayLayer> keepAlive(this);
                                           removeChildByTag(SlidingMenu::kTag, true);
                                         })));
}

// ---------------------------------------------------------------- back key and prompts

void GamePlayLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  // Propagation stops for every key, not only for back, so listeners after this one do not hear
  // it.
  if (event) event->stopPropagation();
  if (code != plat::EventKeyboard::KeyCode::KEY_BACK) return;
  if (view_ && view_->isUserPlayingOffline()) {
    PopUpDialog::createAndShowPopUpDialog(
        kTitle, kLeaveQuestion, "Yes", "No",
        [port = port_](POPUP_CALLBACK_TYPE answer) {
          if (answer != POPUP_CALLBACK_POSITIVE) return;
          log("offline back pressed");
          JsonReadAndWrite::getInstance()->clearData();
          stopSounds();
          if (std::shared_ptr<TableLooks> looks = port.looks()) {
            // Unlike the yes in backButtonPressed, this one also clears the members, and does so
            // before the mode scene is created.
            looks->clearAllMembers();
            looks->createModeScene();
          }
        },
        PopUpDialog::kNoticeTag);
    return;
  }
  std::shared_ptr<TablePort> hub = port_.get();
  // Without a hub the type is empty, matches neither game below, and the key ends in
  // leaveForLobby.
  const std::string gameType = hub ? hub->getGameType() : std::string();
  if (view_ && (gameType == "pro" || gameType == "classic")) {
    // The flag turns successive back keys into open and close. backButtonPressed does not set it,
    // so it is set here; crosssButtonPressed resets it when the menu is closed by the cross.
    if (slidingMenuOpen_) {
      animateSlidingClose();
      slidingMenuOpen_ = false;
    } else {
      slidingMenuOpen_ = true;
      backButtonPressed(nullptr);
    }
    return;
  }
  leaveForLobby(port_);
}

void GamePlayLayer::showPopUpWithDelay(float) {
  PopUpDialog::createAndShowPopUpDialog(
      kTitle, kInviteQuestion, "INVITE", "LEAVE",
      [port = port_](POPUP_CALLBACK_TYPE answer) {
        if (answer == POPUP_CALLBACK_POSITIVE) {
          FriendListLayer* friends = handedPort(FriendListLayer::create(), port.lobbyPorts());
          // The running table is looked up when the answer comes, not captured when the question
          // is asked, so the friend list goes on whichever table layer is on screen by then, or
          // nowhere if there is none.
          GamePlayLayer* table = GameScene::runningTableLayer();
          if (table && friends) table->addFriendListLayer(friends);
        } else if (answer == POPUP_CALLBACK_NEGATIVE) {
          leaveTableForLobby(port);
        }
      },
      PopUpDialog::kNoticeTag);
}

void GamePlayLayer::leaveTableForLobby(const TablePortRef& port) {
  stopSounds();
  std::shared_ptr<TablePort> hub = port.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  // The table's id is read before the lobby takes the screen.
  const MainView* view = hub->getGameViewController();
  // Whether there was a view is kept as a plain flag, so the view pointer is not used again after
  // the scene change. Here the lobby is asked for first and the leave request follows, the reverse
  // of leaveForLobby; without a view no request is sent.
  const bool hasView = view != nullptr;
  const std::string tableId = hasView ? view->getTableId() : std::string();
  std::shared_ptr<TableLooks> looks = port.looks();
  TIVOKA_CHECK_OR_RETURN(looks);
  looks->createMainScene();
  if (hasView) hub->leaveTable(tableId);
}

void GamePlayLayer::addFriendListLayer(FriendListLayer* friends) {
  if (!friends) return;
  // An earlier friend list is removed first, so at most one carries this tag.
  removeChildByTag(FriendListLayer::kTableScreenTag, true);
  addChild(friends, FriendListLayer::kTableScreenTag, FriendListLayer::kTableScreenTag);
}
