// The table layer's social side: the speech bubbles at the seats (5 s each,
// a tap opens the table chat), the quick messages, queued and sent one a
// second, each shown at once as the player's own bubble, kept in the
// table's chat history and sent to the table through the hub; a seat's
// player profile and the leaderboard panel.
//
// Chat texts and addresses stay out of the log.
#include "Classes/game/Game.h"
#include "Classes/game/GameMsgStruct.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GamePlayerInfoLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SlideLeaderBoardLayer.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace {

// Carries a quick message from its button to the table and shows bubbles at the seats. A finished
// touch passes the label's text to sendNextMessage, which queues it; a timer on this layer then
// takes one text per tick to processMessage, which shows the bubble, records the message and sends
// it. A bubble is a menu hung under its seat with a fixed tag, and it goes when its time runs out
// or a newer one takes its place. The profile and the leaderboard panel are likewise found and
// replaced by tag.
constexpr const char* kBubblePicture = "tvka_chat_bg.png";
constexpr const char* kArrowPicture = "tvka_chat_arrow.png";
constexpr const char* kQuickMessagePicture = "tvka_pdmbg.png";
constexpr const char* kPlainFont = "helvetica.ttf";
// Names the queue's timer. Scheduling, the check for a running timer and unscheduling must all use
// this same key.
constexpr const char* kSenderKey = "processMessageVector";
constexpr float kBubbleWidth = 200.0f;
constexpr float kBubbleHeight = 50.0f;
constexpr float kBubbleSec = 5.0f;
constexpr float kSendIntervalSec = 1.0f;
constexpr float kBubbleCharacters = 80.0f;

}  // namespace

// Returns true only once a bubble hangs on a seat. It returns false without a view, without a
// sender or own player to stand in, without a seat for that player, or when the bubble picture
// does not load.
bool GamePlayLayer::showChatBubble(const GameMsgStruct& message) {
  const GameMsgStruct* msg = &message;
  if (!view_) return false;
  std::shared_ptr<TableLooks> looks = port_.looks();
  const std::string text =
      looks ? looks->getTrimmedStringWithRange(msg->content, kBubbleCharacters) : msg->content;
  // A message from someone not seated here shows at my own seat.
  const Player* sender = getPlayerInfo(msg->sender);
  if (!sender) sender = view_->getMyPlayer();
  if (!sender) return false;
  auto seat = seats_.find(view_->getPlayerIndexById(sender->getPlayerId()));
  if (seat == seats_.end() || !seat->second) return false;
  SpriteProperty* sprite = seat->second;
  // Removing the old bubble with cleanup also ends its countdown, so each new bubble gets its full
  // 5 s.
  sprite->removeChildByTag(kChatBubbleTag, true);

  plat::Scale9Sprite* box = plat::Scale9Sprite::create(kBubblePicture);
  if (!box) return false;
  box->setContentSize(plat::Size(kBubbleWidth, kBubbleHeight));
  // The text wraps at 190, which is 95 percent of the bubble's width. Height 0 lets the label grow
  // with its lines, and the next steps measure the result.
  plat::Label* label = plat::Label::createWithSystemFont(text, kPlainFont, ScreenHelpers::GET_FONT_SIZE_SMALLEST(),
                                                         plat::Size(0.95f * kBubbleWidth, 0),
                                                         plat::TextHAlignment::CENTER);
  label->setTextColor(plat::Color4B(0, 0, 0, 255));
  const float labelHeight = label->getContentSize().height;
  // A label 40 high keeps the box at 50, while one 80 high makes it 96, leaving room above and
  // below the text. The size is read again afterwards, because label, arrow and menu are all
  // placed by the final box.
  if (labelHeight >= kBubbleHeight) box->setContentSize(plat::Size(kBubbleWidth, 1.2f * labelHeight));
  const plat::Size size = box->getContentSize();
  label->setPosition(size.width / 2, size.height / 2);
  box->addChild(label);
  if (plat::Sprite* arrow = plat::Sprite::create(kArrowPicture)) {
    arrow->setRotation(90);
    // Starting at 90 degrees and turning by -90, the arrow ends upright at 0 almost at once.
    arrow->runAction(plat::RotateBy::create(0.01f, -90));
    // Puts the arrow's top edge 5 units inside the box, so no gap shows between them: an arrow 20
    // high is centred at -5 and reaches from -15 to 5.
    arrow->setPosition(0.5f * size.width, 5 - 0.5f * arrow->getContentSize().height);
    box->addChild(arrow);
  }
  auto* item = plat::MenuItemSprite::create(box, nullptr, [this](plat::Ref* sender) { chatButtonPressed(sender); });
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(size);
  item->setPosition(0, 0);
  const plat::Size seatSize = sprite->getContentSize();
  menu->setPosition(seatSize.width / 2, seatSize.height / 2);
  // The countdown runs on the menu itself and hands that same menu to removeChatBubble, so it can
  // only take away its own bubble.
  menu->runAction(plat::Sequence::create(plat::DelayTime::create(kBubbleSec), plat::CallFuncN::create([this](plat::Node* node) {
    removeChatBubble(node);
  })));
  sprite->addChild(menu, kChatBubbleTag, kChatBubbleTag);
  return true;
}

