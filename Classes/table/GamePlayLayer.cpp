// The table layer's frame: entering the screen, the pacing step, the table
// picture with its background, the private table's start/leave button, the
// dealer, the seats and empty seats, the piles grid, the pop-in and the hand
// order.
#include "Classes/table/GamePlayLayer.h"

#include "Classes/table/CardSprite.h"
#include "Classes/table/MainView.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Check.h"
#include "platform/engine/Action.h"
#include "platform/engine/Button.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr const char* kButtonFont = "fonts/Gudea-Bold.ttf";
// Share of the screen's width kept beside the label on the start/leave button.
// makeStartOrLeaveButton uses the same length once for both vertical margins together.
constexpr float kButtonMarginOfWidth = 0.02f;
constexpr float kPopInRate = 2.0f;

void logDebug(const char* text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, GamePlayLayer::kTag, text);
}

double now() { return ScreenHelpers::GetUTCTimeIntervalSince1970(); }

// Gives -1 both for no player and for a position text that does not parse, so callers can pass the
// result on as "no seat" without a separate check.
int seatNumberOf(const Player* player) {
  if (!player) return -1;
  return tablegeometry::seatIndexFromText(player->getCurrentPosition()).value_or(-1);
}

}  // namespace

// Without a view the layer is still made, with an empty port.
GamePlayLayer* GamePlayLayer::createLayer(MainView* view) {
  return createLayer(view, view ? view->port() : TablePortRef());
}

GamePlayLayer* GamePlayLayer::createLayer(MainView* view, TablePortRef port) {
  GamePlayLayer* layer = GamePlayLayer::create();
  if (!layer) return nullptr;
  layer->setTag(kTableLayerTag);
  // The view and port are set only after create() has returned, so nothing that runs during
  // creation can use them; work that needs them waits for onEnter.
  layer->view_ = view;
  layer->port_ = std::move(port);
  return layer;
}

GamePlayLayer::~GamePlayLayer() {
  unscheduleAllCallbacks();
  unscheduleUpdate();
}

void GamePlayLayer::onEnter() {
  plat::Layer::onEnter();
  cardThrow_ = true;
  // Read before createGameTable, which sizes and places the background, shadow and table from it.
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  unschedule(kPacingKey);
  // The hub listens for this after a resync caused by an error and shows its
  // notice over the new table.
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(kEnteredEvent, this);
  createGameTable();
  schedule([this](float dt) { updateGame(dt); }, kPacingIntervalSec, kPacingKey);
  const bool online = view_ && !view_->isUserPlayingOffline();
  showChatButton(view_ && view_->getPublicChat() == "enable" && online);
  showBackButton();
  if (online) {
    showInfoButton();
    showSlidingLeaderBoard(false);
    updateIncomingMessageButton();
  }
  // Has to follow createGameTable, because the grid is measured from the table picture's box.
  createGrid();
  addKeyboardListener();
  applyQueuedRedraws();
}

// A table built again from the model is drawn whole before it is first on
// screen: the hand and piles it queued for itself apply as it enters, not
// at the next pacing tick (which would show one frame without them).
void GamePlayLayer::applyQueuedRedraws() {
  // The applying_ flag is shared with updateGame, so neither loop can start inside an event that
  // the other is applying.
  if (applying_ || !view_ || !table_) return;
  plat::RefPtr<GamePlayLayer> keepAlive(this);
  applying_ = true;
  while (!view_->getAnimationArray().empty()) {
    // This refers into the queue, so the head is judged before applyAnimatedMoves runs and is
    // fetched anew each time round. The loop ends only when the queue is empty or another kind of
    // event leads it, so it counts on applyAnimatedMoves taking the head off.
    const GameAnimation& head = *view_->getAnimationArray().front();
    const bool redraw = head.getEvent() == ANIMATE_HAND_CARDS_REDRAW ||
                        (head.getEvent() == ANIMATE_PILE_INFORMATION_RECEIVED && head.getItem().empty());
    if (!redraw) break;
    applyAnimatedMoves();
  }
  applying_ = false;
}

void GamePlayLayer::onExit() {
  unscheduleUpdate();
  unschedule(kPacingKey);
  plat::Layer::onExit();
}

void GamePlayLayer::addKeyboardListener() {
  // The listener outlasts onExit, so entering a second time finds it here and adds no other.
  if (keyListener_) return;
  auto* listener = plat::EventListenerKeyboard::create();
  listener->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, this);
  keyListener_ = listener;
}

