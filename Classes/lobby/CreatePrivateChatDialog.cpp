/*
 * Lays out the private message dialog on entering the scene, checks what was typed, and passes it
 * to the hub first as a bubble to show and then as a message to send. Two hubs are involved: the
 * ChatPort does the messaging, while kit_ is asked only for the avatar. The avatar is chosen in
 * onEnter(), so the player and the kit have to be set before the dialog is added to a parent.
 * bubble_ also serves as the open flag: onEnter() sets it, close() clears it, and getTextField()
 * gives null without it.
 */
#include "Classes/lobby/CreatePrivateChatDialog.h"

#include <new>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/TableObjects.h"
#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/LobbyHub.h"
#include "Classes/ui/KitParts.h"
#include "Classes/ui/Scale9SpriteBase.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "Classes/ui/UiHub.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kTag = "CreatePrivateChatDialog";
constexpr const char* kFont = "helvetica.ttf";
constexpr const char* kBubblePicture = "tvka_friend_request_messagebg.png";
constexpr const char* kBoxPicture = "tvka_guest_namebox.png";
constexpr const char* kAvatarPicture = "player_male.png";
constexpr float kFieldFontSize = 28;
constexpr float kPlaceholderFontSize = 20;

void logDebug(const char* text) { zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, std::string(text)); }


}  // namespace

// The constructors and the destructor are defined here because the header only forward declares
// Player, and destroying the unique_ptr needs the full type.
CreatePrivateChatDialog::CreatePrivateChatDialog() = default;
CreatePrivateChatDialog::CreatePrivateChatDialog(std::weak_ptr<ChatPort> port) : LobbyScreen(std::move(port)) {}
CreatePrivateChatDialog::~CreatePrivateChatDialog() = default;

CreatePrivateChatDialog* CreatePrivateChatDialog::createPrivateChatDialog() {
  TIVOKA_MAIN_THREAD_ONLY();
  return made(new (std::nothrow) CreatePrivateChatDialog());
}

CreatePrivateChatDialog* CreatePrivateChatDialog::createPrivateChatDialog(std::weak_ptr<ChatPort> port) {
  TIVOKA_MAIN_THREAD_ONLY();
  return made(new (std::nothrow) CreatePrivateChatDialog(std::move(port)));
}

// Shared end of both factories. It takes over the raw pointer: a null one passes through as null,
// a failed init() deletes the object, and success hands it to the autorelease pool.
CreatePrivateChatDialog* CreatePrivateChatDialog::made(CreatePrivateChatDialog* dialog) {
  if (!dialog || !dialog->init()) {
    delete dialog;
    return nullptr;
  }
  dialog->autorelease();
  return dialog;
}

void CreatePrivateChatDialog::setTuvekPlayer(const Player* player) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A copy, so the caller's Player may go away while the dialog is open. The recipient is read
  // from it when sending, so a call after onEnter() changes the recipient but not the picture
  // already shown.
  player_ = player ? std::make_unique<Player>(*player) : nullptr;
}

plat::EditBox* CreatePrivateChatDialog::getTextField() const {
  // Looked up by tag on each call instead of being stored, so no pointer to the field can go
  // stale. A missing child or one of another type gives null.
  return bubble_ ? dynamic_cast<plat::EditBox*>(bubble_->getChildByTag(kTextFieldTag)) : nullptr;
}

plat::Node* CreatePrivateChatDialog::getSpriteWithText(const std::string& text, const std::string& picture) {
  plat::Label* label = plat::Label::createWithSystemFont(text, kFont, ScreenHelpers::GET_FONT_SIZE_SMALLER());
  plat::Scale9Sprite* face = Scale9SpriteBase::scale9SpriteWithKey(picture);
  if (!face) return nullptr;
  face->setContentSize(Size(120, label->getContentSize().height + 25));
  label->setPosition(Vec2(face->getContentSize().width / 2, face->getContentSize().height / 2));
  face->addChild(label);
  return face;
}