void GamePlayLayer::removeChatBubble(plat::Node* bubble) {
  if (bubble) bubble->removeFromParentAndCleanup(true);
}

// Does more than build a button: if the card holder panel exists, the button is added to it and
// the hand cards are cleared away. Without the panel the button is returned with no parent, and
// the caller has to place it.
plat::Node* GamePlayLayer::createButtonWithMsg(const std::string& text) {
  plat::Button* button = plat::Button::create(kQuickMessagePicture);
  if (!button) return nullptr;
  button->setScale9Enabled(true);
  // Needed for the size set below to count; otherwise the button would keep to the size of its
  // picture.
  button->ignoreContentAdaptWithSize(false);
  plat::Label* label = plat::Label::createWithSystemFont(text, kPlainFont, ScreenHelpers::GET_FONT_SIZE_REGULAR());
  label->setTextColor(plat::Color4B(0, 0, 0, 255));
  const plat::Size box = label->getBoundingBox().size;
  const float pad = 0.03f * visibleSize_.width;
  // On a screen 1000 wide the pad is 30, so a label of 120 by 24 gives a button of 150 by 54, with
  // 15 free on every side.
  button->setContentSize(plat::Size(box.width + pad, box.height + pad));
  label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  // The label goes first: the touch handler reads the button's first child.
  button->addChild(label, 1);
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { onMessageButtonTouch(sender, type); });
  if (plat::Node* panel = getChildByTag(kCardHolderTag)) {
    panel->addChild(button);
    // The cards are taken off their parent before the list is cleared, since clearing the list
    // drops only the pointers and would leave the cards on screen.
    for (CardSprite* card : handCards_)
      if (card) card->removeFromParentAndCleanup(true);
    handCards_.clear();
  }
  return button;
}

void GamePlayLayer::onMessageButtonTouch(plat::Ref* sender, plat::Widget::TouchEventType type) {
  // Acts only on a completed touch, so pressing, moving or cancelling sends nothing.
  if (type != plat::Widget::TouchEventType::ENDED) return;
  auto* button = dynamic_cast<plat::Node*>(sender);
  if (!button) return;
  for (plat::Node* child : button->getChildren()) {
    if (auto* label = dynamic_cast<plat::Label*>(child)) {
      sendNextMessage(label->getString());
      return;
    }
  }
}

void GamePlayLayer::sendNextMessage(const std::string& text) {
  messageQueue_.push_back(text);
  // A running timer is left alone, so quick taps do not restart its interval. Three taps in a row
  // on an idle queue go out after about 1, 2 and 3 s, and the tick at 4 s finds the queue empty
  // and stops the timer.
  if (!isScheduled(kSenderKey))
    schedule([this](float dt) { processMessageVector(dt); }, kSendIntervalSec, kSenderKey);
}

