/*
 * Shows the hub's game invitations as a table inside a speech bubble and sends the player's
 * answers back to the hub. onEnter builds the bubble, arrow and table, then refresh() fits the
 * bubble to the list and reloads the rows. The row number ties the parts together: it is the list
 * index and the tag of both buttons, and the press handlers read it back to name the invitation.
 * Rows therefore have to be rebuilt after an answer changes the list.
 */
#include "Classes/lobby/GameRequestLayer.h"


#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/PopupKit.h"
#include "Classes/lobby/PopupParts.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/SystemLog.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteFrameCache.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kRemoveKey = "GameRequestLayer.removeSelf";

// A hub that is gone counts as an empty list, so the callers need no null test: counts come out as
// 0 and lookups as null.
ReadOnlyList<CPPInviteReceived> hubInvitations(const InvitationsPort* hub) {
  return hub ? hub->invitations() : ReadOnlyList<CPPInviteReceived>();
}

}  // namespace

GameRequestLayer* GameRequestLayer::createGameRequest() { return create(); }

GameRequestLayer* GameRequestLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::createNode<GameRequestLayer>();
}

bool GameRequestLayer::init() {
  if (!plat::Layer::init()) return false;
  visible_ = plat::Director::getInstance()->getVisibleSize();
  cellWidth_ = static_cast<int>(visible_.width);
  cellHeight_ = kCellHeight;
  maxListHeight_ = 2 * cellHeight_;
  margin_ = static_cast<int>(0.015f * visible_.width);
  inset_ = kInitialInset;
  rowGap_ = kRowGap;
  return true;
}

const CPPInviteReceived* GameRequestLayer::getRequestInfoForIndex(long index) const {
  return hubInvitations(port().get()).at(index);
}

void GameRequestLayer::onEnter() {
  plat::Layer::onEnter();
  const float W = visible_.width;
  const float H = visible_.height;
  auto* dim = plat::LayerColor::create(plat::Color4B(0, 0, 0, 0), W, H);
  dim->setOpacity(180);
  addChild(dim);

  const Size bubbleSize(0.6f * W, 1.5f * cellHeight_ - 4);
  const ReadOnlyList<CPPInviteReceived> list = hubInvitations(port().get());
  // The popup takes itself off before the bubble is built. The removal may drop the last other
  // reference while onEnter is still running, hence `keep`.
  if (list.empty()) {
    plat::RefPtr<GameRequestLayer> keep(this);
    removeFromParentAndCleanup(true);
    return;
  }

  bubble_ = popupkit::scale9("tvka_friend_request_messagebg.png");
  bubble_->setContentSize(bubbleSize);
  bubble_->setAnchorPoint(Vec2(0, 0));
  addChild(bubble_);
  arrow_ = popupkit::sprite("tvka_friend_request_message_arrow.png");
  arrow_->setAnchorPoint(Vec2(0, 0));
  bubble_->addChild(arrow_);

  // The row builder reads these, so they are set before the table exists and can ask for cells. On
  // a 960 wide screen the bubble, and with it a row, is 576 wide and margin_ is 14.
  inset_ = kEnteredInset;
  rowGap_ = kRowGap;
  margin_ = static_cast<int>(0.015f * W);
  cellWidth_ = static_cast<int>(bubbleSize.width);

  tableView_ = plat::TableView::create(this, Size(static_cast<float>(cellWidth_), static_cast<float>(maxListHeight_)));
  tableView_->setDirection(plat::TableView::Direction::VERTICAL);
  tableView_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::BOTTOM_UP);
  tableView_->setPosition((bubbleSize.width - cellWidth_) / 2, 2);
  tableView_->setDelegate(this);
  bubble_->addChild(tableView_);

  placeBelowLocation(Vec2(0.11f * W, 0.8f * H));
  uikit::swallowPopupTouches(this, [this](plat::Touch* touch) {
    if (popupkit::endsOutside(bubble_, touch)) removeSelf(0);
  });
  refresh();
  lobbyui::listenForKeys(this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void GameRequestLayer::onExit() {
  plat::Layer::onExit();
  ScreenHelpers::removePopUpDialogifAny();
}

// `point` is where the bubble's top left corner goes. The bubble is anchored at its bottom left,
// so the height is taken off: a 200 high bubble placed at y 512 starts at 312. The arrow is a
// child, so its position is in the bubble's own coordinates.
void GameRequestLayer::placeBelowLocation(const Vec2& point) {
  if (!bubble_) return;
  const Size size = bubble_->getContentSize();
  bubble_->setPosition(point.x, point.y - size.height);
  if (arrow_) arrow_->setPosition(0.1f * size.width, size.height);
}

// Fits the bubble to the current list and redraws it. One invitation gives a height of 100; two
// give 2 * 100 + 2 = 202, cut to maxListHeight_ 200, and longer lists scroll within that. It does
// nothing before onEnter has built the bubble and the table.
void GameRequestLayer::refresh() {
  TIVOKA_MAIN_THREAD_ONLY();
  const ReadOnlyList<CPPInviteReceived> list = hubInvitations(port().get());
  if (list.empty() || !bubble_ || !tableView_) return;
  const int n = static_cast<int>(list.size());
  int listHeight = n * cellHeight_ + (n - 1) * rowGap_;
  if (listHeight > maxListHeight_) listHeight = maxListHeight_;
  bubble_->setContentSize(Size(bubble_->getContentSize().width, static_cast<float>(listHeight)));
  // A new height moves the top edge, since the bubble is anchored at its bottom; placing it again
  // keeps the top at the same spot.
  placeBelowLocation(Vec2(0.1f * visible_.width, 0.8f * visible_.height));
  tableView_->setViewSize(bubble_->getContentSize());
  tableView_->setPosition((bubble_->getContentSize().width - cellWidth_) / 2, 2);
  tableView_->reloadData();
}

ssize_t GameRequestLayer::numberOfCellsInTableView(plat::TableView*) {
  const ReadOnlyList<CPPInviteReceived> list = hubInvitations(port().get());
  return static_cast<ssize_t>(list.size());
}

Size GameRequestLayer::tableCellSizeForIndex(plat::TableView*, ssize_t) {
  return Size(static_cast<float>(cellWidth_), static_cast<float>(cellHeight_));
}

// Touching the row itself does no more than log; answers come from the two buttons inside it.
void GameRequestLayer::tableCellTouched(plat::TableView*, plat::TableViewCell* cell) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "cell touched at index: %ld",
                         static_cast<long>(cell ? cell->getIdx() : -1));
}

