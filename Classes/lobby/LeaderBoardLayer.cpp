/*
 * Builds a full-screen popup whose table shows the ranked list read from the friends port. init
 * measures the screen; onEnter makes the nodes, finds out whether the player is a guest and then
 * has refreshLeaderboardList set the row count that the table's callbacks work from. For a row,
 * tableCellAtIndex takes the record from recordForRow and has fillRow draw it. When the list holds
 * the player, row 0 has to be asked for before the others, since it stores ownRank_, from which
 * they work out their list index. For a guest the last row stands for the login offer, not for a
 * record.
 */
#include "Classes/lobby/LeaderBoardLayer.h"

#include <cstdlib>

#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

using plat::Color3B;
using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBodyFont = "helvetica.ttf";
const Color3B kNavy(19, 44, 96);
const Color3B kOnlineColour(137, 255, 0);
const Color3B kOfflineColour(255, 0, 0);

// A count that finds rows does not put this back to 0, so tries used up by one popup are not won
// back by the next.
int g_emptyRetries = 0;

bool isBadgeRank(const std::string& rank) { return rank == "1" || rank == "2" || rank == "3"; }

// Call it only for a rank that isBadgeRank accepts: whatever is not "1" or "2" gets the third
// player's picture.
const char* badgeFor(const std::string& rank) {
  if (rank == "1") return "tvka_lb_firstplayer.png";
  if (rank == "2") return "tvka_lb_secondplayer.png";
  return "tvka_lb_3rdplayer.png";
}

// Text that does not start with a number gives 0, so a rank such as "Unknown" is never greater
// than a row number in recordForRow.
int readDecimal(const std::string& text) { return std::atoi(text.c_str()); }

// A missing hub gives a default-made list, so the callers handle "no hub" and "no entries" in the
// same way.
ReadOnlyList<LeaderInfoStruct> hubList(const FriendsPort* hub) {
  return hub ? hub->leaderboard() : ReadOnlyList<LeaderInfoStruct>();
}

LeaderInfoStruct makePlaceholder() {
  LeaderInfoStruct record;
  record.rank = "Unknown";
  record.user = "Ad";
  record.name = "Unknown";
  record.gender = "U";
  record.hash = "Unknown";
  record.money = "Unknown";
  return record;
}

}  // namespace

LeaderBoardLayer* LeaderBoardLayer::createLeaderBoard() { return create(); }

LeaderBoardLayer* LeaderBoardLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<LeaderBoardLayer>();
}

LeaderBoardLayer::~LeaderBoardLayer() = default;

bool LeaderBoardLayer::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  rowWidth_ = visible_.width;
  // A row takes 17% of the visible height: on a screen 720 high that is 122.4, which fillRow cuts
  // to 122.
  rowHeight_ = 0.17f * visible_.height;
  selectedRow_ = -1;
  rowCount_ = 0;
  return true;
}

int LeaderBoardLayer::emptyRetries() { return g_emptyRetries; }
void LeaderBoardLayer::resetEmptyRetriesForTests() { g_emptyRetries = 0; }

// Made on the first call and kept for the rest of the run, so the address that
// getLeaderBoardInfoForIndex hands out stays good.
const LeaderInfoStruct& LeaderBoardLayer::placeholderRecord() {
  static const LeaderInfoStruct placeholder = makePlaceholder();
  return placeholder;
}

// The result is never null, so callers read its fields without a check. Use a listed record at
// once and copy what must last, because the hub may replace its list.
const LeaderInfoStruct* LeaderBoardLayer::getLeaderBoardInfoForIndex(int index) const {
  if (const LeaderInfoStruct* record = hubList(port().get()).at(index)) return record;
  return &placeholderRecord();
}

std::string LeaderBoardLayer::ownJidText() const {
  std::shared_ptr<FriendsPort> hub = port();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  if (!mine || !mine->GetJid().IsValid()) return std::string();
  // Rows carry bare addresses; the session's own may hold a resource.
  return mine->GetJid().BareJid().Str();
}

