// The table screen's own requests against the loopback game server: a
// seat's chat blocked or unblocked and a cheat claim, each sent to the
// table's address, and what their answers do.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/game/Game.h"
#include "Classes/table/MainView.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "tests/Classes/app/HubTestSupport.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"

namespace {

constexpr const char* kScenario =
    "{\"answers\": {"
    "\"game:iq:chatactions\": [{\"result\": \"<playerid>ann@tivoka.test</playerid><block/>\"},"
    " {\"error\": \"Not at this table\"}],"
    "\"mcg:iq:claimcheater\": [{\"result\": \"\"}, {\"error\": \"No proof\"}]}}";

class TableRequestsServerTest : public apptest::HubPeersFixture {
 protected:
  void SetUp() override {
    startServer(kScenario);
    launchToLobby();
    signInAsGuest();
    hub->setGame(std::make_unique<Game>(*hub, apptest::onlineTableRecord()));
    hub->showGameTable(hub->getGame());
    engine->frame();
  }
};

TEST_F(TableRequestsServerTest, AChatActionGoesToTheTableAndItsAnswerToItsQueue) {
  hub->performChatActionFor(apptest::kOnlineTableId, "ann@tivoka.test", "block");
  ASSERT_TRUE(waitForRequests("game:iq:chatactions", 1));
  const std::string block = requests("game:iq:chatactions")[0].str("xml");
  EXPECT_NE(block.find(std::string("to=\"") + apptest::kOnlineTableId + "\""), std::string::npos) << block;
  EXPECT_NE(block.find(">ann@tivoka.test</playerid>"), std::string::npos) << block;
  EXPECT_NE(block.find("<block"), std::string::npos) << block;
  ASSERT_TRUE(pumpUntil([&] { return animated(ANIMATE_CHAT_ACTION); }));

  hub->performChatActionFor(apptest::kOnlineTableId, "ann@tivoka.test", "unblock");
  ASSERT_TRUE(waitForRequests("game:iq:chatactions", 2));
  EXPECT_NE(requests("game:iq:chatactions")[1].str("xml").find("<unblock"), std::string::npos);
  ASSERT_TRUE(pumpUntil([&] { return animated(ANIMATE_CHAT_ACTION_ERROR); }));

  // Any other word sends nothing.
  hub->performChatActionFor(apptest::kOnlineTableId, "ann@tivoka.test", "mute");
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(requests("game:iq:chatactions").size(), 2u);
}

TEST_F(TableRequestsServerTest, ACheatClaimNamesTheAccusedAndARefusalSaysWhy) {
  hub->cheatClaim(apptest::kOnlineTableId, "bob@guest.tivoka.test");
  ASSERT_TRUE(waitForRequests("mcg:iq:claimcheater", 1));
  const std::string claim = requests("mcg:iq:claimcheater")[0].str("xml");
  EXPECT_NE(claim.find(std::string("to=\"") + apptest::kOnlineTableId + "\""), std::string::npos) << claim;
  EXPECT_NE(claim.find(">bob@guest.tivoka.test</cheater>"), std::string::npos) << claim;
  ASSERT_TRUE(roundTrip());
  engine->frame();
  EXPECT_EQ(engine->findLabel("No proof"), nullptr);

  hub->cheatClaim(apptest::kOnlineTableId, "bob@guest.tivoka.test");
  ASSERT_TRUE(pumpUntil([&] { return engine->findLabel("No proof") != nullptr; }));
}

// A table state asked for while the session goes is refused, not taken as
// asked and left parked: the next ask goes out.
TEST_F(TableRequestsServerTest, ATableStateAskedWhileTheSessionGoesIsAskedAgain) {
  ASSERT_TRUE(roundTrip());
  const size_t before = requests("game:iq:activetable").size();
  CJabber* session = CJabber::getInstance();
  CJabberTestPeer::setTearingDown(*session, true);
  hub->askForTableState();
  // So is a rejoin of the table that answer names: the try is not counted.
  hub->OnAskForActiveTableSuccess(apptest::kOnlineTableId);
  CJabberTestPeer::setTearingDown(*session, false);
  EXPECT_EQ(CJabberTestPeer::queued(*session), 0u);
  EXPECT_EQ(hub->invites().m_activeTableJoinAttempts, 0);
  hub->askForTableState();
  ASSERT_TRUE(waitForRequests("game:iq:activetable", before + 1));
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(requests("game:iq:activetable").size(), before + 1);
}

}  // namespace