void CreatePrivateChatDialog::onEnter() {
  plat::Layer::onEnter();
  const Size visible = plat::Director::getInstance()->getVisibleSize();
  const float W = visible.width, H = visible.height;
  // Added first, so it lies under the bubble; alpha 180 of 255 darkens the table by about 71 %.
  addChild(plat::LayerColor::create(plat::Color4B(0, 0, 0, 180)));

  bubble_ = Scale9SpriteBase::scale9SpriteWithKey(kBubblePicture);
  if (!bubble_) return;
  const Size bubbleSize(0.5f * W, 0.3f * H - 10);
  bubble_->setContentSize(bubbleSize);
  // Hangs the bubble 10 below the top edge. With H = 480 it is 0.3 * 480 - 10 = 134 high and
  // centred at 480 - 67 - 10 = 403, so its top is at 470.
  bubble_->setPosition(Vec2(0.5f * W, H - bubbleSize.height / 2 - 10));
  bubble_->setTag(kBubbleTag);
  addChild(bubble_);

  plat::Sprite* avatar = nullptr;
  if (player_)
    if (std::shared_ptr<UiHub> hub = kit_.port()) avatar = hub->getSpriteForId(player_->getPlayerId());
  // Stands in when there is no player, no kit hub, or no sprite from the hub.
  if (!avatar) avatar = SpriteBase::spriteWithKey(kAvatarPicture);
  float avatarWidth = 0;
  if (avatar) {
    avatar->setAnchorPoint(Vec2(0, 1));
    avatar->setPosition(Vec2(10, bubbleSize.height - 10));
    // Scales the picture to 110 wide, keeping its proportions: one 220 wide gets 0.5. The test
    // avoids dividing by a zero width.
    if (avatar->getContentSize().width > 0) avatar->setScale(kAvatarWidth / avatar->getContentSize().width);
    // The bounding box includes the scale, which the content size does not. The width stays 0
    // without an avatar, and the text field then takes that room.
    avatarWidth = avatar->getBoundingBox().size.width;
    bubble_->addChild(avatar);
  }

  // "Close" in the lower left, "Send" in the lower right, 10 in from the edges.
  const auto button = [&](const std::string& text, const std::string& picture, bool left,
                          void (CreatePrivateChatDialog::*action)(), int tag) {
    plat::Node* face = getSpriteWithText(text, picture);
    if (!face) return;
    // The member function pointer lets both buttons share this code; it is copied into the
    // callback because the parameter is gone by the time the button is pressed.
    auto* item = plat::MenuItemSprite::create(face, nullptr, [this, action](plat::Ref*) { (this->*action)(); });
    plat::Menu* menu = plat::Menu::create(item);
    const Size size = item->getContentSize();
    // The menu takes the item's size and the item sits in its middle, so the menu's position is
    // the button's lower left corner. For "Send" in a bubble 400 wide, x is 400 - 10 - 120 = 270.
    menu->setContentSize(size);
    item->setPosition(Vec2(size.width / 2, size.height / 2));
    menu->setPosition(Vec2(left ? 10 : bubbleSize.width - 10 - size.width, 10));
    if (tag != plat::Node::INVALID_TAG) menu->setTag(tag);
    bubble_->addChild(menu);
  };
  button("Close", "newredbtnbg.png", true, &CreatePrivateChatDialog::closeChatButtonPressed, kCloseMenuTag);
  button("Send", "newbluebtnbg.png", false, &CreatePrivateChatDialog::sendChatButtonPressed, plat::Node::INVALID_TAG);

  // The 30 is three gaps of 10: left of the avatar, between avatar and field, and right of the
  // field. A bubble 400 wide with an avatar of 110 leaves 260, so the field runs from 130 to 390.
  const Size fieldSize(bubbleSize.width - 30 - avatarWidth, bubbleSize.height / 2);
  if (plat::EditBox* field = plat::EditBox::create(fieldSize, Scale9SpriteBase::scale9SpriteWithKey(kBoxPicture))) {
    field->setAnchorPoint(Vec2(1, 1));
    field->setPosition(Vec2(bubbleSize.width - 10, bubbleSize.height - 10));
    field->setFont(kFont, static_cast<int>(kFieldFontSize));
    field->setFontColor(plat::Color3B::BLACK);
    field->setPlaceHolder(kPlaceholder);
    field->setPlaceholderFont("arial", static_cast<int>(kPlaceholderFontSize));
    field->setPlaceholderFontColor(plat::Color3B::GRAY);
    field->setMaxLength(kTextLimit);
    field->setInputMode(plat::EditBox::InputMode::EMAIL_ADDRESS);
    field->setReturnType(plat::EditBox::KeyboardReturnType::SEND);
    field->setInputFlag(plat::EditBox::InputFlag::INITIAL_CAPS_SENTENCE);
    field->setTag(kTextFieldTag);
    // Routes the field's events to the editBox methods below; of these, editBoxReturn() can send.
    field->setDelegate(this);
    bubble_->addChild(field);
  }

  uikit::acceptPopupInput(
      this,
      [this](plat::Touch* touch) {
        // A touch that arrives after closing finds bubble_ null and is ignored.
        if (bubble_ && !bubble_->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) close();
      },
      [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void CreatePrivateChatDialog::onExit() {
  // The input callbacks capture a raw this, so listeners tied to this node must not outlive its
  // stay in the scene.
  plat::EventDispatcher::getInstance()->removeEventListenersForTarget(this);
  unscheduleAllCallbacks();
  plat::Layer::onExit();
}

void CreatePrivateChatDialog::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) {
  TIVOKA_MAIN_THREAD_ONLY();
  event->stopPropagation();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) close();
}

void CreatePrivateChatDialog::close() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!bubble_) return;
  plat::RefPtr<CreatePrivateChatDialog> keep(this);
  // Cleared before the removal, so anything that calls close() again, such as the deferred call
  // after a send, finds the dialog closed. keep holds the object until the method returns, as its
  // parent may have had the last reference.
  bubble_ = nullptr;
  removeFromParentAndCleanup(true);
}

