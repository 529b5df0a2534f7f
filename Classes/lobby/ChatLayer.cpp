/*
 * Shows a chat popup for one conversation, either the game table's or a private one, with a
 * message list, a side panel of predefined messages (PDMs) and a text box. The controls hang under
 * one colour layer and are found again by tag, so a handler quietly does nothing once that layer
 * is gone. Entering the scene builds the view, and both tables then ask this same class for their
 * cells. A send goes from the text box through sendNextMessage() to processMessage(), which
 * records the line, redraws the list and passes the text to the hub. The hub is fetched afresh
 * through port() at each use and may be missing.
 */
#include "Classes/lobby/ChatLayer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kLayerTag = "CHAT LAYER";
constexpr const char* kSendTag = "ChatLayer";
constexpr const char* kBarPicture = "tvka_chat_bottombar.png";
constexpr const char* kCrossPicture = "tvka_bonus_cross.png";
constexpr const char* kPanelPicture = "tvka_chat_pdmbg.png";
constexpr const char* kOpenPicture = "tvka_chat_openbtn.png";
constexpr const char* kBluePicture = "newbluebtnbg.png";
constexpr const char* kRedPicture = "newredbtnbg.png";
constexpr const char* kAddNewPicture = "tvka_chat_addpdmbtn.png";
constexpr const char* kBoxPicture = "tvka_guest_namebox.png";
constexpr const char* kGreyPicture = "tvka_chat_popgrey.png";
constexpr const char* kGreyArrowPicture = "tvka_chat_popgrey_arrow.png";
constexpr const char* kCyanPicture = "tvka_chat_popcyan.png";
constexpr const char* kCyanArrowPicture = "tvka_chat_popcyan_arrow.png";
constexpr const char* kRemovePicture = "tivka_chat_removepdm.png";
const plat::Color4B kBackground(5, 13, 65, 239);
const plat::Color4B kLineColour(5, 33, 5, 255);

// The controls that switching chat off hides, and on shows again.
const std::vector<int> kChatControls = {
    ChatLayer::kPdmTableTag,    ChatLayer::kPdmBackgroundTag, ChatLayer::kMessageTableTag,
    ChatLayer::kCollapseMenuTag, ChatLayer::kSendMenuTag,     ChatLayer::kAddNewPdmMenuTag,
    ChatLayer::kChatBoxTag,     ChatLayer::kBottomLineTag,    ChatLayer::kTopLineTag,
    ChatLayer::kLeftLineTag,    ChatLayer::kDividerTag,       ChatLayer::kRightLineTag};
// These take the place of the "Add New PDM" button while a new phrase is being typed; either that
// button or this group is meant to show, not both.
const std::vector<int> kEntryControls = {ChatLayer::kAddPdmMenuTag, ChatLayer::kCancelPdmMenuTag,
                                         ChatLayer::kEntryBoxTag};

void logDebug(const char* tag, const char* text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, tag, std::string(text));
}


// A wrap width above zero fixes the line width and leaves the height at 0, so the label grows
// downwards with its text. The cell size code relies on that to measure how tall a message will
// be. A width of 0 leaves the text unwrapped.
plat::Label* bodyLabel(const std::string& text, float size, float wrapWidth = 0) {
  plat::Label* label = plat::Label::createWithSystemFont(text, ChatLayer::kFont, size);
  if (wrapWidth > 0) label->setDimensions(wrapWidth, 0);
  return label;
}

// Returns null when the picture cannot be made; callers test for it and leave out that control.
plat::Scale9Sprite* picture9(const std::string& key, const Size& size) {
  plat::Scale9Sprite* sprite = Scale9SpriteBase::scale9SpriteWithKey(key);
  if (sprite) sprite->setContentSize(size);
  return sprite;
}

// A coloured strip of the frame.
plat::LayerColor* line(float width, float height, const Vec2& at, int tag) {
  plat::LayerColor* strip = plat::LayerColor::create(kLineColour, width, height);
  strip->setPosition(at);
  strip->setTag(tag);
  return strip;
}

// A menu holding one item, as large as the item, with the item at its middle.
plat::Menu* menuOf(plat::MenuItem* item, int tag) {
  // The bounding box includes the item's scale, so setScale() must come before this call. A 40 x
  // 40 picture scaled by 1.5 gives a 60 x 60 menu with the item at (30, 30). The item must not be
  // null.
  plat::Menu* menu = plat::Menu::create(item);
  const Size size = item->getBoundingBox().size;
  menu->setContentSize(size);
  item->setPosition(Vec2(size.width / 2, size.height / 2));
  menu->setTag(tag);
  return menu;
}

// A menu made by menuOf, its middle (its item's) at `at`.
void placeByMiddle(plat::Menu* menu, const Vec2& at) {
  // The menu is positioned by its lower left corner, hence the half size taken off: a 60 x 60 menu
  // with its middle at (40, 40) goes to (10, 10).
  const Size size = menu->getContentSize();
  menu->setPosition(Vec2(at.x - size.width / 2, at.y - size.height / 2));
}

