// The full-screen chat popup for one conversation: a private one with a
// player (its id is the player's bare address) or the chat of the table the
// user sits at (its id is the table's id). It shows the conversation as
// speech bubbles, sends what the user types, and offers the predefined
// messages the hub keeps. The hub opens it under tag 2205.
//
// Why-notes:
// - The table's messages stay the table model's: the popup reads them from
//   the hub's current table model each time, so a table dropped while the
//   popup is open leaves it with its own (empty) list, never a dangling one.
// - A private conversation shows only what is sent and received while it is
//   open; the popup keeps those records and lets them go with itself.
// - The Send button is disabled after each send and comes back at the next
//   tick of a 1.0 s timer, so two taps within a second send once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"

namespace plat {
class LayerColor;
class MenuItem;
class Ref;
}  // namespace plat

class ChatLayer : public plat::Layer,
                  public plat::TableViewDataSource,
                  public plat::TableViewDelegate,
                  public plat::EditBoxDelegate,
                  public LobbyScreen<ChatPort> {
 public:
  // Tags of the controls in the colour layer.
  static constexpr int kAddNewPdmMenuTag = 555;
  static constexpr int kAddPdmMenuTag = 556;
  static constexpr int kCancelPdmMenuTag = 557;
  static constexpr int kPdmTableTag = 560;
  static constexpr int kMessageTableTag = 567;
  static constexpr int kTopLineTag = 571;
  static constexpr int kBottomLineTag = 572;
  static constexpr int kLeftLineTag = 573;
  static constexpr int kRightLineTag = 574;
  static constexpr int kDividerTag = 575;
  static constexpr int kCollapseMenuTag = 576;
  static constexpr int kSendMenuTag = 577;
  static constexpr int kChatBoxTag = 578;
  static constexpr int kEntryBoxTag = 579;
  static constexpr int kDisabledNoticeTag = 580;
  static constexpr int kOpenMenuTag = 581;
  static constexpr int kPdmBackgroundTag = 589;
  // Tags inside the cells.
  static constexpr int kPdmCellTag = 563;
  static constexpr int kPdmPanelTag = 561;
  static constexpr int kPdmLabelTag = 562;
  static constexpr int kPdmDeletePictureTag = 564;
  static constexpr int kPdmDeleteItemTag = 565;
  static constexpr int kPdmDeleteMenuTag = 566;
  static constexpr int kMessageCellTag = 570;
  static constexpr int kBubbleTag = 568;
  static constexpr int kBubbleLabelTag = 569;

  static constexpr int kTextLimit = 160;
  static constexpr int kEntryLimit = 50;
  static constexpr float kSendPauseSec = 1.0f;
  static constexpr const char* kSendTimerKey = "enableSendMessageButton";
  static constexpr const char* kFont = "helvetica.ttf";
  static constexpr const char* kChatSettingKey = "player_chat_activity";
  static constexpr const char* kAlreadyAddedText = "PDM Already Added";
  static constexpr const char* kNoticeTitle = "Zorva Tivoka";
  static constexpr int kNoticeTag = 3211;

  // Null when the layer cannot be made.
  static ChatLayer* createLayer(const std::string& conversationId, bool closeAfterSend);
  static ChatLayer* createLayer(std::weak_ptr<ChatPort> port, const std::string& conversationId,
                                bool closeAfterSend);

  ChatLayer(const std::string& conversationId, bool closeAfterSend);
  ChatLayer(std::weak_ptr<ChatPort> port, const std::string& conversationId, bool closeAfterSend);
  ~ChatLayer() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  const std::string& getJId() const { return conversationId_; }
  bool closesAfterSend() const { return closeAfterSend_; }
  bool isPrivateConversation() const { return privateConversation_; }
  // The messages the message table shows: the table model's for the current
  // table's chat, the popup's own otherwise.
  const std::vector<GameMsgStruct>& messages() const;
  float bubbleWidth() const { return bubbleWidth_; }
  float chatWidth() const { return chatWidth_; }

  // A received private message: shown (a copy kept) and true when it
  // belongs to this conversation, else false.
  bool updateNewMessageInChatTable(const GameMsgStruct& msg);
  // Reloads the message table and shows its end.
  void updateChatTable();
  // Takes the colour layer away and asks the hub to remove the popup.
  void removeChat();

  // --- buttons
  void sendChatButtonPressed();
  void disablePdmButtonPressed();
  void enablePdmButtonPressed();
  void addNewPdmButtonPressed();
  void addButtonPressed();
  void cancelPdmButtonPressed();
  void enableChatButtonPressed();
  void deletePdmButtonPressed(plat::Ref* sender);

  // --- edit boxes
  void editBoxEditingDidBegin(plat::EditBox* box) override;
  void editBoxEditingDidEnd(plat::EditBox* box) override;
  void editBoxTextChanged(plat::EditBox* box, const std::string& text) override;
  void editBoxReturn(plat::EditBox* box) override;

  // --- the two tables
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  plat::LayerColor* getColourLayer() const { return colourLayer_; }
  plat::MenuItem* getSendButton() const { return sendButton_; }

 private:
  // Null (and deleted) when it cannot be initialised, else autoreleased.
  static ChatLayer* initialised(ChatLayer* layer);
  // The sizes, the predefined messages and which conversation this is.
  void setUp();
  void acceptTouchesOnPopUp();
  void createChatView();
  // The picture with the text centred on it, 0.11 W by the bar height.
  plat::Node* getSpriteWithText(const std::string& text, const std::string& picture);
  plat::Node* control(int tag) const;
  void setShown(const std::vector<int>& tags, bool shown);
  void enableChat();
  void disableChat();
  void enablePdm();
  void disablePdm();
  void replaceMessageTable(float width);
  void updatePdmTableView(float height);
  plat::TableView* makeTable(const plat::Size& size, const plat::Vec2& position, int tag);
  void scrollToEnd(plat::TableView* table);
  void sendNextMessage(const std::string& text);
  void processMessage(const std::string& text);
  void enableSendMessageButton(float dt);
  plat::TableViewCell* pdmCell(plat::TableView* table, ssize_t idx);
  plat::TableViewCell* messageCell(plat::TableView* table, ssize_t idx);
  plat::TableViewCell* reusedCell(plat::TableView* table, int cellTag);

  bool privateConversation_ = false;
  bool closeAfterSend_ = false;
  bool entryFlag_ = false;
  float barHeight_ = 0;
  float bubbleWidth_ = 0;
  float chatWidth_ = 0;
  float lineThickness_ = 2;
  float margin_ = 0;
  plat::Size visibleSize_;
  std::string conversationId_;
  std::vector<GameMsgStruct> ownMessages_;
  plat::MenuItem* sendButton_ = nullptr;    // inside the colour layer
  plat::LayerColor* colourLayer_ = nullptr;  // a child; null once dismissed
};
