// The session's close: what each error leads to (screen, stored transport,
// message, the logout notice), the transport switches and reconnects against
// the loopback game server, and the wait between reconnects in a row.
#include <gtest/gtest.h>

#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

class SignOutTest : public apptest::HubFixture {
 protected:
  void SetUp() override {
    plat::EventDispatcher::getInstance()->addCustomEventListener(
        AppController::kLogoutNotificationEvent, [this](plat::EventCustom*) { ++logoutNotices; });
  }
  buzz::XmppClientSettings* settings() { return CJabber::getInstance()->GetSettings(); }
  bool signedIn() { return CJabber::getInstance()->IsLoggedIn() && hub->getMineInfo(); }
  bool useTls() { return plat::UserDefault::getInstance()->getBoolForKey("use_tls", true); }
  // The next reconnect waits for the engine clock (the hub's timer "reconnect").
  bool reconnectWaiting() { return plat::Scheduler::getInstance()->isScheduled(hub.get(), "reconnect"); }
  // Launch and sign in as a guest from the choice.
  void signIn() {
    launch();
    engine->advanceMs(2100);
    hub->doGuestLogin();
    ASSERT_TRUE(framesUntil([&] { return signedIn(); }));
  }

  int logoutNotices = 0;
};

// Closes that do not reconnect, called as the session manager would.
TEST_F(SignOutTest, ClosesThatEndOnTheChoice) {
  launch();
  struct Case {
    int error, subCode;
    bool byUser;
  };
  // A refused login ends here whatever the controller's login-screen flag
  // says, so a refusal never starts another automatic login.
  const Case cases[] = {{2, 7, false}, {2, 0, false}, {3, 0, false}, {4, 0, true}, {4, 0, false},
                        {5, 0x1a, true}, {5, 0x1a, false}, {13, 0, true}, {8, 0, false}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + "/" + std::to_string(c.subCode));
    hub->StartGameScene();
    engine->frame();
    settings()->set_user("known-user");
    const int noticesBefore = logoutNotices;
    hub->OnLoggedOut(c.error, c.subCode, c.byUser);
    engine->frame();
    EXPECT_NE(screen<ModeScene>(), nullptr);
    EXPECT_EQ(logoutNotices, noticesBefore + 1);
    // Only the user's own logout keeps the user; the failures forget it.
    EXPECT_EQ(settings()->user(), c.error == 0 ? "known-user" : "");
    EXPECT_TRUE(useTls());
    EXPECT_EQ(hub->getMineInfo(), nullptr);
  }
}

TEST_F(SignOutTest, AnOfflineTableIsLeftAsItIs) {
  launch();
  hub->startFreshGame();
  engine->frame();
  ASSERT_NE(screen<GameScene>(), nullptr);
  settings()->set_user("known-user");
  hub->OnLoggedOut(8, 0, false);
  engine->frame();
  EXPECT_NE(screen<GameScene>(), nullptr);
  EXPECT_EQ(logoutNotices, 0);
  EXPECT_EQ(settings()->user(), "known-user");
}