// A whole-number edit box on the name-box picture.
plat::EditBox* textBox(const Size& size, float fontSize, int limit, plat::EditBox::KeyboardReturnType key,
                       plat::EditBoxDelegate* delegate, int tag) {
  plat::EditBox* box = plat::EditBox::create(size, Scale9SpriteBase::scale9SpriteWithKey(kBoxPicture));
  // A box that could not be made is never added, so later lookups by its tag find nothing and the
  // handlers that need it return early.
  if (!box) return nullptr;
  box->setFont(ChatLayer::kFont, static_cast<int>(fontSize));
  box->setFontColor(plat::Color3B::BLACK);
  box->setPlaceHolder("");
  box->setPlaceholderFontColor(plat::Color3B::GRAY);
  box->setInputMode(plat::EditBox::InputMode::EMAIL_ADDRESS);
  box->setReturnType(key);
  box->setInputFlag(plat::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
  box->setMaxLength(limit);
  box->setDelegate(delegate);
  box->setTag(tag);
  return box;
}

// Used for logging only. They live at file level, so they run on from one popup to the next, and
// they count calls to numberOfCellsInTableView() for each table.
int pdmReloadCount = 0;
int chatReloadCount = 0;

}  // namespace

// Uses the default port of LobbyScreen; the overload below takes the port from the caller. Both
// return null on failure.
ChatLayer* ChatLayer::createLayer(const std::string& conversationId, bool closeAfterSend) {
  TIVOKA_MAIN_THREAD_ONLY();
  return initialised(new (std::nothrow) ChatLayer(conversationId, closeAfterSend));
}

ChatLayer* ChatLayer::createLayer(std::weak_ptr<ChatPort> port, const std::string& conversationId,
                                  bool closeAfterSend) {
  TIVOKA_MAIN_THREAD_ONLY();
  return initialised(new (std::nothrow) ChatLayer(std::move(port), conversationId, closeAfterSend));
}

// Second half of creation: takes the result of a non-throwing new, which may be null, and runs
// init(). On failure the layer is deleted here. On success it is autoreleased, so the caller must
// add it to a parent or retain it to keep it.
ChatLayer* ChatLayer::initialised(ChatLayer* layer) {
  if (!layer || !layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

ChatLayer::ChatLayer(const std::string& conversationId, bool closeAfterSend)
    : closeAfterSend_(closeAfterSend), conversationId_(conversationId) {
  setUp();
}

ChatLayer::ChatLayer(std::weak_ptr<ChatPort> lobbyPort, const std::string& conversationId, bool closeAfterSend)
    : LobbyScreen<ChatPort>(std::move(lobbyPort)), closeAfterSend_(closeAfterSend), conversationId_(conversationId) {
  setUp();
}

// Runs in both constructors, before init(), which needs visibleSize_ for the background. For a
// 1200 x 1000 screen the bars are 110 high, bubbles 600 wide, the message area 800 wide and the
// margin 12. The later examples use the same screen.
void ChatLayer::setUp() {
  visibleSize_ = plat::Director::getInstance()->getVisibleSize();
  barHeight_ = 0.11f * visibleSize_.height;
  bubbleWidth_ = 0.5f * visibleSize_.width;
  chatWidth_ = 2.0f * visibleSize_.width / 3.0f;
  margin_ = 0.01f * visibleSize_.width;
  std::string tableId;
  if (std::shared_ptr<ChatPort> hub = port()) {
    hub->readLocallySavedPdms();
    tableId = hub->shownTableId();
  }
  // The conversation counts as the table's only when its id equals the id the hub shows. Without a
  // hub the table id stays empty, so any non-empty conversation id is treated as private.
  privateConversation_ = conversationId_ != tableId;
}

// The pointer is already null when removeChat() has run, so the background is not removed a second
// time.
ChatLayer::~ChatLayer() {
  if (colourLayer_) colourLayer_->removeFromParentAndCleanup(true);
}

// Makes only the background. The controls wait for onEnter(), and all of them become children of
// this layer, so removing it takes the whole view away.
bool ChatLayer::init() {
  if (!plat::Layer::init()) return false;
  colourLayer_ = plat::LayerColor::create(kBackground, visibleSize_.width, visibleSize_.height);
  if (!colourLayer_) return false;
  addChild(colourLayer_);
  return true;
}

void ChatLayer::onEnter() {
  plat::Layer::onEnter();
  acceptTouchesOnPopUp();
  createChatView();
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](plat::EventKeyboard::KeyCode code, plat::Event* event) {
    onKeyReleased(code, event);
  };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Stops the timer whose callback holds a bare pointer to this layer, and drops the lines kept
// here.
void ChatLayer::onExit() {
  unschedule(kSendTimerKey);
  // A private conversation's records are the popup's; the table's stay with
  // the table model.
  ownMessages_.clear();
  unscheduleAllCallbacks();
  plat::Layer::onExit();
}

// Returning true claims the touch and swallowing keeps it from going further, so the screen under
// the popup does not react. The listener is tied to the background and goes away with it.
void ChatLayer::acceptTouchesOnPopUp() {
  if (!colourLayer_) return;
  auto* touches = plat::EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(true);
  touches->onTouchBegan = [](plat::Touch*, plat::Event*) { return true; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, colourLayer_);
}

void ChatLayer::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Done for every key, not just the back key, so that no key released while the popup is open
  // reaches the listeners after this one.
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) removeChat();
}

void ChatLayer::removeChat() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Leaving the hub or the parent may release the last reference to this layer; the extra one
  // keeps it alive until the function ends.
  plat::RefPtr<ChatLayer> keep(this);
  if (colourLayer_) {
    colourLayer_->removeFromParentAndCleanup(true);
    colourLayer_ = nullptr;
  }
  // The button was a child of the background just removed, so the pointer must not be used again.
  // Both null pointers also tell sendNextMessage() and the timer callback that the popup is
  // closed.
  sendButton_ = nullptr;
  unschedule(kSendTimerKey);
  std::shared_ptr<ChatPort> hub = port();
  // When the hub holds this layer as its open chat, the hub does the removal so that its own
  // record is cleared along with it. Otherwise the layer detaches itself, provided it has a
  // parent.
  if (hub && hub->isOpenChatLayer(this))
    hub->removeChatLayer();
  else if (getParent())
    removeFromParentAndCleanup(true);
}

