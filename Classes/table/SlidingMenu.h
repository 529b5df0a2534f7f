// The in-table menu: a panel that slides in from the left edge of an online
// table. A sound switch, "Back to lobby", the stand-up check box, then one
// row per table information line (its key above its value). While open it
// takes every touch; a touch that ends outside the panel, or the back key,
// slides it away and gives the table its back button again.
//
// The stand-up choice lives in the hub's current view controller, read when
// the menu acts; the sound switch in the user-default store.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/table/TablePort.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Widget.h"

namespace plat {
class Menu;
class Sprite;
}  // namespace plat

class MainView;

class SlidingMenu : public plat::LayerColor, public plat::TableViewDataSource, public plat::TableViewDelegate {
 public:
  struct cellInfoTypeStruct {
    uint8_t kind = 0;
    std::string key;
    std::string value;
  };

  static constexpr int kTag = 8003;
  static constexpr int kPanelTag = 8002;
  static constexpr int kTableViewTag = 8001;
  static constexpr int kSoundLabelTag = 1000;
  static constexpr int kActionRows = 3;
  static constexpr float kSlideSec = 0.5f;
  static constexpr const char* kEffectsKey = "game_effects_sound";
  static constexpr const char* kMusicOn = "Music On";
  static constexpr const char* kMusicOff = "Music Off";
  static constexpr const char* kBackToLobby = "Back to lobby";
  static constexpr const char* kStandUpText = "Stand up for next Round";
  static constexpr const char* kSoundOnPicture = "tvka_sound_on.png";
  static constexpr const char* kSoundOffPicture = "tvka_sound_off.png";
  static constexpr const char* kChecked = "checked.png";
  static constexpr const char* kUnchecked = "unchecked.png";

  // Null when the initialisation fails. The view controller is not kept.
  static SlidingMenu* createLayer(MainView* view);
  static SlidingMenu* createLayer(MainView* view, TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
  ~SlidingMenu() override;

  bool init() override;
  void onEnter() override;
  void constructBackMenu();
  void refreshMenuLayer();
  float getRowHeightForContentAtIndex(int index);

  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  plat::Menu* createMenuItemButton();
  void soundButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  void leaveButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  void standUpForNextRoundPressed(plat::Ref* sender);
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // Slides out, then hands the table layer its back button again.
  void close();

  int getRowCount() const { return rowCount_; }
  const std::vector<std::unique_ptr<cellInfoTypeStruct>>& getRows() const { return rows_; }
  plat::LayerColor* getPanel() const { return panel_; }
  plat::TableView* getTableView() const { return tableView_; }

 protected:
  SlidingMenu() = default;

 private:
  plat::Node* separator(const plat::Size& cell) const;

  int rowCount_ = kActionRows;
  std::vector<std::string> texts_;
  std::vector<std::unique_ptr<cellInfoTypeStruct>> rows_;
  plat::Size visibleSize_;
  plat::Size buttonSize_;
  plat::Size panelSize_;
  plat::LayerColor* panel_ = nullptr;        // a child
  plat::TableView* tableView_ = nullptr;     // the panel's child
  plat::RefPtr<plat::Sprite> soundIcon_;     // the sound row's, held: cells are reused
  bool closing_ = false;
  TablePortRef port_;
};
