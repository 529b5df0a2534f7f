/*
 * Asks the server for the leaderboard and turns the answer into a LeaderBoardInfo. GetLeaderBoard
 * sends an empty query element in a get packet, and the task's ExtractFromPacket passes the answer
 * to readLeaderBoard, which looks for elements in that same namespace. The reader returns a record
 * on every path, so failure shows in its error text and not as a null pointer.
 */
#include "GameLib/tasks/lobby/LeaderboardMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::name;

namespace {

const std::string kNsLeaders = "mcg:iq:leaderboard";
const QName QN_LEADERS_QUERY = name(kNsLeaders, "query");
const QName QN_LEADERS_LEADER = name(kNsLeaders, "leader");
const QName QN_LEADERS_LEVEL = name(kNsLeaders, "level");
const QName QN_LEADERS_USER = name(kNsLeaders, "user");
const QName QN_LEADERS_NAME = name(kNsLeaders, "name");
const QName QN_LEADERS_GENDER = name(kNsLeaders, "gender");
const QName QN_LEADERS_HASH = name(kNsLeaders, "hash");
const QName QN_LEADERS_MONEY = name(kNsLeaders, "money");
const QName QN_LEADERS_IMAGE = name(kNsLeaders, "image");
const QName QN_LEADERS_ERROR = name(kNsLeaders, "error");

}  // namespace

namespace protocol {

std::unique_ptr<LeaderBoardInfo> readLeaderBoard(bool ok, const XmlElement* iq) {
  auto record = std::make_unique<LeaderBoardInfo>();
  if (!ok) {
    // The error is looked up directly under the iq, not inside the query. A fixed text stands in
    // when the element is missing.
    const XmlElement* error = child(iq, QN_LEADERS_ERROR);
    record->error = error ? error->BodyText() : "Error retrieving leaderboard";
    return record;
  }
  const XmlElement* query = child(iq, QN_LEADERS_QUERY);
  // A successful answer without a query gives no leaders and no error text, just like a query that
  // holds no leader.
  if (!query) return record;
  for (const XmlElement* e = query->FirstNamed(QN_LEADERS_LEADER); e; e = e->NextNamed(QN_LEADERS_LEADER)) {
    // rank and xp are not read here and stay empty.
    auto leader = std::make_unique<LeaderInfoStruct>();
    textIfPresent(e, QN_LEADERS_LEVEL, leader->level);
    textIfPresent(e, QN_LEADERS_USER, leader->user);
    textIfPresent(e, QN_LEADERS_NAME, leader->name);
    textIfPresent(e, QN_LEADERS_GENDER, leader->gender);
    textIfPresent(e, QN_LEADERS_HASH, leader->hash);
    textIfPresent(e, QN_LEADERS_MONEY, leader->money);
    textIfPresent(e, QN_LEADERS_IMAGE, leader->image);
    record->leaders.push_back(std::move(leader));
  }
  return record;
}

}  // namespace protocol

namespace talk_common {

void GetLeaderBoardTask::GetLeaderBoard(const std::string& to) {
  MakePacket(buzz::STR_GET, buzz::Jid(to))->AddElement(new XmlElement(QN_LEADERS_QUERY, true));
}

}  // namespace talk_common