// The single source for the message table: the hub's live list for a table conversation, or
// ownMessages_ for a private one and whenever the hub or its list is missing. The result is a
// reference, not a copy, so do not hold it across code that adds lines.
const std::vector<GameMsgStruct>& ChatLayer::messages() const {
  if (!privateConversation_)
    if (std::shared_ptr<ChatPort> hub = port())
      if (const std::vector<GameMsgStruct>* lines = hub->tableChat()) return *lines;
  return ownMessages_;
}

// ---------------------------------------------------------------- building

plat::Node* ChatLayer::control(int tag) const { return colourLayer_ ? colourLayer_->getChildByTag(tag) : nullptr; }

// Tags with no node are skipped, which covers both a picture that failed to load and a popup
// already closed.
void ChatLayer::setShown(const std::vector<int>& tags, bool shown) {
  for (int tag : tags)
    if (plat::Node* node = control(tag)) node->setVisible(shown);
}

plat::Node* ChatLayer::getSpriteWithText(const std::string& text, const std::string& picture) {
  plat::Scale9Sprite* face = picture9(picture, Size(0.11f * visibleSize_.width, barHeight_));
  if (!face) return nullptr;
  plat::Label* label = bodyLabel(text, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  label->setPosition(Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2));
  face->addChild(label);
  return face;
}

// This layer is both data source and delegate of the two tables, and the callbacks tell them apart
// by tag alone. The tag therefore has to be set before reloadData() is called on the table.
plat::TableView* ChatLayer::makeTable(const Size& size, const Vec2& position, int tag) {
  plat::TableView* table = plat::TableView::create(this, size);
  table->setDirection(plat::TableView::Direction::VERTICAL);
  table->setVerticalFillOrder(plat::TableView::VerticalFillOrder::TOP_DOWN);
  table->setDelegate(this);
  table->setPosition(position);
  table->setTag(tag);
  return table;
}

