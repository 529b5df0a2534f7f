/*
 * Shows the unread private messages in a bubble over the lobby, one table row per message, with
 * buttons to reply, to delete one and to clear all. onEnter takes the list from the port and
 * builds the bubble and its table, so the port must be handed over before the layer is added to a
 * parent. The table then asks back for the number, size and content of its rows, and sizes and
 * contents rest on the same measurements. The buttons act on the port's list; afterwards the popup
 * either fits itself to the rows that are left or closes.
 */
#include "Classes/lobby/MessagePopupLayer.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/Mask.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/web/ORequest.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TextureCache.h"
#include "platform/MainThread.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTag = "MessagePopupLayer";
constexpr const char* kBodyFont = "helvetica.ttf";
constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
constexpr const char* kBubblePicture = "tvka_friend_request_messagebg.png";
constexpr const char* kCellPicture = "tvka_friend_request_cell.png";
constexpr const char* kReplyPicture = "tvka_chat_reply.png";
constexpr const char* kCrossPicture = "tvka_chat_cross.png";
constexpr const char* kClearPicture = "newredbtnbg.png";
constexpr float kAvatarScale = 0.5f;
constexpr float kButtonScale = 0.7f;

// A width of 0 or less leaves the text unwrapped; otherwise it wraps at that width and the height
// follows from the lines. Measuring and drawing both go through here, so a row is as high as its
// text needs.
plat::Label* label(const std::string& text, float size, float wrapWidth = 0) {
  plat::Label* l = plat::Label::createWithSystemFont(text, kBodyFont, size);
  if (wrapWidth > 0) l->setDimensions(wrapWidth, 0);
  l->setTextColor(plat::Color4B::WHITE);
  return l;
}

// The bounding box includes the node's scale, which the content size does not, so the scale must
// be set before. A missing picture counts as zero and takes no room.
Size scaledSize(plat::Node* node) { return node ? node->getBoundingBox().size : Size::ZERO; }

}  // namespace

// The sizes one row is laid out with.
struct MessagePopupLayer::RowMetrics {
  float margin = 0;
  Size name, message, avatar, reply, cross;
  float wrapWidth = 0;  // 0: the message does not wrap
  float height = 0;
};

MessagePopupLayer* MessagePopupLayer::create() {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* popup = new (std::nothrow) MessagePopupLayer();
  if (!popup || !popup->init()) {
    // Also reached when the allocation failed; deleting a null pointer does nothing.
    delete popup;
    return nullptr;
  }
  // The caller does not own the popup: it has to add it to a parent or retain it, or it goes with
  // the next clearing of the pool.
  popup->autorelease();
  return popup;
}

bool MessagePopupLayer::init() {
  placedBelow_ = false;
  anchorPoint_ = Vec2::ZERO;
  arrowDirection_ = POPUP_ARROW_NONE;
  return plat::Layer::init();
}

std::string MessagePopupLayer::shownName(const std::string& name) {
  // Lengths are in bytes, so a name in a multi-byte script reaches the limit with fewer
  // characters. A name of exactly kNameCutBytes is already cut.
  if (name.size() < kNameCutBytes) return name;
  return utf8Head(name, kNameHeadBytes) + "...";
}

// Callers test for null and treat it as a row that is not there.
const GameMsgStruct* MessagePopupLayer::getMessageAtIndex(long index) const { return messageList_.at(index); }

