/*
 * Turns the hub's friends into plain row copies in m_shown and serves them to a table view, with
 * the popup acting as the table's data source, its delegate and the search field's delegate.
 * Typing stores the text, rebuilds m_shown and reloads the table. Table indexes point straight
 * into m_shown, so a rebuild must be followed by a reload. Touching a row either flips a tick in
 * m_selection or sends a social request at once, and Invite gathers the ticked rows for the hub.
 * Buttons, the back key and close() all end in unselectallandRemoveSelf.
 */
#include "Classes/lobby/FriendListLayer.h"

#include <memory>
#include <utility>

#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/MadeScreens.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/MainThread.h"
#include "platform/SystemLog.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kHeaderPicture = "bg.png";
constexpr const char* kClosePicture = "cross.png";
constexpr const char* kFieldPicture = "tvka_guest_namebox.png";
constexpr const char* kRowPicture = "tvka_lb_otherplayer.png";
constexpr const char* kOfflinePicture = "tvka_lb_offline.png";
constexpr const char* kOnlinePicture = "tvka_lb_online.png";
constexpr const char* kCheckedPicture = "checked.png";
constexpr const char* kUncheckedPicture = "unchecked.png";
constexpr const char* kInvitePicture = "newbluebtnbg.png";
constexpr const char* kCancelPicture = "newredbtnbg.png";
constexpr const char* kDefaultAvatar = "player_male.png";
constexpr const char* kPlaceholder = "   Search Friends ...";
// A grey dark enough to read on the light field.
constexpr plat::Color3B kPlaceholderGrey{112, 112, 112};
constexpr int kSearchMaxLength = 20;
constexpr int kSearchFontSize = 26;
const plat::Color3B kNameColour(52, 25, 0);

}  // namespace

// Differs from create() only by the tag, under which a parent can find the popup again.
FriendListLayer* FriendListLayer::createFriendListLayer() {
  FriendListLayer* layer = create();
  if (layer) layer->setTag(kTableScreenTag);
  return layer;
}

bool FriendListLayer::init() {
  if (!Layer::init()) return false;
  screens::MadeScreens<FriendListLayer>::note(this);
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  m_width = visible.width;
  m_height = visible.height;
  m_dimLayer = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239));
  // Replaces the alpha of 239 given in the colour above, so the layer is drawn at 180.
  m_dimLayer->setOpacity(180);
  addChild(m_dimLayer);
  // Rows span the full width and take 0.14 of the height: 140 on a screen 1000 high.
  m_cellSize = Size(m_width, 0.14f * m_height);
  // init clears these values, so setTableId and setInvitableFacebookFriend have to be called after
  // create(). The second must also come before the popup enters the scene, since onEnter reads it
  // for the layout.
  m_searchText.clear();
  m_tableId.clear();
  m_invitableFacebookFriend = false;
  return true;
}

// ---------------------------------------------------------------- building

