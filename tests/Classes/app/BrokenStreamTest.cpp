// A stream the server breaks with a stanza the client cannot take: a
// malformed one, one past the parser's size limit, or one nested past its
// depth limit. At a running table the session closes on it as on a drop:
// the hub signs in again by itself, the active-table check finds the kept
// seat, the rejoin takes it and the table comes back with its 52 cards and
// plays on to the result. A malformed answer to the login itself still ends
// on the online/offline choice, with no second connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/XmppStanzaParser.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "host/TrickLog.h"
#include "platform/Scheduler.h"
#include "platform/engine/EventDispatcher.h"
#include "tests/Classes/app/LoopbackTableTestSupport.h"

namespace {

// The seat is kept while the client is away; my turns wait for me.
constexpr const char* kScenario =
    "{\"table\": {\"seed\": 11, \"bot_delay_ms\": 20, \"card_pause_ms\": 20, \"trick_pause_ms\": 40,"
    " \"turn_timeout_ms\": 600000, \"keep_seat\": true}}";

// A push of the server's carrying `payload` in its query, as a stdin command.
std::string pushCommand(const std::string& payload) {
  return "{\"cmd\": \"push\", \"ns\": \"tivoka:test:broken\", \"payload\": \"" + payload + "\"}";
}

struct BrokenStanza {
  const char* name;
  std::function<std::string()> command;
};

void PrintTo(const BrokenStanza& stanza, std::ostream* out) { *out << stanza.name; }

class BrokenStreamFixture : public apptest::LoopbackTableFixture {
 protected:
  void SetUp() override {
    plat::EventDispatcher::getInstance()->addCustomEventListener(
        AppController::kLogoutNotificationEvent, [this](plat::EventCustom*) { ++logoutNotices; });
  }

  int logoutNotices = 0;
};

class BrokenStreamTest : public BrokenStreamFixture, public ::testing::WithParamInterface<BrokenStanza> {};
class BrokenLoginTest : public BrokenStreamFixture {};

TEST_P(BrokenStreamTest, AtARunningTableSignsInAgainAndRejoinsWithItsCards) {
  // The game under way and waiting for my card, the table on screen.
  ASSERT_NO_FATAL_FAILURE(joinUntilMyTurn(kScenario));
  const std::string table = hub->getGame()->getTableId();
  ASSERT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());
  const long redrawsBefore = redraws();

  server->sendCommand(GetParam().command());
  ASSERT_TRUE(framesUntil([&] { return logoutNotices == 1; }));
  // Back at the same table, rebuilt from the state the rejoin brought.
  ASSERT_TRUE(framesUntil(
      [&] { return logins() == 2 && tableEvents("rejoined") == 1 && redraws() > redrawsBefore && settled(); },
      60000));
  EXPECT_EQ(connections(), 2);
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_EQ(hub->getGame()->getTableId(), table);
  EXPECT_NE(screen<GameScene>(), nullptr);
  EXPECT_EQ(host::TrickLog::cardsOnScreen(*layer()), 52) << host::TrickLog::breakdown(*layer());

  // Played on to the end on the second connection.
  ASSERT_TRUE(playUntil([&] { return tableEvents("result") >= 1; }));
  ASSERT_TRUE(framesUntil([&] { return animated(ANIMATE_RESULT_SCENE); }));
  EXPECT_EQ(logins(), 2);
  EXPECT_EQ(logoutNotices, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stanzas, BrokenStreamTest,
    ::testing::Values(
        BrokenStanza{"Malformed", [] { return std::string("{\"cmd\": \"action\", \"action\": \"malformed\"}"); }},
        BrokenStanza{"PastTheSizeLimit",
                     [] { return pushCommand(std::string(buzz::XmppStanzaParser::kMaxStanzaBytes + 1024, 'A')); }},
        BrokenStanza{"PastTheDepthLimit",
                     [] {
                       const int depth = buzz::XmppStanzaParser::kMaxStanzaDepth;
                       std::string nested;
                       for (int i = 0; i < depth; ++i) nested += "<a>";
                       for (int i = 0; i < depth; ++i) nested += "</a>";
                       return pushCommand(nested);
                     }}),
    [](const ::testing::TestParamInfo<BrokenStanza>& info) { return std::string(info.param.name); });

// Before the login completed, a malformed answer is a failed sign-in: the
// choice, the user forgotten, and nothing that would connect again.
TEST_F(BrokenLoginTest, AMalformedAnswerEndsOnTheChoice) {
  startServer("{\"login\": \"malformed\"}");
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return logoutNotices == 1; }));
  engine->advanceMs(60000);
  ASSERT_TRUE(pumpUntil([&] {
    return !CJabber::getInstance()->isMainThreadActive() &&
           !plat::Scheduler::getInstance()->isScheduled(hub.get(), "reconnect");
  }));
  engine->frame();
  EXPECT_NE(screen<ModeScene>(), nullptr);
  EXPECT_EQ(connections(), 1);
  EXPECT_EQ(logins(), 0);
  EXPECT_EQ(logoutNotices, 1);
  EXPECT_EQ(CJabber::getInstance()->GetSettings()->user(), "");
}

}  // namespace