void MessagePopupLayer::onEnter() {
  plat::Layer::onEnter();
  std::shared_ptr<InboxPort> hub = port();
  // A list that is not available yet does not replace the one the popup already has.
  if (hub && hub->incomingMessages().available()) messageList_ = hub->incomingMessages();
  // Must be known before the table loads, because the row margins are a share of the visible
  // width.
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  maximumHeight_ = 0.625f * visibleSize_.height;

  // Transparent: it only catches the touches outside the bubble.
  plat::LayerGradient* shade = plat::LayerGradient::create(plat::Color4B(0, 0, 0, 0), plat::Color4B(0, 0, 0, 0));
  shade->setOpacity(180);
  addChild(shade);

  bubble_ = Scale9SpriteBase::scale9SpriteWithKey(kBubblePicture);
  if (!bubble_) return;
  const Size size(0.5f * visibleSize_.width, 0.55f * visibleSize_.height);
  bubble_->setContentSize(size);
  // The bubble is placed by its top right corner. On 1000 by 600 it is 500 by 330 with that corner
  // at (500, 330), so its lower left corner is the layer's origin.
  bubble_->setAnchorPoint(Vec2(1, 1));
  bubble_->setPosition(Vec2(size.width, size.height));
  bubble_->setTag(kBubbleTag);
  addChild(bubble_);

  plat::Label* title = plat::Label::createWithSystemFont(kTitle, kTitleFont, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  title->setTextColor(plat::Color4B::WHITE);
  title->setTag(kTitleTag);
  const Size titleSize = title->getContentSize();
  title->setPosition(Vec2(10 + titleSize.width / 2, size.height - 10 - titleSize.height / 2));
  bubble_->addChild(title);

  float menuHeight = 0;
  // Without the button's picture there is no menu; menuHeight stays 0 and the table gets the room.
  if (plat::Node* face = getSpriteWithText("Clear All", kClearPicture)) {
    auto* item = plat::MenuItemSprite::create(face, nullptr, [this](plat::Ref* sender) { clearAllButtonPressed(sender); });
    plat::Menu* menu = plat::Menu::create(item);
    const Size menuSize = item->getContentSize();
    // refreshMessageLayer reads the button's height back from the menu, so the menu needs the
    // item's size.
    menu->setContentSize(menuSize);
    item->setPosition(Vec2(menuSize.width / 2, menuSize.height / 2));
    menu->setPosition(Vec2(size.width - 10 - menuSize.width, size.height - 10 - menuSize.height));
    menu->setTag(kClearAllTag);
    bubble_->addChild(menu);
    menuHeight = menuSize.height;
  }

  // Set before the table exists, since its callbacks measure and lay out the rows with it.
  cellWidth_ = size.width;
  // With a bubble 330 high and a button 40 high the table gets 330 - 20 - 40 - 10 = 260. It starts
  // at 10 and ends at 270, which leaves 60 for the button and a gap of 10 on either side.
  table_ = plat::TableView::create(this, Size(size.width, size.height - 20 - menuHeight - 10));
  table_->setDirection(plat::TableView::Direction::VERTICAL);
  table_->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  table_->setDelegate(this);
  table_->setPosition(Vec2(0, 10));
  bubble_->addChild(table_);
  table_->reloadData();

  uikit::acceptPopupInput(
      this,
      [this](plat::Touch* touch) {
        // The bubble's box is in the layer's coordinates, so the touch is converted to them first.
        // A touch outside the box closes the popup.
        if (bubble_ && !bubble_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) close();
      },
      [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void MessagePopupLayer::onExit() {
  unscheduleAllCallbacks();
  plat::Layer::onExit();
}

void MessagePopupLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Stopped for every key, not only Back, so that listeners further down do not act on the same
  // press while the popup is open.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close();
}

void MessagePopupLayer::removeSelf(float) { close(); }

void MessagePopupLayer::close() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Removal from the parent may drop the last reference. This one keeps the object alive until the
  // method returns.
  plat::RefPtr<MessagePopupLayer> keep(this);
  // A second call, after the layer has left its parent, does nothing, so the button handlers may
  // call close without knowing whether it has already gone.
  if (getParent()) removeFromParentAndCleanup(true);
}

plat::Node* MessagePopupLayer::getSpriteWithText(const std::string& text, const std::string& picture) {
  plat::Scale9Sprite* face = Scale9SpriteBase::scale9SpriteWithKey(picture);
  if (!face) return nullptr;
  plat::Label* l = label(text, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  const Size labelSize = l->getContentSize();
  // The default size holds while at least 20 units are left beside the text. Otherwise the button
  // follows the label: one of 100 by 15 gives 120 by 30.
  Size size(kButtonWidth, kButtonHeight);
  if (labelSize.width > kButtonWidth || kButtonWidth - labelSize.width < 20)
    size = Size(labelSize.width + 20, 2 * labelSize.height);
  face->setContentSize(size);
  l->setPosition(Vec2(size.width / 2, size.height / 2));
  face->addChild(l);
  return face;
}

// ---------------------------------------------------------------- rows

MessagePopupLayer::RowMetrics MessagePopupLayer::metricsFor(const GameMsgStruct& msg) {
  // The nodes made here are only measured and then dropped, none is added to a parent. This runs
  // for every height the table or a refresh asks for and again when a cell is built.
  RowMetrics r;
  r.margin = 0.01f * visibleSize_.width;
  r.name = label(msg.senderName, ScreenHelpers::GET_FONT_SIZE_SMALLER())->getContentSize();
  std::shared_ptr<InboxPort> hub = port();
  plat::Sprite* avatar = hub ? hub->getSpriteForId(msg.sender) : nullptr;
  if (avatar) avatar->setScale(kAvatarScale);
  plat::Node* reply = SpriteBase::spriteWithKey(kReplyPicture);
  plat::Node* cross = SpriteBase::spriteWithKey(kCrossPicture);
  if (reply) reply->setScale(kButtonScale);
  if (cross) cross->setScale(kButtonScale);
  r.avatar = scaledSize(avatar);
  r.reply = scaledSize(reply);
  r.cross = scaledSize(cross);
  // The message wraps in what the avatar, the two buttons and four margins leave. With a cell 500
  // wide, a margin of 10, an avatar of 50 and buttons of 30 each, that is 495 - (50 + 30 + 30 +
  // 40) = 345.
  if (avatar)
    r.wrapWidth = cellWidth_ * 0.99f - (r.avatar.width + r.cross.width + r.reply.width + 4 * r.margin);
  r.message = label(msg.content, ScreenHelpers::GET_FONT_SIZE_SMALLEST(), r.wrapWidth)->getContentSize();
  r.height = r.name.height + r.message.height + 3 * r.margin;
  // A short message must not cut off the avatar. With a margin of 10, a name 20 high and a message
  // 15 high the text needs 65, but an avatar of 50 needs 70, so the row is 70 high. A message 60
  // high needs 110 and decides itself.
  if (avatar) r.height = std::max(r.height, r.avatar.height + 2 * r.margin);
  return r;
}

float MessagePopupLayer::getRowHeightForMessageAtIndex(int index) {
  const GameMsgStruct* msg = getMessageAtIndex(index);
  // An index outside the list takes no room.
  return msg ? metricsFor(*msg).height : 0;
}

ssize_t MessagePopupLayer::numberOfCellsInTableView(plat::TableView*) {
  return static_cast<ssize_t>(messageList_.size());
}

Size MessagePopupLayer::tableCellSizeForIndex(plat::TableView*, ssize_t idx) {
  return Size(cellWidth_, getRowHeightForMessageAtIndex(static_cast<int>(idx)));
}

void MessagePopupLayer::tableCellTouched(plat::TableView*, plat::TableViewCell* cell) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A tap on the row itself is only logged, with -1 for no cell; the work is done by the buttons
  // inside it.
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "cell touched at index: %ld",
                                      cell ? static_cast<long>(cell->getIdx()) : -1L);
}

plat::TableViewCell* MessagePopupLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  // Cells are used again for other rows, so whatever the last row put in must be out before this
  // one is built.
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  cell->setTag(static_cast<int>(idx));
  const GameMsgStruct* msg = getMessageAtIndex(static_cast<long>(idx));
  // The table still gets a cell, only an empty one.
  if (!msg) return cell;
  const RowMetrics r = metricsFor(*msg);
  const float m = r.margin, h = r.height;

  plat::Scale9Sprite* background = Scale9SpriteBase::scale9SpriteWithKey(kCellPicture);
  if (!background) return cell;
  // Slightly smaller than the cell, which leaves a thin gap between rows: a cell of 500 by 100
  // gets a background of 495 by 97.
  background->setContentSize(Size(cellWidth_ * 0.99f, h * 0.97f));
  background->setAnchorPoint(Vec2(0, 0));
  background->setPosition(Vec2((cellWidth_ - background->getContentSize().width) / 2, 0));
  const float top = background->getContentSize().height;

  std::shared_ptr<InboxPort> hub = port();
  plat::Sprite* avatar = hub ? hub->getSpriteForId(msg->sender) : nullptr;
  const Vec2 maskAt(4 * m, top - 4 * m);
  if (avatar) {
    avatar->setScale(kAvatarScale);
    const Size shown = scaledSize(avatar);
    // The circle is 90 percent of the shorter side across, with the radius cut to a whole number:
    // an avatar shown at 50 by 50 gives 22.5 and so 22.
    const int radius = static_cast<int>(0.5f * 0.9f * std::min(shown.width, shown.height));
    plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(static_cast<float>(radius));
    avatar->setPosition(Vec2::ZERO);
    mask->addChild(avatar);
    mask->setPosition(maskAt);
    background->addChild(mask);

    // A better picture for a sender the leaderboard knows.
    for (const LeaderInfoStruct* leader : hub->leaderboard()) {
      if (!leader || leader->user != msg->sender) continue;
      // The answer may come when the cell has been emptied or the popup closed. The callback holds
      // the sprite itself and uses nothing of the popup, so it always has a live target.
      plat::RefPtr<plat::Sprite> held(avatar);
      hub->downloadImage(
          leader->image,
          [held](const zorva::OResponse* response) {
            // Anything but a 200 answer with content leaves the first picture in place.
            if (!response || response->statusCode != 200 || !response->data || response->data->empty()) return;
            auto* image = new plat::Image();
            plat::Texture2D* texture = nullptr;
            if (image->initWithImageData(reinterpret_cast<const unsigned char*>(response->data->data()),
                                         response->data->size()))
              texture = plat::Texture2D::createWithImage(image);
            // The texture, if there is one, is already made, so the image is given up on both
            // paths before the failed case returns.
            image->release();
            if (!texture) return;
            plat::TextureCache::getInstance()->removeUnusedTextures();
            held->setTexture(texture);
          },
          leader->user, 0);
    }
  }

  // The mask is placed by its middle, so half the avatar's width leads to its right edge: with a
  // margin of 10 and an avatar of 50 the text starts at 40 + 25 + 10 = 75.
  const float textX = maskAt.x + r.avatar.width / 2 + m;
  plat::Label* name = label(shownName(msg->senderName), ScreenHelpers::GET_FONT_SIZE_SMALLER());
  name->setAnchorPoint(Vec2(0, 1));
  name->setPosition(Vec2(textX, top - m));
  background->addChild(name);
  plat::Label* message = label(msg->content, ScreenHelpers::GET_FONT_SIZE_SMALLEST(), r.wrapWidth);
  // Anchored at the top left, so a longer message grows downwards from under the name.
  message->setAnchorPoint(Vec2(0, 1));
  message->setPosition(Vec2(textX, top - m - name->getContentSize().height - m));
  background->addChild(message);

  plat::Menu* buttons = plat::Menu::create();
  // With the menu at the origin the buttons' positions are those of the background.
  buttons->setPosition(Vec2::ZERO);
  const float buttonY = top - m - r.cross.height / 2;
  const float replyX = textX + r.wrapWidth + m + r.reply.width / 2;
  // The row number travels in the button's tag and is all the handlers know of the message. After
  // a deletion the numbers shift, so the table has to be loaded again.
  const int tag = static_cast<int>(idx);
  if (SpriteBase* picture = SpriteBase::spriteWithKey(kReplyPicture)) {
    auto* item = plat::MenuItemSprite::create(picture, nullptr, [this](plat::Ref* s) { replyButtonPressed(s); });
    item->setScale(kButtonScale);
    item->setPosition(Vec2(replyX, buttonY));
    item->setTag(tag);
    buttons->addChild(item);
  }
  if (SpriteBase* picture = SpriteBase::spriteWithKey(kCrossPicture)) {
    auto* item = plat::MenuItemSprite::create(picture, nullptr, [this](plat::Ref* s) { deleteChatButtonPressed(s); });
    item->setScale(kButtonScale);
    item->setPosition(Vec2(replyX + r.reply.width / 2 + m + r.cross.width / 2, buttonY));
    item->setTag(tag);
    buttons->addChild(item);
  }
  background->addChild(buttons);
  cell->addChild(background);
  return cell;
}