int LeaderBoardLayer::ownIndexInList() const {
  const ReadOnlyList<LeaderInfoStruct> list = hubList(port().get());
  const std::string own = ownJidText();
  // Without this check an empty own address would match a record whose user is empty too. The
  // search below compares the text exactly and takes the first match.
  if (!list.available() || own.empty()) return -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list.at(static_cast<long>(i)) && list.at(static_cast<long>(i))->user == own) return static_cast<int>(i);
  return -1;
}

void LeaderBoardLayer::onEnter() {
  plat::Layer::onEnter();
  const float W = visible_.width;
  const float H = visible_.height;

  dimLayer_ = plat::LayerColor::create(plat::Color4B(19, 44, 96, 239), W, H);
  // This replaces the 239 given as the colour's alpha above, so the layer dims the screen at 200.
  dimLayer_->setOpacity(200);
  addChild(dimLayer_, 0);

  plat::Scale9Sprite* header = popupkit::scale9("tvka_leaderboard_tag.png");
  header->setAnchorPoint(Vec2(0.5f, 1.0f));
  header->setPosition(0.5f * W, H);
  plat::Label* title = popupkit::label("LEADERBOARD", kTitleFont, ScreenHelpers::GET_FONT_SIZE_HEADING(), kNavy);
  const Size titleSize = title->getContentSize();
  // The plate is sized from the title, 1.4 times each way, before the title is centred on it; the
  // position below reads that new size.
  header->setContentSize(Size(1.4f * titleSize.width, 1.4f * titleSize.height));
  title->setAnchorPoint(Vec2(0.5f, 0.5f));
  title->setPosition(0.5f * header->getContentSize().width, 0.5f * header->getContentSize().height);
  header->addChild(title);
  addChild(header, 0, kHeaderTag);

  plat::UserDefault* store = plat::UserDefault::getInstance();
  const std::string guestKey = store->getStringForKey("GuestLoginKey");
  // This has to be known before the table is made: the row sizes, the row count and the button
  // body all depend on it.
  guest_ = !guestKey.empty() && guestKey == TaskManager::kGuestLoginValue;

  tableView_ = plat::TableView::create(this, Size(0.9f * W, 0.75f * H));
  tableView_->setDelegate(this);
  tableView_->setDirection(plat::TableView::Direction::VERTICAL);
  tableView_->setIgnoreAnchorPointForPosition(false);
  tableView_->setAnchorPoint(Vec2(0.5f, 0.5f));
  tableView_->setPosition(0.5f * W, 0.45f * H);
  tableView_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  // rowCount_ is still 0 on the first entry, so the table starts empty; refreshLeaderboardList
  // further down fills it.
  tableView_->reloadData();
  addChild(tableView_, 1);

  if (!guest_) {
    plat::Scale9Sprite* background = popupkit::scale9("tvka_lb_bg.png");
    background->setContentSize(Size(0.95f * W, 0.75f * H));
    background->setAnchorPoint(Vec2(0.5f, 0.5f));
    background->setPosition(0.5f * W, 0.45f * H);
    // Added after the table but at depth 0, below the table's 1, so it stays behind the rows.
    addChild(background, 0);
  }

  // The close control stays hidden: the popup closes with the back key.
  auto* close = plat::MenuItemSprite::create(popupkit::sprite("backgame.png"), nullptr,
                                             [this](plat::Ref* sender) { backButton(sender); });
  close->setPosition(close->getContentSize().width + 8, H - close->getContentSize().height);
  plat::Menu* closeMenu = plat::Menu::create(close);
  closeMenu->setPosition(0, 0);
  closeMenu->setVisible(false);
  addChild(closeMenu, 1000, kCloseMenuTag);

  acceptTouchesOnPopUp();
  refreshLeaderboardList();
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kShowEvent, this);
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void LeaderBoardLayer::onExit() { plat::Layer::onExit(); }

void LeaderBoardLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stopped before the key is looked at, so that no key, not just the back key, goes on to the
  // screens below while the popup is up.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeFromParentAndCleanup(true);
}

void LeaderBoardLayer::acceptTouchesOnPopUp() { uikit::swallowPopupTouches(this, nullptr); }

void LeaderBoardLayer::backButton(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  removeFromParentAndCleanup(true);
}
void LeaderBoardLayer::hideLeaderboard() { removeFromParentAndCleanup(true); }

