// The table's view controller, as far as the hub needs it so far: one per
// shown table, owned by the hub. It copies what it shows of the table model,
// makes the table scene the running scene, and queues the animation events
// the model emits (first in, first out; the table layer that applies them
// comes with the table screen, so here they only wait).
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "Classes/game/NetworkEvents.h"
#include "Classes/game/TableObjects.h"

class Game;
class GameScene;

class MainView {
 public:
  MainView() = default;
  virtual ~MainView();
  MainView(const MainView&) = delete;
  MainView& operator=(const MainView&) = delete;

  // Copies the model, replaces the running scene with the table scene and,
  // for a game in progress, notes the rebuild of its view.
  void createGame(Game* game);
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event);
  void setCardThrown() { cardThrown_ = true; }
  // Kept (retained) while set; null clears it.
  void setGameScene(GameScene* scene);
  GameScene* getGameScene() const { return scene_; }

  // The seated player with the id, or null.
  Player* getPlayerInfo(const std::string& playerId);
  // The seat of the id; -1 when it is not seated.
  int getPlayerIndexById(const std::string& playerId) const;
  std::string getTableId() const { return tableId_; }
  std::string getTableType() const { return tableType_; }
  bool isUserPlayingOffline() const { return offline_; }
  void refreshLeaderboard() { ++leaderboardRefreshes_; }

  // What the stand-in records.
  const std::deque<std::unique_ptr<GameAnimation>>& queuedEvents() const { return events_; }
  bool isCardThrown() const { return cardThrown_; }
  int rebuilds() const { return rebuilds_; }
  int leaderboardRefreshes() const { return leaderboardRefreshes_; }

 private:
  std::string tableId_;
  std::string tableType_;
  bool offline_ = false;
  bool cardThrown_ = false;
  int rebuilds_ = 0;
  int leaderboardRefreshes_ = 0;
  std::map<int, std::unique_ptr<Player>> seats_;
  std::deque<std::unique_ptr<GameAnimation>> events_;
  GameScene* scene_ = nullptr;  // retained
};