// ---------------------------------------------------------------- refreshing and placing

void MessagePopupLayer::refreshMessageLayer() {
  TIVOKA_MAIN_THREAD_ONLY();
  // An empty list is not laid out, and the bubble keeps its last size; deleteChatButtonPressed
  // closes the popup in that case.
  if (messageList_.empty() || !bubble_ || !table_) return;
  // An arrow at the side lowers the limit from 0.625 to 0.55 of the visible height.
  if (arrowDirection_ == POPUP_ARROW_LEFT || arrowDirection_ == POPUP_ARROW_RIGHT)
    maximumHeight_ = 0.55f * visibleSize_.height;
  plat::Node* menu = bubble_->getChildByTag(kClearAllTag);
  plat::Node* title = bubble_->getChildByTag(kTitleTag);
  const float header = (menu ? menu->getContentSize().height : 0) + 20;
  float rows = 0;
  // Every row is measured, not only those in view, because the bubble's height depends on their
  // sum.
  for (size_t i = 0; i < messageList_.size(); ++i) rows += getRowHeightForMessageAtIndex(static_cast<int>(i));
  const float wanted = header + rows + 10;
  const float width = bubble_->getContentSize().width;
  // On a screen 600 high the limit is 375, and a button of 40 makes the header 60. Three rows of
  // 80 want 60 + 240 + 10 = 310 and fit, with a table of 240. Six rows want 550, so the bubble
  // stays at 375 and the table scrolls in 375 - 60 - 10 = 305.
  const float height = std::min(wanted, maximumHeight_);
  bubble_->setContentSize(Size(width, height));
  // Title and button keep their distance to the top edge, which has just moved with the height.
  if (title) title->setPositionY(height - 10 - title->getContentSize().height / 2);
  if (menu) menu->setPositionY(height - 10 - menu->getContentSize().height);

  table_->setViewSize(Size(width, wanted > maximumHeight_ ? maximumHeight_ - header - 10 : rows));
  table_->setPosition(Vec2((width - cellWidth_) / 2, 10));
  // Loaded again after the new view size is set; this also gives the buttons tags that match the
  // current list.
  table_->reloadData();

  // Applied on the next frame, after the placing below.
  bubble_->runAction(plat::MoveTo::create(0, Vec2(width, maximumHeight_ - 35)));
  if (!placedBelow_) placeAboveLocation(anchorPoint_);
  // Comes after the placing, since the arrow is put on the edge of the bubble's current box.
  repositionPointingArrow();
}