void CreatePrivateChatDialog::sendChatButtonPressed() {
  TIVOKA_MAIN_THREAD_ONLY();
  logDebug("sendChatButtonPressed...");
  plat::EditBox* field = getTextField();
  if (!field) return;
  const std::string typed = field->getText();
  // The stripped text serves only for this test; what is sent keeps its spaces. Input of nothing
  // but spaces empties the field and leaves the dialog open.
  if (stripSpaces(typed).empty()) {
    field->setText("");
    return;
  }
  // Without a recipient there is nobody to send to.
  if (!player_) return;
  std::shared_ptr<ChatPort> hub = port();
  // Without the user's own record the message goes on with an empty sender id and name.
  const CFriend* mine = hub ? hub->getMineInfo() : nullptr;
  GameMsgStruct record;
  // For a private message tableId carries the recipient's player id, the same id that is passed to
  // sendGameMessage().
  record.tableId = player_->getPlayerId();
  record.sender = mine ? mine->GetFriendId() : "";
  record.senderName = mine ? mine->GetFriendName() : "";
  record.content = typed;
  record.msgReceivedType = GameMsgStruct::SENT;
  record.msgType = ChatSqliteHelper::kRead;
  // The bubble is shown before the message is sent, so it does not wait for a result.
  if (hub) hub->showChatBubble(record);
  logDebug("sendGameMessage func call");
  if (hub) hub->sendGameMessage(player_->getPlayerId(), typed, "");
  field->setText("");
  plat::RefPtr<CreatePrivateChatDialog> keep(this);
  // Deferred so that the button or edit box whose callback led here is not torn down while still
  // running. The captured reference keeps the dialog alive until then, and if it was closed in the
  // meantime the call does nothing.
  plat::Scheduler::getInstance()->performFunctionInMainThread([keep] { keep->close(); });
}

void CreatePrivateChatDialog::editBoxEditingDidBegin(plat::EditBox* box) {
  // The begin, end and change events are just logged. The cast is there because %p expects a void
  // pointer.
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "editBox %p DidBegin !", static_cast<void*>(box));
}

void CreatePrivateChatDialog::editBoxEditingDidEnd(plat::EditBox* box) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "editBox %p DidEnd !", static_cast<void*>(box));
}

void CreatePrivateChatDialog::editBoxTextChanged(plat::EditBox* box, const std::string& text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "editBox %p TextChanged, text: %s ",
                                      static_cast<void*>(box), text.c_str());
}

void CreatePrivateChatDialog::editBoxReturn(plat::EditBox* box) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Only the return key sends; other ways of ending the edit leave the text in place. A second
  // return before the deferred close finds the field already emptied and sends nothing.
  if (box && box == getTextField() && box->getEndAction() == plat::EditBoxDelegate::EditBoxEndAction::RETURN)
    sendChatButtonPressed();
}
