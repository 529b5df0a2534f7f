// Answers that come after the hub is gone: the sign-in requests' answers,
// the social sign-in's result, a dialog answered late and a screen
// hand-over that waits for the lobby. Each holds a weak handle to the
// service that asked, so it is dropped instead of reaching a freed object
// (the sanitizer build would report that).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/Application.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace {

using testsupport::EngineDriver;

class LateAnswersTest : public apptest::HubFixture {
 protected:
  static std::unique_ptr<GamePdmsStruct> pdms(const std::vector<std::string>& texts) {
    auto record = std::make_unique<GamePdmsStruct>();
    record->pdms = texts;
    return record;
  }
  static std::unique_ptr<LeaderBoardInfo> leaders() {
    auto record = std::make_unique<LeaderBoardInfo>();
    auto row = std::make_unique<LeaderInfoStruct>();
    row->user = "ann@tivoka.test";
    row->name = "Ann";
    row->money = "500";
    record->leaders.push_back(std::move(row));
    return record;
  }
  // Every answer of the sign-in requests, as the session hands them over.
  static void answerAll(const protocol::LoginRequestCallbacks& callbacks) {
    callbacks.pdms(true, pdms({"Late"}));
    callbacks.pdms(false, nullptr);
    callbacks.gameStuff(true, std::make_unique<GameStuffStruct>());
    callbacks.leaderBoard(true, leaders());
    callbacks.invitations(true, std::make_unique<InviteReceivedStructList>());
    callbacks.activeTable(false, nullptr);
  }
};

TEST_F(LateAnswersTest, SignInAnswersReachTheirServicesWhileTheHubLivesAndAreDroppedAfterIt) {
  launch();
  const protocol::LoginRequestCallbacks callbacks = hub->m_signIn->loginCallbacks();
  callbacks.pdms(true, pdms({"Good game"}));
  EXPECT_EQ(hub->m_pdmsArray, std::vector<std::string>{"Good game"});
  callbacks.leaderBoard(true, leaders());
  ASSERT_NE(hub->getLeaderBoardList(), nullptr);
  EXPECT_EQ(hub->getLeaderBoardList()->size(), 1u);

  endHub();
  answerAll(callbacks);
}

TEST_F(LateAnswersTest, ASocialSignInResultAfterTheHubIsGoneWritesNothing) {
  plat::plugin::FakeSocialNetwork network;
  plat::plugin::FakeSocialNetwork::Account account;
  account.userId = "1001";
  account.accessToken = "token-1001";
  network.setAccount(account);
  network.leaveLoginsUnanswered(true);
  plat::UserDefault* store = plat::UserDefault::getInstance();
  launch();
  for (const bool hubGone : {false, true}) {
    SCOPED_TRACE(hubGone ? "the hub gone" : "the hub alive");
    store->setStringForKey("FB_AccountUserIdIdKey", "");
    network.setSignedIn(false);
    hub->doFbLogin();
    if (hubGone) endHub();
    // The user comes back from the network's dialog signed in.
    network.setSignedIn(true);
    FacebookHandler::getInstance()->onActionResult(nullptr, FacebookHandler::kLoginSucceed, std::nullopt);
    EXPECT_EQ(store->getStringForKey("FB_AccountUserIdIdKey"), hubGone ? "" : "1001");
  }
}

TEST_F(LateAnswersTest, AnAdminMessageAnsweredAfterTheHubIsGoneOpensNothing) {
  launch();
  hub->StartGameScene();
  engine->frame();
  ASSERT_NE(screen<MainScene>(), nullptr);
  plat::Application* app = plat::Application::getInstance();
  app->reset();
  auto message = std::make_unique<CPPAdminMessage>();
  message->type = "promo";
  message->heading = "News";
  message->message = "A message for you";
  message->positiveButton = "Open";
  message->actionUrl = "https://tivoka.test/offer?id=7";
  hub->OnAdminMessageReceived(std::move(message));
  engine->advanceMs(400);
  plat::Node* notice = engine->findByTag(AppController::kNoticeTag);
  plat::Node* button = notice ? EngineDriver::findByTag(notice, PopUpDialog::kPositiveButtonTag) : nullptr;
  ASSERT_NE(button, nullptr);

  endHub();
  engine->tapNode(button);
  EXPECT_TRUE(app->openedUrls().empty());
}

TEST_F(LateAnswersTest, ARefusedRejoinsNoticeWaitingForTheLobbyIsDroppedWithTheHub) {
  launch();
  ASSERT_EQ(screen<MainScene>(), nullptr);
  hub->OnJoinActiveTableError("t1@table.tivoka.test", "The table has ended.");
  endHub();
  plat::EventDispatcher::getInstance()->dispatchCustomEvent(AppController::kShowGameSceneEvent);
  EXPECT_EQ(engine->findByTag(AppController::kNoticeTag), nullptr);
}

}  // namespace