void ChatLayer::createChatView() {
  if (!colourLayer_) return;
  logDebug(kLayerTag, "CREATE CHAT VIEW");
  const float W = visibleSize_.width, H = visibleSize_.height, b = barHeight_;
  const float regular = ScreenHelpers::GET_FONT_SIZE_REGULAR();

  if (plat::Scale9Sprite* bottom = picture9(kBarPicture, Size(W, b))) {
    bottom->setAnchorPoint(Vec2(0, 0));
    bottom->setPosition(Vec2(0, 0));
    colourLayer_->addChild(bottom);
  }

  std::string title = "Game Chat";
  std::shared_ptr<ChatPort> hub = port();
  // Only a conversation id that the hub knows as a friend's gets that friend's name as title; the
  // name is trimmed to leave a cross's width free at both ends. Otherwise "Game Chat" stays.
  if (const CFriend* peer = hub ? hub->friendByJid(conversationId_) : nullptr) {
    float crossWidth = 0;
    if (SpriteBase* cross = SpriteBase::spriteWithKey(kCrossPicture)) crossWidth = cross->getContentSize().width;
    title = ScreenHelpers::getTrimmedStringToFitIn(peer->GetFriendName(), W - 2 * crossWidth, kFont, regular);
  }
  if (plat::Scale9Sprite* top = picture9(kBarPicture, Size(W, b))) {
    plat::Label* label = bodyLabel(title, regular);
    label->setAlignment(plat::TextHAlignment::LEFT, plat::TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(Vec2(10, b / 2));
    top->addChild(label);
    top->setAnchorPoint(Vec2(0, 0));
    top->setPosition(Vec2(0, H - b));
    colourLayer_->addChild(top);
  }

  logDebug(kLayerTag, "ChatLayer::createChatView pdmtable init");
  plat::TableView* pdmTable = makeTable(Size(W / 3, H - 3 * b), Vec2(2 * W / 3, b), kPdmTableTag);
  // Order 1 keeps the table above the panel picture, which is added afterwards at the default
  // order and covers the same area.
  colourLayer_->addChild(pdmTable, 1);
  pdmTable->reloadData();

  if (plat::Scale9Sprite* panel = picture9(kPanelPicture, Size(W / 3, H - 2 * b))) {
    panel->setPosition(Vec2(W - W / 6, H / 2));
    panel->setTag(kPdmBackgroundTag);
    colourLayer_->addChild(panel);
  }

  logDebug(kLayerTag, "ChatLayer::createChatView pdmtable end");
  logDebug(kLayerTag, "ChatLayer::createChatView chattable init");
  plat::TableView* chatTable = makeTable(Size(chatWidth_ - 2, H - 2 * b), Vec2(0, b), kMessageTableTag);
  colourLayer_->addChild(chatTable);
  chatTable->reloadData();
  scrollToEnd(chatTable);
  logDebug(kLayerTag, "ChatLayer::createChatView pdmtable end");

  // Collapse and open share the bottom bar's left corner: each item's
  // middle at (its width, its height), its scale aside.
  float collapseWidth = 0;
  if (SpriteBase* cross = SpriteBase::spriteWithKey(kCrossPicture)) {
    auto* item = plat::MenuItemSprite::create(cross, nullptr, [this](plat::Ref*) { disablePdmButtonPressed(); });
    item->setScale(1.5f);
    plat::Menu* menu = menuOf(item, kCollapseMenuTag);
    // Taken from the menu, so it is the scaled width. The text box below gives up this much room,
    // which is why the box is built after the buttons.
    collapseWidth = menu->getContentSize().width;
    placeByMiddle(menu, Vec2(item->getContentSize().width, item->getContentSize().height));
    colourLayer_->addChild(menu);
  }
  if (plat::Scale9Sprite* open = Scale9SpriteBase::scale9SpriteWithKey(kOpenPicture)) {
    auto* item = plat::MenuItemSprite::create(open, nullptr, [this](plat::Ref*) { enablePdmButtonPressed(); });
    item->setScale(1.2f);
    plat::Menu* menu = menuOf(item, kOpenMenuTag);
    placeByMiddle(menu, Vec2(open->getContentSize().width, open->getContentSize().height));
    // Starts hidden because the panel starts open. The collapse and open buttons occupy the same
    // corner and are swapped by their two handlers.
    menu->setVisible(false);
    colourLayer_->addChild(menu);
  }

  float sendWidth = 0;
  if (plat::Node* face = getSpriteWithText("Send", kBluePicture)) {
    sendButton_ = plat::MenuItemSprite::create(face, nullptr, [this](plat::Ref*) { sendChatButtonPressed(); });
    sendWidth = sendButton_->getContentSize().width;
    plat::Menu* menu = menuOf(sendButton_, kSendMenuTag);
    const Size size = menu->getContentSize();
    // Leaves a tenth of the button's width free at the right edge. With a 132 wide button on a
    // 1200 wide screen the middle is at 1120.8, so it spans 1054.8 to 1186.8.
    placeByMiddle(menu, Vec2(W - 0.6f * size.width, size.height / 2));
    colourLayer_->addChild(menu);
  }

  if (plat::Scale9Sprite* addNew = picture9(kAddNewPicture, Size(0.3f * W, 0.9f * b))) {
    plat::Label* label = bodyLabel("Add New PDM", ScreenHelpers::GET_FONT_SIZE_SMALL());
    label->setTextColor(plat::Color4B::BLACK);
    label->setPosition(Vec2(0.6f * addNew->getContentSize().width, addNew->getContentSize().height / 2));
    addNew->addChild(label);
    auto* item = plat::MenuItemSprite::create(addNew, nullptr, [this](plat::Ref*) { addNewPdmButtonPressed(); });
    item->setPosition(Vec2(5 * W / 6, H - 1.5f * b));
    plat::Menu* menu = plat::Menu::create(item);
    menu->setPosition(Vec2(0, 0));
    menu->setTag(kAddNewPdmMenuTag);
    colourLayer_->addChild(menu);
  }

  // "Cancel PDM" and "Add PDM" fill the panel's width, the entry box between them.
  const auto entryButton = [&](const std::string& text, const std::string& picture, float y, int tag,
                               void (ChatLayer::*action)()) {
    // The shared builder for the two entry form buttons. They start hidden, and without the
    // picture the button is simply not made.
    plat::Scale9Sprite* face = picture9(picture, Size(W / 3, b));
    if (!face) return;
    plat::Label* label = bodyLabel(text, regular);
    label->setPosition(Vec2(W / 6, b / 2));
    face->addChild(label);
    // The action is captured by value because the button outlives this call, while the builder's
    // own captures by reference do not.
    auto* item = plat::MenuItemSprite::create(face, nullptr, [this, action](plat::Ref*) { (this->*action)(); });
    item->setPosition(Vec2(5 * W / 6, y));
    plat::Menu* menu = plat::Menu::create(item);
    menu->setPosition(Vec2(0, 0));
    menu->setTag(tag);
    menu->setVisible(false);
    colourLayer_->addChild(menu);
  };
  // The form stacks in rows one bar high: Cancel at H - 1.5b, the entry box at H - 2.5b, Add at H
  // - 3.5b. With H = 1000 and b = 110 these are 835, 725 and 615, so the form ends at 560, where
  // the shortened PDM table begins.
  entryButton("Cancel PDM", kRedPicture, H - 1.5f * b, kCancelPdmMenuTag, &ChatLayer::cancelPdmButtonPressed);
  entryButton("Add PDM", kBluePicture, H - 3.5f * b, kAddPdmMenuTag, &ChatLayer::addButtonPressed);

  // With a 132 wide Send button and a 60 wide collapse menu on a 1200 wide screen, the box is 1140
  // - 158.4 - 60 = 921.6 wide. Centred at 552 it spans 91.2 to 1012.8, between the two. A missing
  // button counts as width 0 and the box grows.
  if (plat::EditBox* chatBox = textBox(Size(0.95f * W - 1.2f * sendWidth - collapseWidth, 0.8f * b), regular,
                                       kTextLimit, plat::EditBox::KeyboardReturnType::SEND, this, kChatBoxTag)) {
    chatBox->setPosition(Vec2(0.46f * W, b / 2));
    colourLayer_->addChild(chatBox);
  }
  if (plat::EditBox* entryBox = textBox(Size(W / 3, b), regular, kEntryLimit, plat::EditBox::KeyboardReturnType::DONE,
                                        this, kEntryBoxTag)) {
    entryBox->setPosition(Vec2(5 * W / 6, H - 2.5f * b));
    entryBox->setVisible(false);
    colourLayer_->addChild(entryBox);
  }

  colourLayer_->addChild(line(W, lineThickness_, Vec2(0, H - b - lineThickness_), kTopLineTag));
  colourLayer_->addChild(line(W, lineThickness_, Vec2(0, b), kBottomLineTag));
  colourLayer_->addChild(line(lineThickness_, H - 2 * b, Vec2(0, b), kLeftLineTag));
  colourLayer_->addChild(line(lineThickness_, H - 2 * b, Vec2(2 * W / 3 - lineThickness_, b), kDividerTag));
  colourLayer_->addChild(line(lineThickness_, H - 2 * b, Vec2(W - lineThickness_, b), kRightLineTag));

  // The notice: its label on top, the button centred on its bottom edge.
  plat::Layer* notice = plat::Layer::create();
  plat::Label* noticeLabel = bodyLabel("Your chat is disabled.", regular);
  const Size labelSize = noticeLabel->getContentSize();
  notice->setContentSize(Size(labelSize.width, labelSize.height + b));
  noticeLabel->setPosition(Vec2(labelSize.width / 2, b + labelSize.height / 2));
  notice->addChild(noticeLabel);
  if (plat::Scale9Sprite* face = picture9(kBluePicture, Size(W / 3, b))) {
    plat::Label* label = bodyLabel("Enable Chat", regular);
    label->setPosition(Vec2(W / 6, b / 2));
    face->addChild(label);
    auto* item = plat::MenuItemSprite::create(face, nullptr, [this](plat::Ref*) { enableChatButtonPressed(); });
    item->setPosition(Vec2(labelSize.width / 2, b / 2));
    plat::Menu* menu = plat::Menu::create(item);
    menu->setPosition(Vec2(0, 0));
    notice->addChild(menu);
  }
  // Centres label and button as one block, whose height is the label's plus one bar.
  notice->setPosition(Vec2((W - labelSize.width) / 2, (H - labelSize.height - b) / 2));
  notice->setTag(kDisabledNoticeTag);
  colourLayer_->addChild(notice);

  // Must come last: the switch finds the controls by tag and would miss any not yet added. Chat
  // counts as on when no setting has been saved.
  if (plat::UserDefault::getInstance()->getBoolForKey(kChatSettingKey, true))
    enableChat();
  else
    disableChat();
}

// ---------------------------------------------------------------- switches

void ChatLayer::disableChat() {
  setShown(kChatControls, false);
  setShown({kDisabledNoticeTag}, true);
}

void ChatLayer::enableChat() {
  setShown(kChatControls, true);
  setShown({kDisabledNoticeTag}, false);
}

// Only this handler saves the choice and tells the hub. enableChat() by itself just changes what
// is visible, which is why createChatView() can call it to apply a saved setting.
void ChatLayer::enableChatButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  enableChat();
  if (std::shared_ptr<ChatPort> hub = port()) hub->setChatNotificationOn(true);
  plat::UserDefault::getInstance()->setBoolForKey(kChatSettingKey, true);
  plat::UserDefault::getInstance()->flush();
}