void MessagePopupLayer::placeBelowLocation(const Vec2& point) {
  anchorPoint_ = point;
  // Moves nothing by itself; the flag keeps refreshMessageLayer from placing the bubble above the
  // point.
  placedBelow_ = true;
}

void MessagePopupLayer::placeAboveLocation(const Vec2& point) {
  placedBelow_ = false;
  anchorPoint_ = point;
  if (!bubble_) return;
  // The bubble hangs from its top right corner: its middle on the point's x.
  bubble_->setPosition(Vec2(point.x + bubble_->getContentSize().width / 2, point.y));
  if (plat::Node* pointer = getChildByTag(kPointerTag)) pointer->setPosition(Vec2(point.x, point.y));
}

void MessagePopupLayer::setArrowDirection(POPUP_ARROW_DIRECTION direction) {
  arrowDirection_ = direction;
  // The direction affects both the height limit and the place of the arrow, so the layout is done
  // again.
  refreshMessageLayer();
}

void MessagePopupLayer::repositionPointingArrow() {
  plat::Node* pointer = getChildByTag(kPointerTag);
  // Without a child under the pointer tag there is nothing to move. A direction that has no case
  // below leaves the arrow where it is.
  if (!pointer || !bubble_) return;
  const plat::Rect box = bubble_->getBoundingBox();
  switch (arrowDirection_) {
    case POPUP_ARROW_UP: pointer->setPosition(Vec2(box.getMidX(), box.getMaxY())); break;
    case POPUP_ARROW_LEFT: pointer->setPosition(Vec2(box.getMinX(), box.getMidY())); break;
    case POPUP_ARROW_RIGHT: pointer->setPosition(Vec2(box.getMaxX(), box.getMidY())); break;
    default: break;
  }
}