void LeaderBoardLayer::facebookLoginButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<FriendsPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->loginWithFbPressed();
}

void LeaderBoardLayer::chat_Button_Pressed(plat::Ref* sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* item = dynamic_cast<plat::MenuItem*>(sender);
  if (!item) return;
  // The tag is an index into the list, not a table row. The address is copied because opening the
  // chat may lead the hub to replace the record.
  const std::string user = getLeaderBoardInfoForIndex(item->getTag())->user;
  // Holds the popup until this method ends, in case the hub's call takes it off the screen; the
  // removal below still needs a live object.
  plat::RefPtr<LeaderBoardLayer> keep(this);
  if (std::shared_ptr<FriendsPort> hub = port()) hub->showChatLayerFor(user, false);
  removeFromParentAndCleanup(true);
}

void LeaderBoardLayer::infoButtonPressed(plat::Ref* sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (auto* item = dynamic_cast<plat::MenuItem*>(sender)) selectedRow_ = item->getTag();
}

void LeaderBoardLayer::refreshLeaderboardList() {
  TIVOKA_MAIN_THREAD_ONLY();
  const ReadOnlyList<LeaderInfoStruct> list = hubList(port().get());
  const int listed = static_cast<int>(list.size());
  // Without the own record row 0 is empty and every record moves down one.
  const bool ownMissing = listed > 0 && ownIndexInList() < 0;
  // Five records without the player, seen by a guest, make 5 + 1 + 1 = 7 rows: row 0 empty, rows 1
  // to 5 the records, row 6 the guest row. With the player among the five and no guest there are 5
  // rows.
  rowCount_ = listed + (ownMissing ? 1 : 0) + (guest_ ? 1 : 0);
  if (rowCount_ >= 1) {
    // The count is set before the reload, since the table asks for it through
    // numberOfCellsInTableView. The table may not exist yet when the recount comes before onEnter.
    if (tableView_) tableView_->reloadData();
    return;
  }
  // Reached only with an empty list and no guest, because the guest row alone makes the count 1.
  // When the tries are used up, the table stays as it was.
  if (g_emptyRetries < kMaxEmptyRetries) {
    ++g_emptyRetries;
    runAction(plat::Sequence::create(plat::DelayTime::create(kRetryDelaySec),
                                     plat::CallFunc::create([this] { refreshLeaderboardList(); })));
  }
}

Size LeaderBoardLayer::guestRowSize() {
  plat::Label* message = popupkit::label(kGuestMessage, kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  // The width is set before the height is read, so the row grows with the number of lines the
  // message wraps to.
  message->setDimensions(rowWidth_ - 30, 0);
  plat::Node* body = getSpriteWithTextAndImageWithSize("Login With Facebook", "newbluebtnbg.png", Size::ZERO,
                                                       Color3B::WHITE);
  auto* button = plat::MenuItemSprite::create(body, nullptr,
                                              [this](plat::Ref* sender) { facebookLoginButtonPressed(sender); });
  // Both are made to be measured only; the autorelease pool takes them.
  return Size(rowWidth_, message->getContentSize().height + button->getContentSize().height + 45);
}

Size LeaderBoardLayer::tableCellSizeForIndex(plat::TableView*, ssize_t idx) {
  if (guest_ && idx == rowCount_ - 1) return guestRowSize();
  return Size(rowWidth_, rowHeight_);
}

// Asking for row 0 also stores the player's rank in ownRank_, which the last line needs for the
// other rows; a caller must not skip or postpone it.
const LeaderInfoStruct* LeaderBoardLayer::recordForRow(int row) {
  const ReadOnlyList<LeaderInfoStruct> list = hubList(port().get());
  const int own = ownIndexInList();
  if (row == 0) {
    if (list.empty() || own < 0) return nullptr;
    ownRank_ = list.at(own)->rank;
    return list.at(own);
  }
  // Nobody is pinned here, so row 1 shows index 0, row 2 index 1 and so on. An empty list goes on
  // to the next line and gets the placeholder.
  if (!list.empty() && own < 0) return getLeaderBoardInfoForIndex(row - 1);
  // Leaves out the record already shown in row 0, on the footing that rank is index plus one. With
  // own rank 3, rows 1 and 2 show indexes 0 and 1 (3 > 1, 3 > 2), and row 3 shows index 3, so
  // index 2 is not shown twice.
  return getLeaderBoardInfoForIndex(readDecimal(ownRank_) > row ? row - 1 : row);
}

plat::TableViewCell* LeaderBoardLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  const int row = static_cast<int>(idx);
  // Tested before the record look-up, because for a guest with an empty list row 0 is itself the
  // guest row.
  if (guest_ && row == rowCount_ - 1) return cell;
  const LeaderInfoStruct* record = recordForRow(row);
  if (!record) return cell;
  fillRow(cell, row, record);
  return cell;
}

