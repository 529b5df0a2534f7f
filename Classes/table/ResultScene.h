// The result screen: laid over the table layer when a game ends. The local
// player's tile and heading on the left, every other player as a row of a
// ranked column on the right, the count-down to the next round with its
// progress bar, the stand-up toggle and the back button that leaves the
// table. It swallows every touch and key that would reach the table.
//
// Why-notes:
// - The rows are the layer's own copies, sorted by rank; the record it was
//   made from may go at once.
// - The view controller is the hub's current one, read each time it is
//   needed: the table may be dropped (and its view with it) while the
//   screen is still shown. Without one a view stays empty and back only
//   switches the screen.
// - Tiles are held by the map until the views take them; a tile no view
//   shows goes with the layer.
//
// The layer is in ResultScene.cpp, the tile builders in ResultTiles.cpp.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/table/TablePort.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Ref.h"

namespace plat {
class LayerColor;
class Node;
}  // namespace plat

class MainView;

class ResultScene : public plat::Layer {
 public:
  static constexpr int kCountLabelTag = 200;
  static constexpr int kProgressBarTag = 402;
  static constexpr int kProgressFrameTag = 403;
  static constexpr int kBackButtonTag = 1305;
  static constexpr int kStandUpCheckTag = 2001;          // standup::kCheckTag
  static constexpr int kStandUpCheckSelectedTag = 2002;  // standup::kCheckSelectedTag
  static constexpr int kStandUpNormalTag = 2003;         // standup::kNormalTag
  static constexpr int kStandUpSelectedTag = 2004;       // standup::kSelectedTag
  static constexpr int kRankBadgeTag = 7000;
  static constexpr float kProgressIntervalSec = 0.02f;
  static constexpr float kCountIntervalSec = 1.0f;
  static constexpr const char* kProgressKey = "updateTimer";
  static constexpr const char* kFirstCountKey = "shownextRoundStartTime";
  static constexpr const char* kCountKey = "nextRoundStartTime";
  static constexpr const char* kFont = "fonts/Gudea-Bold.ttf";
  static constexpr const char* kCountCaption = "Game will start in";
  static constexpr const char* kStandUpText = "Stand up for next Round";
  static constexpr const char* kTickedBox = "tvka_result_standup3.png";
  static constexpr const char* kEmptyBox = "tvka_result_standup2.png";

  // Null when the set-up fails.
  static ResultScene* createScene(const ResultScreenInfo& info);
  static ResultScene* createScene(const ResultScreenInfo& info, TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
  PLAT_CREATE_FUNC(ResultScene)

  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void acceptTouchesOnPopUp();
  void showMenuButtons();
  void createIdAndResultMap();
  void createLeftViewOfMyPlayer();
  void createRightView();
  void createUpperHalf(const std::vector<plat::Node*>& rows);
  void createLowerHalf(const std::vector<plat::Node*>& rows);
  // The placed column, shrunk about its middle (or moved) when it would
  // leave the screen: six players' rows do not fit at the spacing above.
  void fitColumnOnScreen(const std::vector<plat::Node*>& rows);
  void showProgressTimer(float dt);
  void updateTimer(float dt);
  void shownextRoundStartTime(float dt);
  void nextRoundStartTime(float dt);
  void showStandUpForNextRound();
  void standUpForNextRoundPressed(plat::Ref* sender);
  void backButtonPressed(plat::Ref* sender);

  // --- tiles and rows (ResultTiles.cpp) ---
  plat::Node* createWinner(FinalResult* row);
  // Null when the row's player has no seat record or no avatar.
  plat::Node* createLoser(FinalResult* row);
  plat::Node* createOtherPlayers(FinalResult* row);
  // The tile's user data must be its row.
  plat::Node* createResultWithFullInfo(plat::Node* tile);

  // "-" and the short form for a loss.
  static std::string moneyText(int amount);
  static std::string moneyText(int amount, const TablePortRef& port);
  // "2nd", "3rd", else the rank followed by "th".
  static std::string rankHeading(int rank);

  // The count-down to the next round has run out: its time has come and the
  // count shows 0 (or was never shown).
  bool isCountedDown() const;

  const std::vector<std::unique_ptr<FinalResult>>& getResults() const { return results_; }
  plat::Node* tileOf(const std::string& playerId) const;
  plat::LayerColor* getBackground() const { return background_; }
  plat::Size getWinnerReferenceSize() const { return winnerSize_; }
  plat::Size getOtherReferenceSize() const { return otherSize_; }

 protected:
  ResultScene() = default;

 private:
  bool setUp(const ResultScreenInfo& info);
  // The port's current view controller, or null.
  MainView* view() const;
  // The local player's id, or empty.
  std::string myId() const;
  int rowCount() const { return static_cast<int>(results_.size()); }
  bool isLast(const FinalResult& row) const { return row.rank == rowCount(); }
  // Whole seconds the count-down starts from.
  double remainingSec() const;
  plat::Node* avatarFor(const FinalResult& row, bool needSeat) const;
  plat::Node* rankBadge(const std::string& picture, const std::string& text) const;
  plat::Node* roundFrame(plat::Node* avatar, float radius, float fitSide) const;
  plat::Node* loserGlow() const;
  plat::Node* redDisc(float width, float height) const;
  plat::Node* tileAround(plat::Node* picture, FinalResult* row) const;

  plat::LayerColor* background_ = nullptr;  // a child
  std::vector<std::unique_ptr<FinalResult>> results_;
  std::map<std::string, plat::RefPtr<plat::Node>> tiles_;
  plat::Size visibleSize_;
  plat::Size winnerSize_;
  plat::Size otherSize_;
  double arrivalTime_ = 0;
  double nextRoundTime_ = 0;
  double totalSec_ = 0;
  bool offline_ = false;  // the table was an offline one when the result came
  TablePortRef port_;
};
