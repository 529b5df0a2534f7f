// The friends' leaderboard: the hub's copy, the user's row with the hub's
// balance, the order by chips and the ranks, and the players made known to
// the friend store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/MainScene.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "platform/SystemLog.h"
#include "platform/UserDefault.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

using Rows = std::vector<std::unique_ptr<LeaderInfoStruct>>;

std::unique_ptr<LeaderInfoStruct> row(const std::string& user, const std::string& name, const std::string& money,
                                      const std::string& image = "") {
  auto entry = std::make_unique<LeaderInfoStruct>();
  entry->user = user;
  entry->name = name;
  entry->money = money;
  entry->image = image;
  return entry;
}

// "rank:name:chips" per row of the hub's list.
std::vector<std::string> board(AppController* hub) {
  std::vector<std::string> lines;
  for (const auto& entry : *hub->getLeaderBoardList())
    lines.push_back(entry->rank + ":" + entry->name + ":" + entry->money);
  return lines;
}

class LeaderboardTest : public apptest::HubPeersFixture {
 protected:
  CFriendStore* store() { return g_mainApp->GetFriendStore(); }
};

TEST_F(LeaderboardTest, TheUsersRowTakesTheHubsBalanceAndIsRankedByIt) {
  startServer();
  launchToLobby();
  signInAsGuest();
  const std::string me = userName() + "@guest.tivoka.test";
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "GUEST", myJid(), "online");
  hub->setMoney("9000");
  CFriend* known = new CFriend("Ann", "ann", "ann@guest.tivoka.test", "online");
  store()->AddFriend(known);

  Rows rows;
  rows.push_back(row("ann@guest.tivoka.test", "Ann", "5000", "https://pic.example/ann.png"));
  rows.push_back(row(me, "Me", "100"));
  rows.push_back(row("bob@guest.tivoka.test", "Bob", "3000", "https://pic.example/bob.png"));
  rows.push_back(row("carl", "Carl", "lots"));
  hub->OnGetLeaderBoardSuccess(std::move(rows));

  EXPECT_EQ(board(hub.get()),
            (std::vector<std::string>{"1:Me:9000", "2:Ann:5000", "3:Bob:3000", "4:Carl:lots"}));
  // Known players take the row's picture; unknown ones are added, with the
  // address's node (the whole address without an "@") as their id; the
  // user himself is not.
  EXPECT_EQ(store()->GetFriend("ann")->getImageLink(), "https://pic.example/ann.png");
  ASSERT_NE(store()->GetFriend("bob"), nullptr);
  EXPECT_EQ(store()->GetFriend("bob")->GetFriendName(), "Bob");
  EXPECT_EQ(store()->GetFriend("bob")->getImageLink(), "https://pic.example/bob.png");
  ASSERT_NE(store()->GetFriend("carl"), nullptr);
  EXPECT_EQ(store()->GetFriend(userName()), nullptr);
  EXPECT_EQ(store()->size(), 3u);
  const auto& calls = screen<MainScene>()->refreshCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "refreshPlayerAvatar"), calls.end());

  // A later balance re-ranks the list.
  hub->setMoney("10");
  hub->updateLeaderboardListWithNewChips();
  EXPECT_EQ(board(hub.get()), (std::vector<std::string>{"1:Ann:5000", "2:Bob:3000", "3:Me:10", "4:Carl:lots"}));

  // A new answer replaces the list.
  Rows again;
  again.push_back(row("dan@guest.tivoka.test", "Dan", "1"));
  hub->OnGetLeaderBoardSuccess(std::move(again));
  EXPECT_EQ(board(hub.get()), (std::vector<std::string>{"1:Dan:1"}));
}

TEST_F(LeaderboardTest, WithoutTheOwnRecordTheServersOrderStays) {
  launchToLobby();
  Rows rows;
  rows.push_back(row("ann@guest.tivoka.test", "Ann", "10"));
  rows.push_back(row("bob@guest.tivoka.test", "Bob", "30"));
  rows.front()->rank = "7";
  hub->OnGetLeaderBoardSuccess(std::move(rows));
  EXPECT_EQ(board(hub.get()), (std::vector<std::string>{"7:Ann:10", ":Bob:30"}));
}

// A row whose chips no formatter can hold or negate is left out, each with
// one line; the others keep their place by chips.
TEST_F(LeaderboardTest, RowsWithChipsNoScreenCanShowAreLeftOut) {
  launchToLobby();
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "GUEST", "me@guest.tivoka.test", "online");
  plat::RecordingSystemLog log;
  Rows rows;
  rows.push_back(row("a@x", "Least", "-9223372036854775808"));
  rows.push_back(row("b@x", "Above", "-9223372036854775807"));
  rows.push_back(row("c@x", "Most", "9223372036854775807"));
  rows.push_back(row("d@x", "Past", "9223372036854775808"));
  rows.push_back(row("e@x", "Minus", "-1"));
  rows.push_back(row("f@x", "Zero", "0"));
  rows.push_back(row("g@x", "Words", "lots"));
  hub->OnGetLeaderBoardSuccess(std::move(rows));
  EXPECT_EQ(board(hub.get()), (std::vector<std::string>{"1:Most:9223372036854775807", "2:Zero:0", "3:Words:lots",
                                                        "4:Minus:-1", "5:Above:-9223372036854775807"}));
  std::vector<std::string> refusals;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("refused") != std::string::npos) refusals.push_back(line.text);
  const std::string range = ": outside -9223372036854775807 to 9223372036854775807\n";
  EXPECT_EQ(refusals, (std::vector<std::string>{
                          "refused mcg:iq:leaderboard row of a@x: leader/money = -9223372036854775808" + range,
                          "refused mcg:iq:leaderboard row of d@x: leader/money = 9223372036854775808" + range}));
}

// The user is never added as his own friend: a social user by his social
// id, a guest by his user name.
TEST_F(LeaderboardTest, TheUserIsNotAddedToTheFriendStore) {
  startServer();
  launchToLobby();
  signInAsGuest();
  // The social id as stored, and the user's node as the session names it.
  plat::UserDefault::getInstance()->setStringForKey("FB_AccountUserIdIdKey", "55");
  Rows rows;
  rows.push_back(row(userName() + "@guest.tivoka.test", "Me", "1"));
  rows.push_back(row("fb_55@tivoka.test", "Me too", "1"));
  rows.push_back(row("55@tivoka.test", "Me again", "1"));
  rows.push_back(row("fb_56@tivoka.test", "Other", "1"));
  hub->OnGetLeaderBoardSuccess(std::move(rows));
  EXPECT_EQ(store()->size(), 1u);
  EXPECT_NE(store()->GetFriend("fb_56"), nullptr);

  // Not a guest any more: the same user name is another player.
  store()->ClearStore();
  plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "");
  Rows again;
  again.push_back(row(userName() + "@guest.tivoka.test", "Namesake", "1"));
  hub->OnGetLeaderBoardSuccess(std::move(again));
  EXPECT_NE(store()->GetFriend(userName()), nullptr);
}

}  // namespace