// ---------------------------------------------------------------- pacing

void GamePlayLayer::updateGame(float) {
  // An event being applied may queue more; this loop takes them in turn.
  if (applying_) return;
  // The budget belongs to the frame, not to the call, since the step's interval is shorter than a
  // 60 Hz frame and it can run more than once in one. If a first call applies 30 events, a second
  // call in the same frame may apply 18 more before reaching the limit of 48.
  const unsigned frame = plat::Director::getInstance()->getTotalFrames();
  if (frame != pacedFrame_) {
    pacedFrame_ = frame;
    appliedInFrame_ = 0;
  }
  // Applying an event can take this layer off the screen. The reference keeps it alive until
  // applying_ has been reset below.
  plat::RefPtr<GamePlayLayer> keepAlive(this);
  applying_ = true;
  // Each event is due once the pause the one before asked for has passed;
  // one that asks for none lets the next follow in the same step. A trick
  // still landing holds the next event back.
  while (appliedInFrame_ < kEventsPerFrame && view_ && table_ && view_->isNextItemDue(now()) &&
         !getActionByTag(kTrickEndActionTag) && !headEventWaits() && applyAnimatedMoves())
    ++appliedInFrame_;
  applying_ = false;
}

// ---------------------------------------------------------------- the table

void GamePlayLayer::removeTable() {
  // Background and shadow are children of the layer, not of the table picture, so they have to be
  // removed on their own.
  for (plat::Node** node : {&background_, &shadow_}) {
    if (*node) (*node)->removeFromParentAndCleanup(true);
    *node = nullptr;
  }
  if (table_) table_->removeFromParentAndCleanup(true);
  table_ = nullptr;
  // These containers hold plain pointers, so they are emptied together with the table to keep
  // later lookups from reaching sprites of the old one.
  seats_.clear();
  piles_.clear();
}

void GamePlayLayer::createGameTable() {
  logDebug("CREATE GAME TABLE CALLED");
  removeTable();
  addBackground(kBackgroundPicture);
  addTable(kTablePicture);
  // removeTable has just taken any earlier button away with the table, so one is made from nothing
  // here: LEAVE TABLE for somebody alone, START GAME for the admin once others are seated, and
  // none for the other players.
  if (view_ && table_ && view_->getTableType() == "private" && isBeforeGame()) {
    if (occupiedSeats() <= 1)
      addStartOrLeaveButton();
    else
      replaceLeaveButton();
  }
  logDebug("CREATE GAME TABLE CALLED----4");
  if (view_ && view_->getDealer()) addDealer();
  // The seated players come first: fillEmptyPositionBySprite asks setPlayerSprites for the slots,
  // and that is empty until the local player has a seat sprite.
  setPlayers();
  fillEmptyPositionBySprite();
}

void GamePlayLayer::addBackground(const std::string& picture) {
  plat::Sprite* background = plat::Sprite::create(picture);
  if (!background) return;
  const plat::Size size = background->getContentSize();
  // Width and height are stretched separately, so the picture fills the screen without keeping its
  // proportions: 1000 x 800 on a 1250 x 600 screen scales by 1.25 and 0.75. The test avoids
  // dividing by zero.
  if (size.width > 0 && size.height > 0)
    background->setScale(visibleSize_.width / size.width, visibleSize_.height / size.height);
  background->setPosition(visibleSize_.width / 2, visibleSize_.height / 2);
  addChild(background, kBackgroundZ);
  background_ = background;
}

void GamePlayLayer::addTable(const std::string& picture) {
  // The shadow shares the table's stacking order and is added before it, so it is drawn beneath.
  // On a screen 1000 high its centre is at 570 and the table's at 600. A missing shadow picture
  // does not stop the table from being built.
  if (plat::Sprite* shadow = plat::Sprite::create(kTableShadowPicture)) {
    shadow->setPosition(0.5f * visibleSize_.width, 0.57f * visibleSize_.height);
    addChild(shadow);
    shadow_ = shadow;
  }
  plat::Sprite* table = plat::Sprite::create(picture);
  if (!table) return;
  table->setPosition(0.5f * visibleSize_.width, 0.6f * visibleSize_.height);
  addChild(table, 0, kTableSpriteTag);
  table_ = table;
}

// Measured in the layer's space with the table's scale included. Children of the table are placed
// by its content size instead, which is in the table's own space.
plat::Rect GamePlayLayer::tableBox() const { return table_ ? table_->getBoundingBox() : plat::Rect(); }