void LeaderBoardLayer::fillRow(plat::TableViewCell* cell, int row, const LeaderInfoStruct* record) {
  const int h = static_cast<int>(rowHeight_);
  const float regular = ScreenHelpers::GET_FONT_SIZE_REGULAR();

  plat::Scale9Sprite* background =
      popupkit::scale9(row == 0 ? "tvka_lb_mainplayer.png" : "tvka_lb_otherplayer.png");
  // The background fills 80% of the row's height from the bottom, which leaves the upper fifth as
  // the gap to the row above.
  background->setContentSize(Size(0.9f * rowWidth_, 0.8f * h));
  background->setAnchorPoint(Vec2(0, 0));
  background->setPosition(0, 0);
  cell->addChild(background, 0, kRowBackgroundTag);
  const float bw = background->getContentSize().width;
  const float bh = background->getContentSize().height;

  // Only the text label carries kRankTag; a row with a badge has no child under that tag.
  if (isBadgeRank(record->rank)) {
    plat::Sprite* badge = popupkit::sprite(badgeFor(record->rank));
    badge->setScale(1.5f);
    badge->setPosition(50, 0.5f * bh);
    background->addChild(badge);
  } else {
    plat::Label* rank = popupkit::label(record->rank, kBodyFont, regular, Color3B::BLACK);
    rank->setAnchorPoint(Vec2(0.5f, 0.5f));
    rank->setPosition(40, 0.5f * bh);
    background->addChild(rank, 2, kRankTag);
  }

  std::shared_ptr<FriendsPort> hub = port();
  // A friend found means there is a hub, so the code below uses hub without a check wherever pal
  // or online holds.
  const CFriend* pal = hub ? hub->friendByJid(record->user) : nullptr;

  plat::Sprite* frame = popupkit::sprite("tvka_profile.png");
  const float fw = frame->getContentSize().width;
  plat::Sprite* picture = nullptr;
  if (pal) picture = hub->getSpriteForId(pal->GetJid().BareJid().Str());
  if (!picture) picture = popupkit::sprite(LobbyHub::kDefaultAvatar);
  const Size pictureSize = picture->getContentSize();
  // An empty picture would make the scale divide by zero. Width and height are scaled apart, so
  // the picture becomes square: with a frame 100 wide, 200 by 150 is scaled by 0.45 and 0.6 to 90
  // by 90.
  if (pictureSize.width > 0 && pictureSize.height > 0)
    picture->setScale(0.9f * fw / pictureSize.width, 0.9f * fw / pictureSize.height);

  plat::ClippingNode* pictureMask = Mask::getInstance()->getCircularMask(static_cast<int>(0.45f * fw), false);
  pictureMask->addChild(picture);
  plat::ClippingNode* frameMask = Mask::getInstance()->getCircularMask(static_cast<int>(0.4f * fw), true);
  frameMask->addChild(frame, 0, kFrameTag);
  for (plat::ClippingNode* mask : {pictureMask, frameMask}) {
    mask->setAnchorPoint(Vec2(0.5f, 0.5f));
    mask->setScale(0.65f);
    mask->setPosition(0.18f * bw, 0.5f * bh);
  }
  background->addChild(pictureMask);
  background->addChild(frameMask, 0, kFrameMaskTag);

  const std::string shownName = ScreenHelpers::getTrimmedStringWithRange(record->name, kNameCharacters);
  plat::Label* name = popupkit::label(shownName, kBodyFont, regular);
  name->setAnchorPoint(Vec2(0, 0.5f));
  name->setPosition(0.5f * fw + 0.18f * bw + 10, 0.6f * bh);
  background->addChild(name, 0, kNameTag);

  const std::string own = ownJidText();
  const bool online = pal && pal->isOnline();
  // The own row shows no presence. Without an own address no named record matches, so those rows
  // all show one; a user who is not a friend counts as offline.
  if (record->user != own) {
    plat::Sprite* icon = popupkit::sprite(online ? "tvka_lb_online.png" : "tvka_lb_offline.png");
    icon->setScale(1.2f);
    icon->setAnchorPoint(Vec2(0, 0.5f));
    const float iconW = 1.2f * icon->getContentSize().width;
    const float iconH = 1.2f * icon->getContentSize().height;
    icon->setPosition(name->getPositionX(),
                      name->getPositionY() - 0.5f * iconH - 0.7f * name->getContentSize().height);
    background->addChild(icon, 0, kPresenceIconTag);
    plat::Label* presence = popupkit::label(online ? "online" : "offline", kBodyFont,
                                            ScreenHelpers::GET_FONT_SIZE_SMALLEST(),
                                            online ? kOnlineColour : kOfflineColour);
    presence->setAnchorPoint(Vec2(0, 0.5f));
    presence->setPosition(icon->getPositionX() + 1.5f * iconW, icon->getPositionY());
    background->addChild(presence);
  }

  // The user's own row, online, shows the balance the server last wrote.
  const std::string rowMoney = online && record->user == own ? hub->getMoney() : record->money;
  // Without a hub there is nothing to shorten the amount, so the record's text is shown as it is.
  plat::Label* money = popupkit::label(hub ? hub->getMoneyInShortFormat(rowMoney) : rowMoney, kBodyFont, regular);
  money->setAnchorPoint(Vec2(0, 0.5f));
  money->setPosition(0.55f * bw + 60, 0.5f * bh);
  background->addChild(money, 0, kMoneyTag);

  if (!record->image.empty()) {
    popupkit::loadPictureInto(hub, picture, record->image, "", 0);
  } else if (hub) {
    // Asks by the record's own address, so a user who is not among the friends can get a picture
    // too. Only the texture is taken over, since the picture node already sits in its mask.
    plat::Sprite* fallback = hub->getSpriteForId(record->user);
    if (fallback && fallback->getTexture()) picture->setTexture(fallback->getTexture());
  }
}