void ChatLayer::disablePdmButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  setShown({kOpenMenuTag}, true);
  setShown({kPdmBackgroundTag, kCollapseMenuTag}, false);
  disablePdm();
  // The bubbles gain the same third of the screen as the message area: 600 becomes 1000 while the
  // area goes from 800 to 1200. This has to precede the new table, whose reload measures rows with
  // bubbleWidth_.
  bubbleWidth_ += visibleSize_.width / 3;
  replaceMessageTable(visibleSize_.width);
}

void ChatLayer::disablePdm() {
  setShown({kPdmTableTag}, false);
  plat::Node* addNew = control(kAddNewPdmMenuTag);
  // Whether the "Add New PDM" button is visible tells if the entry form is open. If it is not
  // visible, the form is what gets hidden, and entryFlag_ remembers to bring it back when the
  // panel opens again.
  if (addNew && addNew->isVisible()) {
    addNew->setVisible(false);
  } else {
    setShown(kEntryControls, false);
    entryFlag_ = true;
  }
  setShown({kDividerTag}, false);
}

void ChatLayer::enablePdmButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  setShown({kOpenMenuTag}, false);
  setShown({kPdmBackgroundTag, kCollapseMenuTag}, true);
  enablePdm();
  // Set outright instead of subtracting the third, so repeated collapsing and opening cannot build
  // up rounding error.
  bubbleWidth_ = 0.5f * visibleSize_.width;
  replaceMessageTable(2 * visibleSize_.width / 3);
}

void ChatLayer::enablePdm() {
  setShown({kPdmTableTag}, true);
  if (entryFlag_)
    setShown(kEntryControls, true);
  else
    setShown({kAddNewPdmMenuTag}, true);
  setShown({kDividerTag}, true);
  // The remembered state is used up here; the next collapse works it out again from what is
  // visible.
  entryFlag_ = false;
}

// Builds a new table at the given width and scrolls to its end. chatWidth_ must change before the
// reload, since messageCell() places sent bubbles from the right edge by it.
void ChatLayer::replaceMessageTable(float width) {
  if (!colourLayer_) return;
  colourLayer_->removeChildByTag(kMessageTableTag);
  chatWidth_ = width;
  plat::TableView* table =
      makeTable(Size(width - 2, visibleSize_.height - 2 * barHeight_), Vec2(0, barHeight_), kMessageTableTag);
  colourLayer_->addChild(table);
  table->reloadData();
  scrollToEnd(table);
}

// Swaps the PDM table for one of another height with the same lower edge, so only its top moves.
void ChatLayer::updatePdmTableView(float height) {
  if (!colourLayer_) return;
  colourLayer_->removeChildByTag(kPdmTableTag);
  plat::TableView* table = makeTable(Size(visibleSize_.width / 3, height),
                                     Vec2(2 * visibleSize_.width / 3, barHeight_), kPdmTableTag);
  table->reloadData();
  colourLayer_->addChild(table);
}

// ---------------------------------------------------------------- predefined messages