void GamePlayLayer::createGrid() {
  const plat::Size table = tableBox().size;
  grid_ = view_ ? tablegeometry::makeGrid(view_->getRows(), view_->getColumns(), table)
                : tablegeometry::makeGrid(0, 0, table);
}

std::optional<GamePlayLayer::Position> GamePlayLayer::getGridPosition(int row, int column) const {
  return grid_.centre(row, column);
}

void GamePlayLayer::addDealer() {
  if (!table_) return;
  plat::Sprite* dealer = plat::Sprite::create(kDealerPicture);
  if (!dealer) return;
  // The dealer's position is in the table's own space. With a table 400 high and a dealer 100 high
  // the centre goes to 450, which puts the lower edge at 400.
  const plat::Size table = table_->getContentSize();
  // Resting on the table's top edge, centred.
  dealer->setPosition(table.width / 2, table.height + dealer->getContentSize().height / 2);
  table_->addChild(dealer);
}

void GamePlayLayer::setPlayers() {
  if (!view_) return;
  // All seat sprites are made before spritePosition places them together, and the crown comes last
  // because it needs the winner's seat to be there.
  for (const auto& [seat, player] : view_->getSpritesInfo()) addSprite(seat);
  spritePosition();
  showCrownOnWinner();
}

int GamePlayLayer::occupiedSeats() const {
  return view_ ? static_cast<int>(view_->getSpritesInfo().size()) : 0;
}

// Dealing still counts as before the game. Without a view the answer is false, so shakyAnimation
// then shows its node at once.
bool GamePlayLayer::isBeforeGame() const { return view_ && view_->getTableState() <= TS_DEALING_CARDS; }

// ---------------------------------------------------------------- start or leave

plat::Node* GamePlayLayer::makeStartOrLeaveButton(const std::string& text) {
  plat::Button* button = plat::Button::create(kStartLeavePicture);
  if (!button) return nullptr;
  button->setScale9Enabled(true);
  // Lets the button take the size set below instead of going back to its picture's size.
  button->ignoreContentAdaptWithSize(false);
  button->setTag(kStartLeaveButtonTag);
  button->addTouchEventListener(
      [this](plat::Ref* sender, plat::Widget::TouchEventType type) { tableButtonEvent(sender, type); });
  plat::Label* label = plat::Label::createWithTTF(text, kButtonFont, ScreenHelpers::GET_FONT_SIZE_SMALL());
  const float margin = kButtonMarginOfWidth * visibleSize_.width;
  const plat::Size labelSize = label->getContentSize();
  // On a screen 1000 wide the margin is 20, so a label of 120 x 30 gives a button of 160 x 50: 20
  // free on the left and right, 10 above and below.
  button->setContentSize(plat::Size(labelSize.width + 2 * margin, labelSize.height + margin));
  label->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
  button->addChild(label, 0, kStartLeaveLabelTag);
  // Needs a table; both callers return early without one.
  const plat::Size table = table_->getContentSize();
  button->setPosition(table.width / 2, table.height / 2);
  table_->addChild(button, 0, kStartLeaveButtonTag);
  return button;
}

void GamePlayLayer::addStartOrLeaveButton() {
  if (!table_) return;
  // A call that finds the button already there turns it into START GAME; only a call that finds
  // none makes a LEAVE TABLE button.
  if (plat::Node* button = table_->getChildByTag(kStartLeaveButtonTag)) {
    if (auto* label = button->getChildByTag<plat::Label*>(kStartLeaveLabelTag))
      label->setString(kStartGameText);
    return;
  }
  makeStartOrLeaveButton(kLeaveTableText);
}

void GamePlayLayer::replaceLeaveButton() {
  logDebug("REPLACE LEAVE BUTTON CALLED---1");
  if (!view_ || !table_ || view_->getTableState() >= TS_GAME_STARTED) return;
  if (plat::Node* button = table_->getChildByTag(kStartLeaveButtonTag)) {
    auto* label = button->getChildByTag<plat::Label*>(kStartLeaveLabelTag);
    if (label && label->getString() == kLeaveTableText) label->setString(kStartGameText);
    return;
  }
  // A new START GAME button is made only for the table's admin.
  const Player* mine = view_->getMyPlayer();
  if (mine && mine->getPlayerId() == view_->getPrivateTableAdmin()) makeStartOrLeaveButton(kStartGameText);
}

