// The game invitations popup: a speech bubble under the button that opened
// it, listing the table invitations the hub holds (newest as the hub orders
// them, the first in the lowest row) with "Ignore" and "Accept" per row.
// The popup keeps no copy of the list; it reads the hub's afresh.
//
// Why-notes:
// - Over a table, "Accept" first asks whether to leave the table. The
//   invitation's table id is taken at the tap, and "Yes" answers that
//   invitation found again in the list (or nothing when it has gone), never
//   whatever row holds the tapped index by then.
#pragma once

#include <memory>
#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "GameLib/tasks/SessionHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"
#include "platform/engine/Types.h"

namespace plat {
class Scale9Sprite;
class Sprite;
}  // namespace plat

class GameRequestLayer : public plat::Layer,
                         public plat::TableViewDataSource,
                         public plat::TableViewDelegate,
                         public LobbyScreen<InvitationsPort> {
 public:
  static constexpr int kTag = 1428;
  static constexpr int kCellHeight = 100;
  static constexpr int kRowGap = 2;
  static constexpr int kEnteredInset = 5;
  static constexpr int kInitialInset = 15;
  static constexpr int kRowBackgroundTag = 1;
  static constexpr int kButtonMenuTag = 2;
  static constexpr int kTimeTag = 3;
  static constexpr int kNameTag = 4;
  static constexpr int kAvatarMaskTag = 5;
  static constexpr const char* kLeaveQuestion = "Do you want to leave current table?";

  static GameRequestLayer* createGameRequest();
  static GameRequestLayer* create();
  GameRequestLayer() = default;

  bool init() override;
  void onEnter() override;
  void onExit() override;

  void refresh();
  void placeBelowLocation(const plat::Vec2& point);

  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  // The invitation at `index` of the list the popup's port holds, or null
  // outside it.
  const CPPInviteReceived* getRequestInfoForIndex(long index) const;

  void acceptButtonPressed(plat::Ref* item);
  void declineButtonPressed(plat::Ref* item);
  // A button face: the text centred on a nine-slice of `image`.
  plat::Scale9Sprite* getSpriteWithText(const std::string& text, const std::string& image);

  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void backButton(plat::Ref* sender);
  void removeSelf(float dt);

  plat::Scale9Sprite* getBubble() const { return bubble_; }
  plat::Sprite* getArrow() const { return arrow_; }
  plat::TableView* getTableView() const { return tableView_; }
  int getCellWidth() const { return cellWidth_; }
  int getMaxListHeight() const { return maxListHeight_; }

 private:
  plat::Size visible_;
  int cellWidth_ = 0;
  int cellHeight_ = kCellHeight;
  int maxListHeight_ = 2 * kCellHeight;
  int margin_ = 0;
  int inset_ = kInitialInset;
  int rowGap_ = kRowGap;
  plat::TableView* tableView_ = nullptr;  // a child of the bubble
  plat::Scale9Sprite* bubble_ = nullptr;  // a child
  plat::Sprite* arrow_ = nullptr;         // a child of the bubble
};