void ChatLayer::addNewPdmButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  setShown({kAddNewPdmMenuTag}, false);
  setShown(kEntryControls, true);
  // Two bars shorter than usual to make room for the form: with H = 1000 and b = 110 the table's
  // height drops from 670 to 450, and its top from 780 to 560.
  updatePdmTableView(visibleSize_.height - 5 * barHeight_);
}

// Puts the panel back to its normal state: form hidden, entry emptied, table at full height.
// addButtonPressed() ends here too, after a successful add as well as after a duplicate.
void ChatLayer::cancelPdmButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  setShown({kAddNewPdmMenuTag}, true);
  setShown(kEntryControls, false);
  if (auto* entry = dynamic_cast<plat::EditBox*>(control(kEntryBoxTag))) entry->setText("");
  updatePdmTableView(visibleSize_.height - 3 * barHeight_);
}

void ChatLayer::addButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  auto* entry = dynamic_cast<plat::EditBox*>(control(kEntryBoxTag));
  std::shared_ptr<ChatPort> hub = port();
  if (!entry) return;
  TIVOKA_CHECK_OR_RETURN(hub);
  // Surrounding space is dropped before the duplicate test and before storing. An entry with
  // nothing left is ignored and the form stays open.
  const std::string text = stripSpaces(entry->getText());
  if (text.empty()) return;
  if (hub->isPdmExist(text)) {
    PopUpDialog::createAndShowPopUpDialog(kNoticeTitle, kAlreadyAddedText, kNoticeTag);
    cancelPdmButtonPressed();
    return;
  }
  hub->pushDataIntoPdmArray(text);
  if (auto* table = dynamic_cast<plat::TableView*>(control(kPdmTableTag))) table->reloadData();
  cancelPdmButtonPressed();
}

// Finds the phrase from the button's place in the node tree instead of from a row index, because
// cells are reused and indexes shift as phrases come and go. The nesting built in pdmCell() (item,
// menu, panel) must stay as it is for this to work.
void ChatLayer::deletePdmButtonPressed(plat::Ref* sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The button sits in its menu on the grey panel that holds the label.
  auto* item = dynamic_cast<plat::Node*>(sender);
  plat::Node* menu = item ? item->getParent() : nullptr;
  plat::Node* panel = menu ? menu->getParent() : nullptr;
  auto* label = panel ? dynamic_cast<plat::Label*>(panel->getChildByTag(kPdmLabelTag)) : nullptr;
  std::shared_ptr<ChatPort> hub = port();
  if (!label) return;
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->popDataIntoPdmArray(stripSpaces(label->getString()));
  if (auto* table = dynamic_cast<plat::TableView*>(control(kPdmTableTag))) table->reloadData();
}

// ---------------------------------------------------------------- sending

void ChatLayer::sendChatButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Needed because the call may come from the keyboard on a later pass of the main loop, by which
  // time the popup may have been closed.
  if (!colourLayer_) return;
  auto* box = dynamic_cast<plat::EditBox*>(control(kChatBoxTag));
  if (!box) return;
  const std::string text = stripSpaces(box->getText());
  if (text.empty()) return;
  // Emptied before the send, as the send can close the popup and take the box with it.
  box->setText("");
  sendNextMessage(text);
}

// Sends, then disables the button for a while. The extra reference matters because
// processMessage() may close the popup, after which this function still reads members.
void ChatLayer::sendNextMessage(const std::string& text) {
  plat::RefPtr<ChatLayer> keep(this);
  processMessage(text);
  if (!colourLayer_) return;  // closed after the send
  if (sendButton_) sendButton_->setEnabled(false);
  // A timer that is still scheduled is left alone, so sending again does not add a second one. The
  // callback only enables the button; unscheduling is done in removeChat() and onExit().
  if (!isScheduled(kSendTimerKey))
    schedule([this](float dt) { enableSendMessageButton(dt); }, kSendPauseSec, kSendTimerKey);
}

void ChatLayer::enableSendMessageButton(float) {
  if (sendButton_) sendButton_->setEnabled(true);
}

// One record serves two purposes. First it carries the player's own id and the bare text for the
// bubble the hub shows; then the sender becomes the conversation id and the text gets the player's
// name in front, for the list.
void ChatLayer::processMessage(const std::string& text) {
  std::shared_ptr<ChatPort> hub = port();
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  GameMsgStruct record;
  record.sender = mine ? mine->GetJid().Str() : "";
  record.content = text;
  record.msgReceivedType = GameMsgStruct::SENT;
  record.time = ScreenHelpers::GetUTCTimeIntervalSince1970();
  record.msgType = ChatSqliteHelper::kRead;
  if (hub) hub->showChatBubble(record);

  record.sender = conversationId_;
  // "hello" from a player called Guest is listed as "Guest says: hello", while sendGameMessage()
  // below is given the bare "hello".
  record.content = (mine ? mine->GetFriendName() : std::string()) + " says: " + text;
  if (privateConversation_) {
    if (hub) hub->storeChatLine(record);
    ownMessages_.push_back(record);
  } else if (!hub || !hub->addTableChatLine(record)) {
    ownMessages_.push_back(record);
  }
  updateChatTable();

  logDebug(kSendTag, "sendGameMessage func call");
  if (hub) hub->sendGameMessage(conversationId_, text, "");
  // Comes last because closing removes the controls and lets go of the layer; callers must expect
  // the view to be gone afterwards.
  if (closeAfterSend_) removeChat();
}

