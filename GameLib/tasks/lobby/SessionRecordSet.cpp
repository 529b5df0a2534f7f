/*
 * Works on task-layer records for the session controller, which carries them without knowing their
 * contents. It copies leaderboard entries into plain rows and deletes the records it is given.
 */
#include "GameLib/tasks/lobby/SessionRecordSet.h"

#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/GiftAchievementMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/ThemeGameListAdMessages.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace protocol {

std::vector<buzz::SessionRecordKeeper::LeaderRow> SessionRecordSet::leaderRows(
    const LeaderBoardInfo& board) {
  std::vector<LeaderRow> rows;
  rows.reserve(board.leaders.size());
  for (const auto& leader : board.leaders) {
    // Null entries are dropped, so the rows keep the board's order but can be fewer than its
    // leaders.
    if (!leader) continue;
    rows.push_back(LeaderRow{leader->user, leader->name, leader->money, leader->xp, leader->level});
  }
  return rows;
}

// Each overload needs the complete type from the headers above, since deleting an incomplete one
// would skip its destructor.
void SessionRecordSet::dispose(LeaderBoardInfo* record) { delete record; }
void SessionRecordSet::dispose(GiftInfo* record) { delete record; }
void SessionRecordSet::dispose(VirtualGiftStore* record) { delete record; }
void SessionRecordSet::dispose(VirtualThemeStore* record) { delete record; }
void SessionRecordSet::dispose(GamePdmsStruct* record) { delete record; }
void SessionRecordSet::dispose(GameChatActionStruct* record) { delete record; }

}  // namespace protocol