plat::TableViewCell* GameRequestLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  const int row = static_cast<int>(idx);
  cell->setTag(row);
  std::shared_ptr<InvitationsPort> hub = port();
  const CPPInviteReceived* invitation = getRequestInfoForIndex(row);
  // The list may have become shorter since the table counted it, and a missing hub also gives null
  // here; such a row stays blank. Past this point `hub` is set.
  if (!invitation) return cell;
  const float cw = static_cast<float>(cellWidth_);
  const float ch = static_cast<float>(cellHeight_);

  plat::Scale9Sprite* background = popupkit::scale9("tvka_friend_request_cell.png");
  background->setContentSize(Size(0.97f * cw, 0.93f * ch));
  background->setAnchorPoint(Vec2(0, 0));
  background->setPosition((cw - background->getContentSize().width) / 2, 0);
  cell->addChild(background, 0, kRowBackgroundTag);
  const float bw = background->getContentSize().width;
  const float bh = background->getContentSize().height;

  plat::Sprite* avatar = hub->getSpriteForId(invitation->sender);
  if (!avatar) avatar = popupkit::sprite(LobbyHub::kDefaultAvatar);
  const float avatarHeight = avatar->getContentSize().height;
  // Scaled by height to leave 10 units: a 180 high picture in a 100 high cell gets 90 / 180 = 0.5.
  // A picture without height keeps scale 1 instead of dividing by zero. If it is square, the mask
  // radius is 0.47 * 90, cut to 42.
  const float scale = avatarHeight > 0 ? (ch - 10) / avatarHeight : 1.0f;
  avatar->setScale(scale);
  const float avatarWidth = scale * avatar->getContentSize().width;
  const int radius = static_cast<int>(0.47f * avatarWidth);
  plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(radius));
  avatar->setPosition(0, 0);
  mask->addChild(avatar);
  mask->setPosition(0.5f * avatarWidth + inset_, 0.5f * bh);
  cell->addChild(mask, 0, kAvatarMaskTag);
  const float maskWidth = 2.0f * radius;

  // The sprite above is what the row starts with; a leaderboard picture of the sender is loaded
  // into that same sprite.
  for (const LeaderInfoStruct* entry : hub->leaderboard())
    if (entry && entry->user == invitation->sender && !entry->image.empty())
      popupkit::loadPictureInto(hub, avatar, entry->image, entry->user, 0);

  plat::Label* time = popupkit::label(hub->getTimeElapsedWithTimeStamp(invitation->time),
                                      kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST());
  time->setAnchorPoint(Vec2(0.5f, 0.5f));
  const Size timeSize = time->getContentSize();
  time->setPosition(bw - (margin_ + timeSize.width / 2), bh / 2 - timeSize.height);
  cell->addChild(time, 0, kTimeTag);

  const float regular = ScreenHelpers::GET_FONT_SIZE_REGULAR();
  // The name gets what the time and the avatar leave over, which is why both are built first. With
  // a 558 wide background, a time 80 wide, a mask of 84 and margin_ 14, that is 558 - 80 - 84 -
  // 140 = 254 units.
  const std::string fitted = ScreenHelpers::getTrimmedStringToFitIn(
      invitation->senderName, bw - timeSize.width - maskWidth - 10 * margin_, kBodyFont, regular);
  plat::Label* name = popupkit::label(fitted, kBodyFont, regular);
  name->setAnchorPoint(Vec2(0.5f, 0.5f));
  const Size nameSize = name->getContentSize();
  name->setPosition(mask->getPositionX() + maskWidth / 2 + nameSize.width / 2 + 3.6f * margin_,
                    bh - 0.6f * nameSize.height);
  cell->addChild(name, 0, kNameTag);

  auto* ignore = plat::MenuItemSprite::create(getSpriteWithText("Ignore", "newredbtnbg.png"), nullptr,
                                              [this](plat::Ref* item) { declineButtonPressed(item); });
  auto* accept = plat::MenuItemSprite::create(getSpriteWithText("Accept", "newbluebtnbg.png"), nullptr,
                                              [this](plat::Ref* item) { acceptButtonPressed(item); });
  for (plat::MenuItem* item : {static_cast<plat::MenuItem*>(ignore), static_cast<plat::MenuItem*>(accept)}) {
    item->setAnchorPoint(Vec2(0, 0));
    item->setTag(row);
  }
  const float y = 4.0f * rowGap_;
  ignore->setPosition(avatarWidth + 2.5f * inset_, y);
  // With an avatar 90 wide, inset_ 5 and two faces 120 wide, "Ignore" runs from 102.5 to 222.5 and
  // "Accept" starts at 90 + 25 + 120 + 10 = 245.
  accept->setPosition(avatarWidth + 5.0f * inset_ + accept->getContentSize().width + 10, y);
  ignore->setName("Ignore");
  accept->setName("Accept");
  plat::Menu* menu = plat::Menu::create(ignore, accept);
  menu->setPosition(0, 0);
  cell->addChild(menu, 1, kButtonMenuTag);
  return cell;
}