TEST_F(SignOutTest, TheServerAskingForTlsSwitchesAndSignsInAgain) {
  startServer("{\"require_tls\": true}", true);
  signIn();
  EXPECT_TRUE(useTls());
  const auto connects = server->events("connect");
  ASSERT_EQ(connects.size(), 2u);
  EXPECT_EQ(connects[0].str("transport"), "plain");
  EXPECT_EQ(connects[1].str("transport"), "tls");
  EXPECT_EQ(logins(), 1);
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(SignOutTest, ARefusedTlsNeverTurnsToPlainWithoutTheSetting) {
  startServer("{\"refuse_tls\": true}");
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  ASSERT_TRUE(framesUntil([&] { return logoutNotices > 0; }));
  engine->advanceMs(3000);
  // Nothing runs that could connect again: no session thread, no timer.
  ASSERT_TRUE(pumpUntil([&] { return !CJabber::getInstance()->isMainThreadActive() && !reconnectWaiting(); }));
  EXPECT_TRUE(useTls());
  EXPECT_EQ(connections(), 1);
  EXPECT_NE(screen<ModeScene>(), nullptr);
  EXPECT_EQ(settings()->user(), "");
}

TEST_F(SignOutTest, ARefusedTlsTurnsToPlainWithTheSetting) {
  startServer("{\"refuse_tls\": true}");
  plat::UserDefault::getInstance()->setBoolForKey("allow_plain_fallback", true);
  signIn();
  EXPECT_FALSE(useTls());
  const auto connects = server->events("connect");
  ASSERT_EQ(connects.size(), 2u);
  EXPECT_EQ(connects[1].str("transport"), "plain");
}

TEST_F(SignOutTest, ADroppedSessionSignsInAgainAndReconnectsInARowWaitLonger) {
  // Every session is dropped right after its presence (over the plain
  // transport: over TLS a close within a few milliseconds of the login is
  // not always seen by the transport below).
  startServer("{\"faults\": [{\"after_stanzas\": 1, \"action\": \"close\"}]}", true);
  launch();
  engine->advanceMs(2100);
  hub->doGuestLogin();
  engine->frame();  // the lobby enters; from here on the engine clock stands still
  ASSERT_TRUE(pumpUntil([&] { return logins() >= 1 && logoutNotices >= 1; }));
  // The first reconnect goes at once; the server drops it again.
  ASSERT_TRUE(pumpUntil([&] { return logins() >= 2 && logoutNotices >= 2; }));
  // The next waits 1 s of the engine clock, then 2 s.
  ASSERT_TRUE(pumpUntil([&] { return reconnectWaiting(); }));
  EXPECT_EQ(connections(), 2);
  EXPECT_EQ(hub->reconnectDelayMs(), 2000);
  engine->advanceMs(900);
  ASSERT_TRUE(pumpUntil([&] { return reconnectWaiting(); }));
  EXPECT_EQ(connections(), 2);
  engine->advanceMs(150);
  ASSERT_TRUE(pumpUntil([&] { return logins() >= 3 && logoutNotices >= 3; }));
  EXPECT_EQ(hub->reconnectDelayMs(), 4000);
  engine->advanceMs(1500);
  ASSERT_TRUE(pumpUntil([&] { return reconnectWaiting(); }));
  EXPECT_EQ(connections(), 3);
  engine->advanceMs(600);
  ASSERT_TRUE(pumpUntil([&] { return connections() >= 4; }));
}

TEST_F(SignOutTest, ASessionThatStayedUpReconnectsAtOnce) {
  startServer("{}");
  signIn();
  // The server drops each session once it has answered a request on it (a
  // TLS session closed within a few milliseconds of its login is not always
  // seen as closed by the transport below).
  auto dropSoon = [&] {
    ASSERT_TRUE(roundTrip());
    server->sendCommand("{\"cmd\": \"action\", \"action\": \"close\"}");
  };
  // Two quick drops make the next reconnect wait...
  dropSoon();
  ASSERT_TRUE(framesUntil([&] { return logins() >= 2 && signedIn(); }));
  dropSoon();
  ASSERT_TRUE(pumpUntil([&] { return logoutNotices >= 2; }));
  EXPECT_GT(hub->reconnectDelayMs(), 0);
  engine->advanceMs(1100);
  ASSERT_TRUE(framesUntil([&] { return logins() >= 3 && signedIn(); }));
  // ...but a session that stayed up 30 s starts the count again.
  engine->advanceMs(30000);
  dropSoon();
  ASSERT_TRUE(pumpUntil([&] { return logoutNotices >= 3 && connections() >= 4; }));
}

}  // namespace

namespace {

// The wait doubles from 1 s with each reconnect in a row and stays at 30 s
// from the sixth on, however long the run of failures.
TEST_F(SignOutTest, TheReconnectWaitDoublesToItsThirtySecondCapAndStaysThere) {
  const std::pair<int, int> cases[] = {{0, 0},      {1, 1000},   {2, 2000},   {3, 4000},     {4, 8000},
                                       {5, 16000},  {6, 30000},  {7, 30000},  {8, 30000},    {9, 30000},
                                       {10, 30000}, {31, 30000}, {64, 30000}, {1000, 30000}};
  for (const auto& [failed, waitMs] : cases) {
    SCOPED_TRACE(failed);
    hub->signIn().failedReconnects = failed;
    EXPECT_EQ(hub->reconnectDelayMs(), waitMs);
  }
}

}  // namespace
