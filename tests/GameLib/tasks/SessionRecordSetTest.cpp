// The task layer's keeper of the records the session controller carries:
// a leaderboard read from the wire reaches the controller's friend store,
// and untaken records are freed.
#include "GameLib/tasks/lobby/SessionRecordSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/GiftAchievementMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/ThemeGameListAdMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

// Gives records straight to the session controller, without logging in, and checks what becomes of
// them. SetUp installs the fixture's record set as the keeper behind SessionServices; one test
// then passes a parsed leaderboard through to the friend store, the other passes records that find
// no taker. The keeper is installed as a raw pointer to a fixture member, so it has to be
// withdrawn before the fixture is destroyed.
class SessionRecordSetTest : public ::testing::Test {
 protected:
  void SetUp() override { buzz::SessionServices::installRecords(&records); }
  void TearDown() override {
    // The controller goes first and the queue is run next, both while the keeper is still
    // installed, so that a record let go on the way can still reach it.
    CJabber::destruct();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    buzz::SessionServices::installRecords(nullptr);
  }

  testsupport::TestHome home;
  protocol::SessionRecordSet records;
};

TEST_F(SessionRecordSetTest, AFetchedLeaderboardFillsTheFriendStore) {
  auto* settings = new buzz::XmppClientSettings();
  settings->set_user("me");
  settings->set_app_name("Tivoka");
  CJabber* jabber = CJabber::init(settings);
  auto board = protocol::readLeaderBoard(
      true, taskstest::parseStanza("<iq type='result' id='1'><query xmlns='mcg:iq:leaderboard'>"
                        "<leader><user>ann@tivoka.test</user><name>Ann</name><money>900</money>"
                        "<level>4</level></leader>"
                        "<leader><user>me@tivoka.test</user><name>Me</name></leader>"
                        "</query></iq>")
                .get());
  ASSERT_TRUE(board);
  // Money and level are still text in these rows; the friend store holds them as numbers, "900"
  // here against 900 below.
  const std::vector<buzz::SessionRecordKeeper::LeaderRow> rows = records.leaderRows(*board);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].jid, "ann@tivoka.test");
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].money, "900");
  EXPECT_EQ(rows[0].level, "4");

  jabber->OnLeaderBoardReceived(true, board.release());  // the controller frees it
  CFriend* ann = jabber->GetFriendStore()->GetFriend("ann@tivoka.test");
  ASSERT_NE(ann, nullptr);
  EXPECT_EQ(ann->money(), 900);
  EXPECT_EQ(ann->level(), 4);
  // This row came without money or level and must still make a friend, one recognised as the user
  // set in the settings.
  ASSERT_NE(jabber->GetFriendStore()->GetFriend("me@tivoka.test"), nullptr);
  EXPECT_TRUE(jabber->GetFriendStore()->GetFriend("me@tivoka.test")->isMe());
}

TEST_F(SessionRecordSetTest, RecordsNobodyTakesAreFreed) {
  auto* settings = new buzz::XmppClientSettings();
  settings->set_app_name("Tivoka");
  CJabber* jabber = CJabber::init(settings);
  // Nothing is connected: each record comes back here and is deleted (the
  // sanitizers would report a leak or a double free).
  jabber->OnBuyGiftItemSuccess(new GiftInfo());
  jabber->OnGetGiftStoreItemsSuccess("tag", new VirtualGiftStore());
  jabber->OnGetThemeStoreItemsSuccess("tag", new VirtualThemeStore());
  jabber->OnGetPdmsSuccess(new GamePdmsStruct());
  jabber->OnChatActionSuccess(new GameChatActionStruct());
  // A failed fetch that still carries a record has to free it as well.
  jabber->OnLeaderBoardReceived(false, new LeaderBoardInfo());
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
}

}  // namespace
