// The lobby's settings list: thirteen rows under three section headings
// (account, game options, information). Every row acts through the hub, the
// rating prompt, the sound options popup or the about popup; the three
// switches show the hub's switches and write their keys at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Types.h"

namespace plat {
class Sprite;
}

// The table's data source and delegate in one: the table asks it for rows and reports taps to it.
// The layer owns no setting itself; switch values live in the hub and, under the keys below, in
// UserDefault.
class SettingLayer : public plat::Layer,
                     public plat::TableViewDataSource,
                     public plat::TableViewDelegate,
                     public LobbyScreen<SettingsPort> {
 public:
  static constexpr int kLobbyTag = 4010;
  static constexpr int kLobbyDepth = 4010;
  static constexpr int kHeaderTag = 544;
  // This tag and the next mark the path from a cell to its switch: the background is a child of
  // the cell, the picture a child of the background.
  static constexpr int kRowBackgroundTag = 522;
  static constexpr int kSwitchTag = 1322;
  static constexpr int kRowHeight = 80;
  static constexpr int kSectionHeight = 50;
  static constexpr int kMargin = 20;
  static constexpr int kHeaderHeight = 80;
  // Names under which flip stores the three switches. Values already saved on a device are found
  // only by these exact strings.
  static constexpr const char* kPushKey = "android_push";
  static constexpr const char* kActivityKey = "player_notification_activity";
  static constexpr const char* kChatKey = "player_chat_activity";
  static constexpr const char* kHelpTitle = "ZORVA HELP DESK";

  static SettingLayer* createSettingLayer();
  static SettingLayer* create();
  static SettingLayer* create(std::weak_ptr<SettingsPort> port);
  SettingLayer() = default;
  explicit SettingLayer(std::weak_ptr<SettingsPort> port) : LobbyScreen<SettingsPort>(std::move(port)) {}
  ~SettingLayer() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void addAllOptions();
  static bool isSection(const std::string& text);
  static bool isToggleButtonNeeded(const std::string& text);

  ssize_t numberOfCellsInTableView(plat::TableView* table) override { return rowCount_; }
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  void push_Notifications(plat::TableViewCell* cell);
  void activity_Notification_Messages(plat::TableViewCell* cell);
  void table_Chat_Active(plat::TableViewCell* cell);
  void setSelected(plat::Sprite* picture);
  void setUnSelected(plat::Sprite* picture);
  void help_And_Support(plat::TableViewCell* cell);
  void privacy_and_legal(plat::TableViewCell* cell);
  void terms_and_conditions(plat::TableViewCell* cell);

  const std::vector<std::string>& getRowTexts() const { return rows_; }
  plat::TableView* getTableView() const { return tableView_; }

 private:
  // Flips the hub's switch and its key; false when the cell has no switch.
  bool flip(plat::TableViewCell* cell, bool wasOn, const std::function<void(bool)>& setHubSwitch, const char* key);

  // Measured once in init; the table's width and height and the header's place derive from it.
  plat::Size visible_;
  // The row texts in display order, used both as captions and to choose a row's action.
  std::vector<std::string> rows_;
  // The size of rows_ as init found it. Index checks use this count, so rows_ must not become
  // shorter than it.
  int rowCount_ = 0;
  int tableWidth_ = 0;
  int rowHeight_ = kRowHeight;
  int sectionHeight_ = kSectionHeight;
  // Stays zero until onEnter works it out from the visible height less the header.
  int tableHeight_ = 0;
  int margin_ = kMargin;
  // Null until onEnter creates the table.
  plat::TableView* tableView_ = nullptr;  // a child
};