plat::Scale9Sprite* LeaderBoardLayer::getSpriteWithTextAndImageWithSize(const std::string& text,
                                                                        const std::string& image,
                                                                        const Size& size,
                                                                        const Color3B& colour) {
  plat::Label* label = popupkit::label(text, kBodyFont, ScreenHelpers::GET_FONT_SIZE_REGULAR(), colour);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  const float lw = label->getContentSize().width;
  const float lh = label->getContentSize().height;
  // The body's picture is fixed; the sliding leaderboard relies on that.
  plat::Scale9Sprite* body = popupkit::scale9("tvka_ingameleaderboard.png");
  body->setAnchorPoint(Vec2(0.5f, 0.5f));
  Size bodySize = size;
  // A size counts only when both sides are positive; otherwise the label decides.
  if (!(size.width > 0 && size.height > 0)) {
    if (guest_) {
      bodySize = Size(120, lh + 10);
      // The second test already widens the body for labels over 100: a label 110 wide leaves 10,
      // so the body becomes 130 wide, while one of 80 keeps 120. For players who are not guests
      // the limit is 180 in a body of 200.
      if (lw > 120 || 120 - lw < 20) bodySize = Size(lw + 20, lh + 25);
    } else {
      bodySize = Size(200, 2 * lh);
      if (lw > 200 || 200 - lw < 20) bodySize = Size(lw + 20, 2 * lh);
    }
  }
  body->setContentSize(bodySize);
  label->setPosition(0.5f * bodySize.width, 0.5f * bodySize.height);
  body->addChild(label);
  return body;
}
