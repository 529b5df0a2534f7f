// The "Inbox": a speech-bubble popup listing the unread private messages of
// the chat store, one row per message, with Reply (opens the chat with the
// sender), Delete (one entry) and "Clear All". The lobby opens it under tag
// 1050, the table under tag 2300; both hand it the store's list again and
// refresh it when the list changes. It reads that list and never owns it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ChatSqliteHelper.h"
#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"

namespace plat {
class Ref;
class Scale9Sprite;
}  // namespace plat

enum POPUP_ARROW_DIRECTION { POPUP_ARROW_NONE = 0, POPUP_ARROW_UP = 1, POPUP_ARROW_LEFT = 2, POPUP_ARROW_RIGHT = 3 };

class MessagePopupLayer : public plat::Layer,
                          public plat::TableViewDataSource,
                          public plat::TableViewDelegate,
                          public LobbyScreen<InboxPort> {
 public:
  static constexpr int kLobbyTag = 1050;
  static constexpr int kTableTag = 2300;
  static constexpr int kBubbleTag = 106;
  static constexpr int kPointerTag = 107;
  static constexpr int kTitleTag = 108;
  static constexpr int kClearAllTag = 109;
  // A name this long or longer shows its first kNameHeadBytes and "...".
  static constexpr size_t kNameCutBytes = 19;
  static constexpr size_t kNameHeadBytes = 16;
  static constexpr float kButtonWidth = 110;
  static constexpr float kButtonHeight = 40;
  static constexpr const char* kTitle = "Inbox";

  static MessagePopupLayer* create();
  static MessagePopupLayer* createGameMessagepopup() { return create(); }

  // The chat store's unread list, which the popup reads and never owns.
  void setMessageList(const std::vector<std::unique_ptr<GameMsgStruct>>* list) {
    messageList_ = ReadOnlyList<GameMsgStruct>(list);
  }
  const std::vector<std::unique_ptr<GameMsgStruct>>* getMessageList() const { return messageList_.source(); }

  void onEnter() override;
  void onExit() override;
  void refreshMessageLayer();
  float getRowHeightForMessageAtIndex(int index);
  const GameMsgStruct* getMessageAtIndex(long index) const;

  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  void replyButtonPressed(plat::Ref* item);
  void deleteChatButtonPressed(plat::Ref* item);
  void clearAllButtonPressed(plat::Ref* item);

  void placeBelowLocation(const plat::Vec2& point);
  void placeAboveLocation(const plat::Vec2& point);
  void setArrowDirection(POPUP_ARROW_DIRECTION direction);
  void repositionPointingArrow();

  // The text centred on the picture: 110 by 40, or the label's width + 20 by
  // twice its height when it leaves less than 20 free. Null without the picture.
  plat::Node* getSpriteWithText(const std::string& text, const std::string& picture);

  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void backButton() { removeSelf(0); }
  void removeSelf(float dt);

  plat::Scale9Sprite* getBubble() const { return bubble_; }
  plat::TableView* getTable() const { return table_; }
  float getMaximumHeight() const { return maximumHeight_; }
  // The name as a row shows it.
  static std::string shownName(const std::string& name);

 private:
  MessagePopupLayer() = default;
  bool init() override;
  struct RowMetrics;
  RowMetrics metricsFor(const GameMsgStruct& msg);
  void close();

  plat::Size visibleSize_;
  float maximumHeight_ = 0;
  float cellWidth_ = 0;
  bool placedBelow_ = false;
  plat::Vec2 anchorPoint_;
  POPUP_ARROW_DIRECTION arrowDirection_ = POPUP_ARROW_NONE;
  plat::Scale9Sprite* bubble_ = nullptr;  // a child
  plat::TableView* table_ = nullptr;      // in the bubble
  ReadOnlyList<GameMsgStruct> messageList_;  // the chat store's
};
