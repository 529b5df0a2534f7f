// The friends' leaderboard popup of the lobby: one row per entry of the
// hub's leaderboard list, best chips first, with the player's own row pinned
// on top. The table screen's sliding leaderboard derives from it and reuses
// the row building, the row sizes and count, the recount and the button
// body, so those stay virtual or protected under these names.
//
// Why-notes:
// - The popup keeps no copy of the hub's list: it reads it afresh for every
//   count, row and look-up, since the hub replaces it while the popup is up.
// - When the list does not hold the player (a guest, or a list without
//   him), row 0 stays empty and rows 1 onwards show the list in order, so
//   every record is shown exactly once.
// - An empty list is recounted 1.0 s later, at most twice per run of the
//   app, whichever popup asks (the counter is shared).
#pragma once

#include <memory>
#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Types.h"

struct LeaderInfoStruct;

namespace plat {
class LayerColor;
class Scale9Sprite;
}  // namespace plat

class LeaderBoardLayer : public plat::Layer,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate,
                         public LobbyScreen<FriendsPort> {
 public:
  static constexpr int kLobbyTag = 105;
  static constexpr int kLobbyDepth = 9000;
  static constexpr int kHeaderTag = 546;
  static constexpr int kCloseMenuTag = 537;
  static constexpr int kRowBackgroundTag = 522;
  static constexpr int kRankTag = 542;
  static constexpr int kNameTag = 541;
  static constexpr int kMoneyTag = 543;
  static constexpr int kPresenceIconTag = 538;
  static constexpr int kFrameMaskTag = 5050;
  static constexpr int kFrameTag = 5051;
  static constexpr int kNameCharacters = 16;
  static constexpr int kMaxEmptyRetries = 2;
  static constexpr float kRetryDelaySec = 1.0f;
  static constexpr const char* kShowEvent = "ShowLeaderBoard";
  static constexpr const char* kGuestMessage =
      "You are logged in as Guest. To view your friends ranking please login with facebook.";

  static LeaderBoardLayer* createLeaderBoard();
  static LeaderBoardLayer* create();
  LeaderBoardLayer() = default;
  ~LeaderBoardLayer() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  virtual void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  virtual void acceptTouchesOnPopUp();
  virtual void chat_Button_Pressed(plat::Ref* sender);
  virtual void facebookLoginButtonPressed(plat::Ref* sender);
  void infoButtonPressed(plat::Ref* sender);
  void buttonPressed(plat::Ref* sender) {}
  void backButton(plat::Ref* sender);
  void hideLeaderboard();

  // Recounts the rows and reloads the table.
  void refreshLeaderboardList();

  // The record at `index` of the list the popup's port holds, or the shared
  // placeholder (rank, name and money "Unknown") outside the list. Neither is
  // the caller's.
  const LeaderInfoStruct* getLeaderBoardInfoForIndex(int index) const;
  static const LeaderInfoStruct& placeholderRecord();

  // A button body: the label centred on "tvka_ingameleaderboard.png",
  // whatever `image` names, sized by `size` or by the label.
  plat::Scale9Sprite* getSpriteWithTextAndImageWithSize(const std::string& text, const std::string& image,
                                                        const plat::Size& size, const plat::Color3B& colour);

  // --- the table view
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override {}
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  ssize_t numberOfCellsInTableView(plat::TableView* table) override { return rowCount_; }

  // --- state the tests and the sliding leaderboard read
  plat::TableView* getTableView() const { return tableView_; }
  int getRowCount() const { return rowCount_; }
  bool isGuest() const { return guest_; }
  const std::string& getOwnRank() const { return ownRank_; }
  int getSelectedRow() const { return selectedRow_; }
  bool isOpen() const { return open_; }
  void setOpen(bool open) { open_ = open; }
  // The shared retry counter (a new run of the app starts it at 0).
  static int emptyRetries();
  static void resetEmptyRetriesForTests();

 protected:
  // The own record's index in the port's list, or -1 when the list does not
  // hold it (or there is no list).
  int ownIndexInList() const;
  // The text of the player's own address, empty without one.
  std::string ownJidText() const;
  // Which record row `row` shows; null for an empty row 0.
  const LeaderInfoStruct* recordForRow(int row);
  void fillRow(plat::TableViewCell* cell, int row, const LeaderInfoStruct* record);
  // The guest row's message and button, made to be measured.
  plat::Size guestRowSize();

  plat::Size visible_;
  int rowCount_ = 0;
  float rowWidth_ = 0;
  float rowHeight_ = 0;
  std::string ownRank_;
  int selectedRow_ = -1;
  plat::TableView* tableView_ = nullptr;  // a child
  bool guest_ = false;
  plat::LayerColor* dimLayer_ = nullptr;  // a child
  bool open_ = false;
};