// Accepts a message when its sender or its table id matches this conversation. Empty ids are ruled
// out first, otherwise an empty conversation id would match messages that lack those fields. False
// means the message belongs elsewhere and nothing was changed.
bool ChatLayer::updateNewMessageInChatTable(const GameMsgStruct& msg) {
  TIVOKA_MAIN_THREAD_ONLY();
  const bool ours = (!msg.sender.empty() && msg.sender == conversationId_) ||
                    (!msg.tableId.empty() && msg.tableId == conversationId_);
  if (!ours) return false;
  ownMessages_.push_back(msg);
  updateChatTable();
  return true;
}

// Call after the list changes: it reloads the rows and jumps to the end, so a reader who had
// scrolled up is taken back down.
void ChatLayer::updateChatTable() {
  auto* table = dynamic_cast<plat::TableView*>(control(kMessageTableTag));
  if (!table) return;
  table->reloadData();
  scrollToEnd(table);
}

void ChatLayer::scrollToEnd(plat::TableView* table) { table->setContentOffset(Vec2(0, margin_), false); }

// ---------------------------------------------------------------- edit boxes

void ChatLayer::editBoxEditingDidBegin(plat::EditBox* box) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag, "editBox %p DidBegin !", static_cast<void*>(box));
}

void ChatLayer::editBoxEditingDidEnd(plat::EditBox* box) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag, "editBox %p DidEnd !", static_cast<void*>(box));
}

void ChatLayer::editBoxTextChanged(plat::EditBox* box, const std::string& text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag, "editBox %p TextChanged, text: %s ",
                                      static_cast<void*>(box), text.c_str());
}

void ChatLayer::editBoxReturn(plat::EditBox* box) {
  TIVOKA_MAIN_THREAD_ONLY();
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag, "editBox %p was returned !",
                                      static_cast<void*>(box));
  // Only the Return key in the chat box sends. Ending the edit in another way leaves the draft in
  // place, and the PDM entry box never sends. After closing, control() gives null, which cannot
  // equal a non-null box.
  if (!box || box != control(kChatBoxTag) ||
      box->getEndAction() != plat::EditBoxDelegate::EditBoxEndAction::RETURN)
    return;
  // The send runs on a later pass of the main loop, the popup kept alive
  // until then.
  plat::RefPtr<ChatLayer> keep(this);
  plat::Scheduler::getInstance()->performFunctionInMainThread([keep] { keep->sendChatButtonPressed(); });
}

// ---------------------------------------------------------------- tables

ssize_t ChatLayer::numberOfCellsInTableView(plat::TableView* table) {
  std::shared_ptr<ChatPort> hub = port();
  if (table->getTag() == kPdmTableTag) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag,
                                        "ChatLayer::numberOfCellsInTableView pdmReloadCount:%d", pdmReloadCount++);
    return hub ? static_cast<ssize_t>(hub->getPdmsArray().size()) : 0;
  }
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kSendTag,
                                      "ChatLayer::numberOfCellsInTableView pdmReloadCount:%d", chatReloadCount++);
  return static_cast<ssize_t>(messages().size());
}

// Measures each row by making a label with the same text and reading its height, so font and wrap
// width for messages must match those in messageCell(). An index outside the list gives a zero
// size.
Size ChatLayer::tableCellSizeForIndex(plat::TableView* table, ssize_t idx) {
  const float W = visibleSize_.width, H = visibleSize_.height;
  const float regular = ScreenHelpers::GET_FONT_SIZE_REGULAR();
  if (table->getTag() == kPdmTableTag) {
    std::shared_ptr<ChatPort> hub = port();
    const std::vector<std::string> texts = hub ? hub->getPdmsArray() : std::vector<std::string>();
    if (idx < 0 || static_cast<size_t>(idx) >= texts.size()) return Size::ZERO;
    const float textHeight = bodyLabel(texts[idx], regular, W / 3)->getContentSize().height;
    return Size(W / 3, std::max(textHeight + 2 * margin_, 0.125f * H));
  }
  const std::vector<GameMsgStruct>& list = messages();
  if (idx < 0 || static_cast<size_t>(idx) >= list.size()) return Size::ZERO;
  const float textHeight = bodyLabel(list[idx].content, regular, bubbleWidth_ - 2 * margin_)->getContentSize().height;
  float height = textHeight + 4 * margin_;
  // Keeps the row taller than its bubble, which is the larger of text plus two margins and 0.16H.
  // With H = 1000 and a margin of 12, text 100 high needs 148, below 160, so the row becomes 190
  // around a 160 bubble; text 200 high gives a 248 row and a 224 bubble.
  if (height < 0.16f * H) height = 0.19f * H;
  return Size(bubbleWidth_, height);
}

// Cells come back emptied, so pdmCell() and messageCell() build their contents from scratch each
// time and nothing of an earlier row remains.
plat::TableViewCell* ChatLayer::reusedCell(plat::TableView* table, int cellTag) {
  plat::TableViewCell* cell = uikit::emptiedCell(table);
  cell->setTag(cellTag);
  return cell;
}

plat::TableViewCell* ChatLayer::tableCellAtIndex(plat::TableView* table, ssize_t idx) {
  return table->getTag() == kPdmTableTag ? pdmCell(table, idx) : messageCell(table, idx);
}

