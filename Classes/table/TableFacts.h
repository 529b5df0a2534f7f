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
  const std::string& tableId() const { return m_tableId; }
  const std::string& gameType() const { return m_gameType; }
  const int& gameMode() const { return m_gameMode; }

  void setTableId(const std::string& tableId) { m_tableId = tableId; }
  void setGameType(const std::string& gameType) { m_gameType = gameType; }
  void setGameMode(int gameMode) { m_gameMode = gameMode; }

  // The kind of table a join or create answer gave.
  void joined(int gameMode, const std::string& gameType) {
    m_gameMode = gameMode;
    m_gameType = gameType;
  }

 private:
  std::string m_tableId;
  std::string m_gameType;
  int m_gameMode = 0;
};