// ---------------------------------------------------------------- actions

void MessagePopupLayer::replyButtonPressed(plat::Ref* item) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* node = dynamic_cast<plat::Node*>(item);
  std::shared_ptr<InboxPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  // The tag is looked up in the port's current list, not in the popup's own, as the deletion below
  // works on the port's.
  const ReadOnlyList<GameMsgStruct> unread = hub->incomingMessages();
  if (!node || !unread.available()) return;
  // The calls to the hub may take the popup off the scene, and close still needs it afterwards.
  plat::RefPtr<MessagePopupLayer> keep(this);
  const GameMsgStruct* msg = unread.at(node->getTag());
  // A row no longer in the list does nothing.
  if (!msg) return;
  const std::string sender = msg->sender;  // the entry goes below
  // Removes all messages of this sender, not just the one tapped. A chat opens only if the sender
  // is a friend; otherwise the messages are gone and only the popup closes.
  hub->deleteIncomingMessagesForSender(sender);
  if (hub->friendByJid(sender)) hub->showChatLayerFor(sender, false);
  hub->updateIncomingMessageButton();
  close();
}

void MessagePopupLayer::deleteChatButtonPressed(plat::Ref* item) {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* node = dynamic_cast<plat::Node*>(item);
  std::shared_ptr<InboxPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub);
  // Tested against the port's list before deleting, so a button whose row is no longer there does
  // nothing.
  if (!node || !hub->incomingMessages().at(node->getTag())) return;
  plat::RefPtr<MessagePopupLayer> keep(this);
  hub->deleteIncomingMessageAtIndex(node->getTag());
  hub->updateIncomingMessageButton();
  // No new list is fetched here: messageList_ has to show the hub's deletion by now for this test
  // and the new layout to be right.
  if (messageList_.empty())
    close();
  else
    refreshMessageLayer();
}

void MessagePopupLayer::clearAllButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  std::shared_ptr<InboxPort> hub = port();
  plat::RefPtr<MessagePopupLayer> keep(this);
  // Without an available list nothing is deleted, but the popup closes all the same.
  if (hub && hub->incomingMessages().available()) {
    hub->deleteAllIncomingMessages(true);
    hub->updateIncomingMessageButton();
  }
  close();
}