plat::TableViewCell* ChatLayer::pdmCell(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = reusedCell(table, kPdmCellTag);
  std::shared_ptr<ChatPort> hub = port();
  TIVOKA_CHECK_OR_RETURN(hub, cell);
  const std::vector<std::string> texts = hub->getPdmsArray();
  if (idx < 0 || static_cast<size_t>(idx) >= texts.size()) return cell;
  const std::string& text = texts[idx];
  const float W = visibleSize_.width, H = visibleSize_.height;

  plat::Label* label = bodyLabel(text, ScreenHelpers::GET_FONT_SIZE_SMALLER(), 0.9f * W / 3);
  label->setAlignment(plat::TextHAlignment::CENTER, plat::TextVAlignment::CENTER);
  const float ph = std::max(label->getContentSize().height + 2 * margin_, 0.125f * H);
  plat::Scale9Sprite* panel = picture9(kGreyPicture, Size(0.3f * W, 0.8f * ph));
  if (!panel) return cell;
  // The negative anchor moves the panel right by 5% of its width: a 360 wide panel starts at 18
  // and ends at 378, inside the 400 wide column.
  panel->setAnchorPoint(Vec2(-0.05f, 0));
  panel->setPosition(Vec2(0, 0));
  panel->setTag(kPdmPanelTag);
  cell->addChild(panel);

  const std::vector<std::string> saved = hub->getLocalSavedPdms();
  // Only phrases found in the locally saved list get a remove button; the others on the panel
  // cannot be deleted from here.
  if (std::find(saved.begin(), saved.end(), text) != saved.end())
    if (SpriteBase* remove = SpriteBase::spriteWithKey(kRemovePicture)) {
      remove->setTag(kPdmDeletePictureTag);
      auto* item = plat::MenuItemSprite::create(remove, nullptr, [this](plat::Ref* sender) {
        deletePdmButtonPressed(sender);
      });
      item->setTag(kPdmDeleteItemTag);
      plat::Menu* menu = menuOf(item, kPdmDeleteMenuTag);
      const Size size = menu->getContentSize();
      const Size panelSize = panel->getContentSize();
      // Sits in the panel's upper right corner, 5 in from both edges: a 30 x 30 button on a 360 x
      // 100 panel goes to (325, 65).
      menu->setPosition(Vec2(panelSize.width - 5 - size.width, panelSize.height - 5 - size.height));
      panel->addChild(menu);
    }

  label->setAnchorPoint(Vec2(0, 0));
  label->setTextColor(plat::Color4B::WHITE);
  label->setPosition(Vec2(5, (panel->getContentSize().height - label->getContentSize().height) / 2));
  label->setTag(kPdmLabelTag);
  panel->addChild(label);
  return cell;
}

// Draws received lines in grey at the left and the rest in cyan at the right, with the arrow
// between bubble and edge. A missing arrow counts as size 0, so the bubble moves towards the edge;
// a missing bubble picture leaves the cell empty.
plat::TableViewCell* ChatLayer::messageCell(plat::TableView* table, ssize_t idx) {
  plat::TableViewCell* cell = reusedCell(table, kMessageCellTag);
  const std::vector<GameMsgStruct>& list = messages();
  if (idx < 0 || static_cast<size_t>(idx) >= list.size()) return cell;
  const GameMsgStruct& msg = list[idx];
  const float H = visibleSize_.height, m = margin_;

  plat::Label* label = bodyLabel(msg.content, ScreenHelpers::GET_FONT_SIZE_REGULAR(), bubbleWidth_ - 2 * m);
  label->setAlignment(plat::TextHAlignment::CENTER, plat::TextVAlignment::CENTER);
  const float h = std::max(label->getContentSize().height + 2 * m, 0.16f * H);
  const bool received = msg.msgReceivedType == GameMsgStruct::RECEIVED;
  plat::Scale9Sprite* bubble = picture9(received ? kGreyPicture : kCyanPicture, Size(bubbleWidth_, h));
  SpriteBase* arrow = SpriteBase::spriteWithKey(received ? kGreyArrowPicture : kCyanArrowPicture);
  if (!bubble) return cell;
  const float aw = arrow ? arrow->getContentSize().width : 0;
  const float ah = arrow ? arrow->getContentSize().height : 0;
  float left;
  Vec2 arrowAt;
  if (received) {
    arrowAt = Vec2(m + aw / 2, h - m - ah / 2);
    left = m + aw;
  } else {
    arrowAt = Vec2(chatWidth_ - m - aw / 2 - 2, m + ah / 2);
    // Measured back from the right edge. With a 20 wide arrow, 800 - 12 - 20 - 600 puts the left
    // side at 168; with the panel collapsed, 1200 - 12 - 20 - 1000 gives 168 again, since area and
    // bubble grow by the same amount.
    left = chatWidth_ - m - aw - bubbleWidth_;
  }
  bubble->setAnchorPoint(Vec2(0, 0));
  // The fraction is cut off so that the bubble starts at a whole coordinate.
  bubble->setPosition(Vec2(std::trunc(left), 0));
  bubble->setTag(kBubbleTag);
  cell->addChild(bubble);
  if (arrow) {
    arrow->setFlippedX(received);
    arrow->setPosition(arrowAt);
    cell->addChild(arrow);
  }
  label->setTextColor(plat::Color4B::WHITE);
  label->setPosition(Vec2(bubbleWidth_ / 2, h / 2));
  label->setTag(kBubbleLabelTag);
  bubble->addChild(label);
  return cell;
}

// Touching a phrase adds it to the end of the draft in the chat box; nothing is sent until the
// player sends it. Touches on message rows do nothing.
void ChatLayer::tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (table->getTag() != kPdmTableTag || !cell) return;
  plat::Node* panel = cell->getChildByTag(kPdmPanelTag);
  auto* label = panel ? dynamic_cast<plat::Label*>(panel->getChildByTag(kPdmLabelTag)) : nullptr;
  auto* box = dynamic_cast<plat::EditBox*>(control(kChatBoxTag));
  if (!label || !box) return;
  // Cut on a character boundary, never inside one.
  box->setText(utf8Head(box->getText() + label->getString(), kTextLimit));
}