void GamePlayLayer::processMessageVector(float) {
  if (messageQueue_.empty()) {
    unschedule(kSenderKey);
    return;
  }
  // Copied, not referenced, because the erase on the next line would invalidate a reference to the
  // front element.
  const std::string text = messageQueue_.front();
  messageQueue_.erase(messageQueue_.begin());
  processMessage(text);
}

void GamePlayLayer::processMessage(const std::string& text) {
  // The text has already left the queue, so without a hub it is dropped and not tried again.
  std::shared_ptr<TablePort> hub = port_.get();
  TIVOKA_CHECK_OR_RETURN(hub);
  const CFriend* mine = hub->getMineInfo();
  GameMsgStruct entry;
  entry.sender = mine ? mine->GetJid().Str() : std::string();
  entry.content = text;
  entry.msgReceivedType = GameMsgStruct::SENT;
  std::shared_ptr<TableLooks> looks = port_.looks();
  entry.time = looks ? looks->GetUTCTimeIntervalSince1970() : 0;
  entry.msgType = 2;
  // The bubble goes first because it needs the plain text and the player's own id; the same entry
  // is rewritten below for the history. It is shown on the running scene's table layer, which need
  // not be this object.
  if (GamePlayLayer* table = GameScene::runningTableLayer()) table->showChatBubble(entry);

  const std::string tableId = view_ ? view_->getTableId() : hub->getTableId();
  // In the history the table stands as sender and the name moves into the text, as in "Ann says:
  // hello". The hub still sends the plain "hello", without the prefix.
  entry.sender = tableId;
  entry.content = (mine ? mine->GetFriendName() : std::string()) + " says: " + text;
  // Without a table model the message is sent all the same, and not kept.
  hub->addMessageToTableChatVector(entry);
  hub->sendGameMessage(tableId, text, "");
}

// ---------------------------------------------------------------- profile and leaderboard

void GamePlayLayer::touchedOnSprite(Player* player) {
  // Profiles are an online table's.
  if (!player || !view_ || view_->isUserPlayingOffline()) return;
  // The old profile goes before the new one is made, so at most one is open, and none if the
  // creation fails.
  removeChildByTag(GamePlayerInfoLayer::kTag, true);
  if (GamePlayerInfoLayer* profile = GamePlayerInfoLayer::createPlayerInfoLayer(player, view_, port_))
    addChild(profile, GamePlayerInfoLayer::kTag, GamePlayerInfoLayer::kTag);
}

// A block or unblock answer, for the profile when one is open.
void GamePlayLayer::onGameChatSetAction(const GameChatActionStruct& action) {
  // The cast gives null when no profile is open, and the answer is then ignored. The profile
  // receives a pointer to the caller's struct, not a copy.
  if (auto* profile = dynamic_cast<GamePlayerInfoLayer*>(getChildByTag(GamePlayerInfoLayer::kTag)))
    profile->onGameChatSetAction(&action);
}

void GamePlayLayer::refreshLeaderboard() {
  if (auto* panel = dynamic_cast<SlideLeaderBoardLayer*>(getChildByTag(kLeaderboardTag))) panel->refreshLeaderboardList();
}

void GamePlayLayer::showSlidingLeaderBoard(bool) {
  if (!view_) return;
  // Entering the screen again builds the table afresh: one panel.
  removeChildByTag(kLeaderboardTag, true);
  SlideLeaderBoardLayer* panel = SlideLeaderBoardLayer::createLeaderBoard(view_, port_);
  if (!panel) return;
  panel->setAnchorPoint(plat::Vec2(0, 0));
  // With its anchor at the lower left, the panel starts just beyond the right edge of the visible
  // area; nothing in this method moves it into view.
  panel->setPosition(visibleSize_.width, 0);
  addChild(panel, kLeaderboardTag, kLeaderboardTag);
}
