// The task layer's side of the records the session controller carries
// without knowing them: the leaderboard's rows, and freeing a record that no
// receiver took. Installed at start-up with
// buzz::SessionServices::installRecords.
#pragma once

#include <vector>

#include "GameLib/xmpp/session/SessionServices.h"

namespace protocol {

class SessionRecordSet : public buzz::SessionRecordKeeper {
 public:
  std::vector<LeaderRow> leaderRows(const LeaderBoardInfo& board) override;
  void dispose(LeaderBoardInfo* record) override;
  void dispose(GiftInfo* record) override;
  void dispose(VirtualGiftStore* record) override;
  void dispose(VirtualThemeStore* record) override;
  void dispose(GamePdmsStruct* record) override;
  void dispose(GameChatActionStruct* record) override;
};

}  // namespace protocol
