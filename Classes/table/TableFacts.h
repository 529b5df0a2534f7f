// Which table the user sits at: its id, game type and game mode. The hub's
// table session owns the one copy; the view controllers it makes read and
// write it through this handle. A successful join or create answer sets the
// kind of table before any model exists, and a table model being built names
// the table. The id outlives the model: requests sent after the table went
// still name the table the user sat at.
//
// Main thread only.
#pragma once

#include <string>

class TableFacts {
 public:
  const std::string& tableId() const { return tableId_; }
  const std::string& gameType() const { return gameType_; }
  const int& gameMode() const { return gameMode_; }

  void setTableId(const std::string& tableId) { tableId_ = tableId; }
  void setGameType(const std::string& gameType) { gameType_ = gameType; }
  void setGameMode(int gameMode) { gameMode_ = gameMode; }

  // The kind of table a join or create answer gave.
  void joined(int gameMode, const std::string& gameType) {
    gameMode_ = gameMode;
    gameType_ = gameType;
  }

 private:
  std::string tableId_;
  std::string gameType_;
  int gameMode_ = 0;
};