plat::Scale9Sprite* GameRequestLayer::getSpriteWithText(const std::string& text, const std::string& image) {
  plat::Label* label = popupkit::label(text, kBodyFont, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  plat::Scale9Sprite* face = nullptr;
  // The picture is looked for as a loaded sprite frame first, then as a file; a plain nine-slice
  // stands in when neither exists, so the button still works without its art.
  if (plat::SpriteFrameCache::getInstance()->getSpriteFrameByName(image))
    face = plat::Scale9Sprite::createWithSpriteFrameName(image);
  if (!face) face = plat::Scale9Sprite::create(image);
  if (!face) face = plat::Scale9Sprite::create();
  const float lw = label->getContentSize().width;
  const float lh = label->getContentSize().height;
  Size size(120, lh + 10);
  // Captions up to 100 wide share the 120 wide face. At 101 the remainder is 19, under 20, so the
  // face grows to 121 and also gets taller.
  if (lw > 120 || 120 - lw < 20) size = Size(lw + 20, lh + 25);
  face->setContentSize(size);
  label->setPosition(size.width / 2, size.height / 2);
  face->addChild(label);
  return face;
}

void GameRequestLayer::declineButtonPressed(plat::Ref* item) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* node = dynamic_cast<plat::Node*>(item);
  std::shared_ptr<InvitationsPort> hub = port();
  if (!node) return;
  TIVOKA_CHECK_OR_RETURN(hub);
  // The reply runs hub code that may take the popup down, and refresh() still needs it afterwards.
  plat::RefPtr<GameRequestLayer> keep(this);
  hub->replyInvitation(static_cast<size_t>(node->getTag()), false);
  refresh();
}

void GameRequestLayer::acceptButtonPressed(plat::Ref* item) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* node = dynamic_cast<plat::Node*>(item);
  std::shared_ptr<InvitationsPort> hub = port();
  if (!node) return;
  TIVOKA_CHECK_OR_RETURN(hub);
  const int index = node->getTag();
  plat::RefPtr<GameRequestLayer> keep(this);
  // Directly under MainScene there is no table to leave, so the answer goes out at once, by index.
  if (dynamic_cast<MainScene*>(getParent())) {
    hub->replyInvitation(static_cast<size_t>(index), true);
    return;
  }
  const CPPInviteReceived* invitation = getRequestInfoForIndex(index);
  if (!invitation) return;
  // A copy of the string instead of the pointer, because the invitation belongs to the hub's list,
  // which can change while the question is open.
  const std::string tableId = invitation->tableId;
  plat::RefPtr<plat::Node> heldItem(node);
  PopUpDialog::createAndShowPopUpDialog(
      LobbyHub::kProductTitle, kLeaveQuestion, "Yes", "No",
      [keep, heldItem, tableId](POPUP_CALLBACK_TYPE answer) {
        // The hub is fetched again when the answer comes, as it may be gone by then. `keep` and
        // `heldItem` hold the popup and the tapped button for as long as the dialog holds this
        // callback.
        std::shared_ptr<InvitationsPort> hub = keep->port();
        if (answer == POPUP_CALLBACK_POSITIVE && hub) hub->replyInvitation(tableId, true);
        keep->refresh();
      },
      PopUpDialog::kNoticeTag);
}

void GameRequestLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stops other keys as well as Back, so the screens below do not act on them while the popup is
  // open.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeSelf(0);
}

void GameRequestLayer::backButton(plat::Ref*) { removeSelf(0); }

void GameRequestLayer::removeSelf(float) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (isScheduled(kRemoveKey)) unschedule(kRemoveKey);
  // The parent may own the last reference; this one holds the popup until the method returns.
  plat::RefPtr<GameRequestLayer> keep(this);
  removeFromParentAndCleanup(true);
}
