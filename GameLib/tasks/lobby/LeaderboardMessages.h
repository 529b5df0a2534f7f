// The friends' leaderboard, fetched once per login.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/MessageReading.h"
#include "GameLib/tasks/XmppTaskTemplates.h"

// Values stay the server's texts; `xp` is filled by the session's own
// leaderboard, not by this message.
struct LeaderInfoStruct {
  std::string rank;  // 1-based place in the hub's sorted list
  std::string user;  // a JID's text
  std::string name;
  std::string gender;
  std::string hash;
  std::string money;
  std::string xp;
  std::string level;
  std::string spareText3;
  std::string image;
  bool spareFlag = false;
};

// Owns its entries.
struct LeaderBoardInfo {
  std::vector<std::unique_ptr<LeaderInfoStruct>> leaders;
  std::string error;
};

namespace protocol {
std::unique_ptr<LeaderBoardInfo> readLeaderBoard(bool ok, const buzz::XmlElement* iq);
}  // namespace protocol

namespace talk_common {

// "mcg:iq:leaderboard"
class GetLeaderBoardTask : public buzz::XmppNotifierTask<LeaderBoardInfo> {
 public:
  using XmppNotifierTask::XmppNotifierTask;
  void GetLeaderBoard(const std::string& to);

 protected:
  std::unique_ptr<LeaderBoardInfo> ExtractFromPacket(bool ok, const buzz::XmlElement* iq) override {
    return protocol::readLeaderBoard(ok, iq);
  }
};

}  // namespace talk_common