void GamePlayLayer::tableButtonEvent(plat::Ref* sender, plat::Widget::TouchEventType type) {
  if (type != plat::Widget::TouchEventType::ENDED) return;
  auto* button = dynamic_cast<plat::Node*>(sender);
  auto* label = button ? button->getChildByTag<plat::Label*>(kStartLeaveLabelTag) : nullptr;
  if (!label) return;
  // The label's text is the button's only state: it decides what a press does. Changing either
  // text constant therefore changes both what is shown and what is matched, and any other text
  // does nothing.
  const std::string text = label->getString();
  if (text == kLeaveTableText) {
    leaveTableForLobby(port_);
  } else if (text == kStartGameText) {
    // Holds the hub for the length of the call.
    std::shared_ptr<TablePort> hub = port_.get();
    TIVOKA_CHECK_OR_RETURN(hub);
    hub->createPrivateTable();
  }
}

// ---------------------------------------------------------------- empty seats

void GamePlayLayer::fillEmptyPositionBySprite() {
  if (!view_) return;
  const std::map<int, Player*> seated = view_->getSpritesInfo();
  const std::map<int, Position> slots = setPlayerSprites();
  const int mySeat = seatNumberOf(view_->getMyPlayer());
  for (int seat = 0; seat < view_->getMaxPlayers(); ++seat) {
    // A seat listed with a null player is filled like one that is not listed at all.
    auto it = seated.find(seat);
    if (it == seated.end() || it->second == nullptr) addEmptySeat(seat, slots, mySeat);
  }
}

void GamePlayLayer::addEmptySeat(int seat, const std::map<int, Position>& slots, int mySeat) {
  if (!table_) return;
  const bool privateTable = view_->getTableType() == "private";
  plat::Sprite* picture = plat::Sprite::create(privateTable ? kInviteSeatPicture : kWaitingSeatPicture);
  if (!picture) return;
  // Seat 3 gets tag 4003. The tag follows the seat number, while the place on screen follows the
  // slot, which is counted from the local player.
  table_->addChild(picture, 0, kSeatTagBase + seat);
  const int slot = tablegeometry::slotOfEmptySeat(seat, mySeat, view_->getMaxPlayers());
  auto at = slots.find(slot);
  const Position position = at != slots.end() ? at->second : Position();
  picture->setAnchorPoint(tablegeometry::edgeAnchor(position, tableBox().size, 0.7f, 0.3f));
  picture->setPosition(position);

  auto* listener = plat::EventListenerTouchOneByOne::create();
  // Only a touch that addTouchOnSprite accepts is swallowed; a refused one goes on to the
  // listeners below.
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](plat::Touch* touch, plat::Event* event) {
    return addTouchOnSprite(touch, event);
  };
  // Bound to the picture, so the listener goes when the table and its seats are removed.
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, picture);
}

// ---------------------------------------------------------------- pop-in and order

void GamePlayLayer::shakyAnimation(plat::Node* node, float scale) {
  if (!node) return;
  if (!isBeforeGame()) {
    node->setScale(scale);
    return;
  }
  // Grows from nothing to full size, then dips to 0.85 and 0.95 of it, returning to `scale` after
  // each dip.
  node->setScale(0.0f);
  auto eased = [](float duration, float to) {
    return plat::EaseIn::create(plat::ScaleTo::create(duration, to), kPopInRate);
  };
  // The steps add up to 0.8 s, and the outer easing squares the elapsed share of that time. At 0.4
  // s the sequence has run 0.25 of its length, or 0.2 s, so the first growth takes half of the
  // whole pop-in and the wobble fills the rest.
  node->runAction(plat::EaseIn::create(
      plat::Sequence::create(plat::ScaleTo::create(0.2f, scale), eased(0.15f, 0.85f * scale),
                             eased(0.15f, scale), eased(0.15f, 0.95f * scale), eased(0.15f, scale)),
      kPopInRate));
}

// Two sprites without a card compare as equal in either order, which keeps this a strict ordering
// fit for sorting. A null sprite counts as one without a card.
bool GamePlayLayer::mySortFunction(CardSprite* a, CardSprite* b) {
  const Card* first = a ? a->getCard() : nullptr;
  const Card* second = b ? b->getCard() : nullptr;
  // Sprites without a card go last.
  if (!first || !second) return first != nullptr && second == nullptr;
  return tablegeometry::handCardOrder(*first, *second);
}
