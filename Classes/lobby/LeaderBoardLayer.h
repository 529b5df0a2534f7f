// STAND-IN until the friends leaderboard popup is built: an empty layer
// under the popup's create call that counts its refreshes.
#pragma once

#include "platform/engine/Layer.h"

class LeaderBoardLayer : public plat::Layer {
 public:
  static constexpr int kLobbyTag = 105;
  static constexpr int kLobbyDepth = 9000;
  static LeaderBoardLayer* createLeaderBoard() { return create(); }
  PLAT_CREATE_FUNC(LeaderBoardLayer)
  void refreshLeaderboardList() { ++refreshes_; }
  int refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};