void FriendListLayer::onEnter() {
  // The order of building matters. The header comes first because the search field and close
  // button look it up by tag, and the rows are filled before the table asks for them.
  Layer::onEnter();
  lobbyui::swallowTouches(this);

  const float headerHeight = 0.13f * m_height;
  plat::Scale9Sprite* header = lobbyui::panel(kHeaderPicture, Size(m_width, headerHeight));
  header->setAnchorPoint(Vec2::ZERO);
  header->setPosition(0, m_height - headerHeight);
  addChild(header, 0, kHeaderTag);
  plat::Label* title = lobbyui::centredLabel(kTitle, kTitleFont, ScreenHelpers::GET_FONT_SIZE_HEADING());
  title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  title->setPosition(m_width * 0.5f, headerHeight * 0.5f);
  header->addChild(title);

  initFriendListWithText(std::string());

  // Measured once, for the table's place above the buttons.
  const float buttonHeight = getSpriteWithText("Cancel", kCancelPicture)->getContentSize().height;
  // Both branches put the table's top edge at 0.80 of the height, because the button height taken
  // off here is added back in the position below. With a height of 1000 and a button of 90, the
  // table is 670 high and starts at 130, ending at 800. Without buttons it is 760 high and starts
  // at 40, ending at 800 as well.
  if (m_invitableFacebookFriend) {
    m_tableHeight = 0.76f * m_height;
  } else {
    m_tableHeight = m_height - (buttonHeight + 0.24f * m_height);
  }
  m_tableView = plat::TableView::create(this, Size(m_cellSize.width, m_tableHeight));
  m_tableView->setDirection(plat::TableView::Direction::VERTICAL);
  m_tableView->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  m_tableView->setPosition((m_width - m_cellSize.width) / 2,
                           m_invitableFacebookFriend ? 0.04f * m_height : 0.04f * m_height + buttonHeight);
  m_tableView->setDelegate(this);
  m_tableView->reloadData();
  addChild(m_tableView);

  createTextField();
  showCloseButton();
  showInviteButton();
  showCancelButton();
  // The table may have counted its rows before the buttons were made. This call comes after them,
  // so an empty list hides them too.
  showEmptyState(m_shown.empty());

  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void FriendListLayer::onExit() {
  uikit::removeListenersOf(this);
  Layer::onExit();
}

void FriendListLayer::createTextField() {
  const Size size(m_width, 0.09f * m_height);
  m_searchField = plat::EditBox::create(size, lobbyui::panel(kFieldPicture, size));
  // Without a field the popup still works as an unfiltered list; getSearchField then returns null.
  if (!m_searchField) return;
  const float headerHeight = getChildByTag(kHeaderTag)->getContentSize().height;
  m_searchField->setAnchorPoint(Vec2::ZERO);
  // Sits directly under the header. On a height of 1000 that is 1000 - 130 - 90 = 780.
  m_searchField->setPosition((getContentSize().width - size.width) / 2, m_height - headerHeight - size.height);
  m_searchField->setFont("Helvetica", kSearchFontSize);
  m_searchField->setFontColor(plat::Color3B::BLACK);
  m_searchField->setPlaceHolder(kPlaceholder);
  m_searchField->setPlaceholderFontColor(kPlaceholderGrey);
  m_searchField->setMaxLength(kSearchMaxLength);
  m_searchField->setInputMode(plat::EditBox::InputMode::EMAIL_ADDRESS);
  m_searchField->setReturnType(plat::EditBox::KeyboardReturnType::SEARCH);
  m_searchField->setInputFlag(plat::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
  m_searchField->setDelegate(this);
  addChild(m_searchField, 1);
}

void FriendListLayer::showCloseButton() {
  plat::Node* header = getChildByTag(kHeaderTag);
  plat::Sprite* cross = lobbyui::sprite(kClosePicture);
  if (!header || !cross) return;
  auto* item = plat::MenuItemSprite::create(cross, nullptr, [this](plat::Ref* sender) { backButton(sender); });
  const Size strip = header->getContentSize();
  // Coordinates are the header's, since the menu goes into it at its origin. The centre lies 0.6
  // of the cross's width from the right edge, which leaves a gap of a tenth.
  item->setPosition(strip.width - 0.6f * item->getContentSize().width, 0.6f * strip.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(Vec2::ZERO);
  menu->setTag(kCloseMenuTag);
  // The popup closes through Cancel, Invite and the back key only.
  menu->setVisible(false);
  header->addChild(menu);
}

// Makes a one-item menu that calls the given member on this popup. The menu stays at the origin
// and the item is anchored at its lower left corner, so callers place the button by setting the
// item's position in popup coordinates. It starts hidden in the invitable mode, where the table
// takes the buttons' room.
plat::Menu* FriendListLayer::buttonMenu(const std::string& text, const std::string& image,
                                        void (FriendListLayer::*action)(plat::Ref*)) {
  auto* item = plat::MenuItemSprite::create(getSpriteWithText(text, image), nullptr,
                                            [this, action](plat::Ref* sender) { (this->*action)(sender); });
  item->setAnchorPoint(Vec2::ZERO);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setPosition(Vec2::ZERO);
  menu->setVisible(!m_invitableFacebookFriend);
  addChild(menu, 1);
  return menu;
}

void FriendListLayer::showInviteButton() {
  m_inviteButton = buttonMenu("Invite", kInvitePicture, &FriendListLayer::inviteButtonClicked);
  plat::Node* item = m_inviteButton->getChildren().front();
  // With a width of 1000 and a button of 220, x is 1000 - (20 + 220) = 760. Both margins come from
  // the width, so the gaps to the side and to the bottom are equal.
  item->setPosition(m_width - (0.02f * m_width + item->getContentSize().width), 0.02f * m_width);
}

void FriendListLayer::showCancelButton() {
  m_cancelButton = buttonMenu("Cancel", kCancelPicture, &FriendListLayer::cancelButtonClicked);
  m_cancelButton->getChildren().front()->setPosition(0.02f * m_width, 0.02f * m_width);
}

plat::Node* FriendListLayer::getSpriteWithText(const std::string& text, const std::string& image) {
  plat::Label* caption = lobbyui::centredLabel(text, kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  // The width is fixed, so Invite and Cancel match whatever their captions; the height follows the
  // caption. onEnter relies on this same method to measure the button's height.
  const Size size(0.22f * m_width, caption->getContentSize().height + 0.04f * m_height);
  plat::Scale9Sprite* face = lobbyui::panel(image, size);
  face->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  caption->setPosition(size.width * 0.5f, size.height * 0.5f);
  face->addChild(caption);
  return face;
}

// ---------------------------------------------------------------- the rows

void FriendListLayer::initFriendListWithText(const std::string& text) {
  // Clearing comes before the hub check, so without a hub the list is empty and not stale. It also
  // ends the life of pointers handed out by getFriendInfoForIndex. The text is used for this one
  // build and isn't stored in m_searchText.
  m_shown.clear();
  std::shared_ptr<FriendsPort> hub = port();
  if (!hub) return;
  for (const CFriend* pal : hub->friendsContaining(text)) {
    ShownFriend shown;
    // The empty address marks a friend who doesn't play, and the test on the next line relies on
    // it: the signed-in player is skipped only when there is an address to compare.
    shown.bareJid = pal->isGameFriend() ? pal->GetJid().BareJid().Str() : std::string();
    if (!shown.bareJid.empty() && hub->isMe(shown.bareJid)) continue;
    shown.name = pal->GetFriendName();
    shown.id = pal->GetFriendId();
    shown.imageLink = pal->getImageLink();
    shown.online = pal->isOnline();
    shown.gameFriend = pal->isGameFriend();
    m_shown.push_back(std::move(shown));
  }
}

void FriendListLayer::refreshFriendsList() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Rebuilds before reloading, because the table reads m_shown during the reload. Before the popup
  // has entered a scene there is no table, and only the rows are renewed.
  initFriendListWithText(m_searchText);
  if (m_tableView) m_tableView->reloadData();
}

// The pointer goes into m_shown, so it holds only until the next rebuild and shouldn't be stored.
const FriendListLayer::ShownFriend* FriendListLayer::getFriendInfoForIndex(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_shown.size()) return nullptr;
  return &m_shown[static_cast<size_t>(index)];
}

bool FriendListLayer::isSelected(const std::string& bareJid) const { return m_selection[bareJid]; }

// Switches between the list with its buttons and a message in the middle. It can run before the
// label or the buttons exist, hence the null checks.
void FriendListLayer::showEmptyState(bool empty) {
  if (!empty) {
    if (m_emptyLabel) m_emptyLabel->setVisible(false);
    // In the invitable mode the buttons must stay hidden even when there are rows.
    if (!m_invitableFacebookFriend) {
      if (m_inviteButton) m_inviteButton->setVisible(true);
      if (m_cancelButton) m_cancelButton->setVisible(true);
    }
    return;
  }
  // An empty search text means the player has no friends to show; otherwise the filter matched
  // none.
  const char* text = m_searchText.empty() ? kNoFriendsText : kNoMatchText;
  if (!m_emptyLabel) {
    m_emptyLabel = lobbyui::centredLabel(text, kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
    m_emptyLabel->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_emptyLabel->setPosition(m_width / 2, m_height / 2);
    addChild(m_emptyLabel, 1);
  }
  // The label is made once and reused, so its text is set each time: clearing a search that found
  // nothing may have to change the message.
  m_emptyLabel->setString(text);
  m_emptyLabel->setVisible(true);
  if (m_inviteButton) m_inviteButton->setVisible(false);
  if (m_cancelButton) m_cancelButton->setVisible(false);
}

ssize_t FriendListLayer::numberOfCellsInTableView(plat::TableView*) {
  // The table asks for the count when it loads, so updating the message here keeps it in step with
  // the rows after each reload.
  showEmptyState(m_shown.empty());
  return static_cast<ssize_t>(m_shown.size());
}

plat::Size FriendListLayer::tableCellSizeForIndex(plat::TableView*, ssize_t) { return m_cellSize; }

plat::Sprite* FriendListLayer::checkSprite(bool ticked) const {
  return lobbyui::sprite(ticked ? kCheckedPicture : kUncheckedPicture);
}

// Used both when a row is built and when a touch replaces its tick, so the new tick lands where
// the old one was. In a row 1000 wide, a control 100 wide is centred at 1000 - 50 - 20 = 930,
// leaving 20 free on the right.
void FriendListLayer::placeRightControl(plat::Node* control) const {
  const float m = 0.01f * m_width;
  control->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  control->setPosition(m_cellSize.width - control->getContentSize().width / 2 - 2 * m,
                       m_cellSize.height / 2);
}

plat::TableViewCell* FriendListLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  const ShownFriend* pal = getFriendInfoForIndex(static_cast<int>(idx));
  // An index outside the rows gives a cell with no content instead of a null one.
  if (!pal) return cell;
  const float m = 0.01f * m_width;
  const float cw = m_cellSize.width;
  const float ch = m_cellSize.height;

  plat::Scale9Sprite* background = lobbyui::panel(kRowPicture, m_cellSize);
  background->setAnchorPoint(Vec2::ZERO);
  background->setPosition(0, 0);
  cell->addChild(background, 0, kRowBackgroundTag);

  plat::Sprite* status = lobbyui::sprite(kOfflinePicture);
  if (pal->online) {
    // Uses the sprite sheet's frame when it is loaded and the separate picture file otherwise.
    if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(kOnlinePicture)) {
      status->setSpriteFrame(kOnlinePicture);
    } else {
      status->setTexture(std::string(kOnlinePicture));
    }
  }
  status->setAnchorPoint(Vec2(0, 0.5f));
  status->setPosition(m, ch / 2);
  // Its room stays taken for friends who do not play.
  status->setVisible(pal->gameFriend);
  cell->addChild(status);

  plat::Sprite* avatar = nullptr;
  std::shared_ptr<FriendsPort> hub = port();
  // Falls back to the default avatar when there is no link, no hub or no sprite for the link.
  if (!pal->imageLink.empty() && hub) avatar = hub->getSpriteForInvitableFriend(pal->imageLink);
  if (!avatar) avatar = lobbyui::sprite(kDefaultAvatar);
  const float avatarSide = ch - 2 * m;
  // The status sprite is anchored at its left edge, so position plus width is its right edge. With
  // m at 10, a status 30 wide and an avatar side of 120, the centre is 10 + 40 + 60 = 110. It is
  // worked out even without an avatar, because the name's position depends on it.
  float avatarX = m + (status->getPositionX() + status->getContentSize().width) + avatarSide / 2;
  if (avatar) {
    avatar->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    const float width = avatar->getContentSize().width;
    // Scales by width alone, keeping the proportions, and skips a picture without width to avoid
    // dividing by zero.
    if (width > 0) avatar->setScale(avatarSide / width);
    avatar->setPosition(avatarX, ch / 2);
    // The tag also serves as the z-order, which draws the avatar above the row's other children at
    // order 0.
    cell->addChild(avatar, kAvatarTag, kAvatarTag);
  }

  plat::Node* control = nullptr;
  if (pal->gameFriend) {
    control = checkSprite(isSelected(pal->bareJid));
    if (control) {
      placeRightControl(control);
      cell->addChild(control, 0, kCheckTag);
    }
  } else {
    // Only a picture of a button: it has no callback, and a touch anywhere on the row reaches
    // tableCellTouched, which sends the request.
    plat::Label* caption = lobbyui::centredLabel("Send Invitation", kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
    caption->setColor(plat::Color3B::WHITE);
    const Size face(caption->getContentSize().width + m, caption->getContentSize().height + 6);
    plat::Scale9Sprite* button = lobbyui::panel(kInvitePicture, face);
    caption->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    caption->setPosition(face.width / 2, face.height / 2);
    button->addChild(caption);
    placeRightControl(button);
    cell->addChild(button);
    control = button;
  }

  const float controlWidth = control ? control->getContentSize().width : 0.0f;
  const float nameWidth = cw - (avatarX + avatarSide / 2 + controlWidth / 2 + 5 * m);
  // Trimming has to use the same font and size as the label below, or the measured width won't
  // match the text drawn.
  const std::string name =
      ScreenHelpers::getTrimmedStringToFitIn(pal->name, nameWidth, kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  plat::Label* nameLabel =
      plat::Label::createWithSystemFont(name, kBodyFont, ScreenHelpers::GET_FONT_SIZE_LARGE());
  nameLabel->setColor(kNameColour);
  nameLabel->setAnchorPoint(Vec2(0, 0.5f));
  nameLabel->setPosition(avatarX + avatarSide / 2 + m, ch / 2);
  cell->addChild(nameLabel, 0, kNameTag);
  return cell;
}

void FriendListLayer::tableCellTouched(plat::TableView*, plat::TableViewCell* cell) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The cell's index is looked up in the current rows; an index without a friend is ignored.
  const ShownFriend* pal = getFriendInfoForIndex(static_cast<int>(cell->getIdx()));
  if (!pal) return;
  if (!pal->gameFriend) {
    InviteFacebookFriend(pal->id);
    return;
  }
  // The old tick is removed first, or the two pictures would lie on top of each other. Changing
  // just this sprite avoids reloading the table.
  if (plat::Node* old = cell->getChildByTag(kCheckTag)) cell->removeChild(old, true);
  // A friend touched for the first time gets a new entry that starts false, so the flip makes it
  // ticked; a second touch clears it.
  bool& ticked = m_selection[pal->bareJid];
  ticked = !ticked;
  if (plat::Sprite* mark = checkSprite(ticked)) {
    placeRightControl(mark);
    cell->addChild(mark, 0, kCheckTag);
  }
}

// ---------------------------------------------------------------- actions

void FriendListLayer::InviteFacebookFriend(const std::string& friendId) {
  TIVOKA_MAIN_THREAD_ONLY();
  FacebookHandler::getInstance()->inviteFriend(
      kSocialInviteMessage, friendId,
      [port = portHandle()](Invite invite) {
        // A failed request ends here, so neither the game server nor the hub hears of it.
        if (invite.isFailed) return;
        // Without a session the server message is left out, but the hub is still told if it
        // exists.
        if (CJabber::isJabberInitialised())
          CJabber::getInstance()->SendFacebookInvitation(invite.recipientIds, invite.requestId);
        if (std::shared_ptr<FriendsPort> hub = port.lock()) hub->FacebookInvitationSent();
      },
      true);
}

void FriendListLayer::inviteButtonClicked(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto jids = std::make_unique<std::vector<std::string>>();
  // Walks the shown rows and not m_selection, so a tick on a friend hidden by the current search
  // isn't sent. Tick one friend, search for another, and Invite covers only ticked rows that
  // match.
  for (const ShownFriend& pal : m_shown)
    if (pal.gameFriend && isSelected(pal.bareJid)) jids->push_back(pal.bareJid);
  // With nobody ticked, a notice appears and the popup stays open, so the player can choose and
  // press again.
  if (jids->empty()) {
    PopUpDialog::createAndShowPopUpDialogWithCrossButton(LobbyHub::kProductTitle, kSelectFriendText,
                                                         PopUpDialog::kNoticeTag);
    return;
  }
  // The table id is the hub's at the moment of the press, and the list of addresses is handed over
  // to it. Without a hub nothing is sent, yet the popup closes all the same.
  if (std::shared_ptr<FriendsPort> hub = port()) hub->InviteFriend(hub->getTableId(), std::move(jids));
  unselectallandRemoveSelf();
}

void FriendListLayer::cancelButtonClicked(plat::Ref*) { unselectallandRemoveSelf(); }
void FriendListLayer::backButton(plat::Ref*) { unselectallandRemoveSelf(); }
void FriendListLayer::close() { unselectallandRemoveSelf(); }

void FriendListLayer::unselectallandRemoveSelf() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Often reached from the popup's own button or key callback, where removal could free the object
  // still in use. The local reference delays that until the method returns.
  plat::RefPtr<FriendListLayer> keep(this);
  m_selection.clear();
  removeFromParentAndCleanup(true);
}

void FriendListLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops every key from reaching the screen behind, though only back closes the popup.
  if (event) event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) unselectallandRemoveSelf();
}

// ---------------------------------------------------------------- the search field

void FriendListLayer::editBoxEditingDidBegin(plat::EditBox*) {
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "editBox did begin");
}

void FriendListLayer::editBoxEditingDidEnd(plat::EditBox*) {
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "editBox did end");
}

void FriendListLayer::editBoxTextChanged(plat::EditBox*, const std::string& text) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stored before the refresh, which reads m_searchText both to filter and to choose the empty
  // message. This runs for each change of the text.
  m_searchText = text;
  refreshFriendsList();
}

// Nothing is left to do on return, as the list has already followed each change of the text.
void FriendListLayer::editBoxReturn(plat::EditBox*) {}
void FriendListLayer::buttonPressed(plat::Ref*) {}
