// Answers that come after the hub is gone: the sign-in requests' answers,
// the social sign-in's result, a dialog answered late, a screen hand-over
// that waits for the lobby, the table's requests' answers, the lobby
// buttons' archives and a player's downloaded picture. Each holds a weak
// handle to the service that asked, so it is dropped instead of reaching a
// freed object (the sanitizer build would report that).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/app/Messages.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "platform/Application.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/Classes/app/HubTestSupport.h"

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
  const protocol::LoginRequestCallbacks callbacks = hub->signIn().loginCallbacks();
  callbacks.pdms(true, pdms({"Good game"}));
  EXPECT_EQ(hub->chat().m_pdmsArray, std::vector<std::string>{"Good game"});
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

// The same for answers that travel through the session and the web
// services: each is held (a gated download, or a closure already queued for
// the main thread) until the hub is gone, then let through.
class LateServiceAnswersTest : public apptest::HubPeersFixture {
 protected:
  // Waits, running nothing, until `count` closures wait in the main thread's
  // queue.
  static bool queuedAtLeast(size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (plat::Scheduler::getInstance()->pendingFunctionCount() < count) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Ends the hub with what waits in the main thread's queue held back, then
  // runs that.
  void endHubThenRun() {
    std::vector<std::function<void()>> held = plat::Scheduler::getInstance()->takeAllFunctionsToBePerformed();
    endHub();
    for (std::function<void()>& closure : held) closure();
  }
  // An online table on screen.
  void openTable() {
    hub->setGame(std::make_unique<Game>(*hub, apptest::onlineTableRecord()));
    hub->showGameTable(hub->getGame());
    engine->frame();
  }
};

TEST_F(LateServiceAnswersTest, TableRequestsAnsweredAfterTheHubIsGoneAreDropped) {
  startServer(R"({"default_answer": {"result": ""}})");
  launchToLobby();
  signInAsGuest();
  openTable();
  ASSERT_TRUE(roundTrip());
  hub->setSuccessFlag(true);

  ASSERT_TRUE(hub->SendCardThrown(40, 1, 140));
  ASSERT_TRUE(hub->SendCardPicked(0, 0, 2));
  ASSERT_TRUE(hub->SendGetPlayerInfo("ann@guest.tivoka.test"));
  ASSERT_TRUE(hub->leavegame(apptest::kOnlineTableId));
  hub->onStandUpButtonPressed(true);
  hub->getGameSuccessTask(4, "classic");
  hub->performChatActionFor(apptest::kOnlineTableId, "ann@guest.tivoka.test", "block");
  hub->askForTableState();
  hub->createPrivateTable(std::string("1"));
  constexpr size_t kRequests = 9;
  ASSERT_TRUE(queuedAtLeast(kRequests)) << "every answer waits for the main thread";
  endHubThenRun();
}

TEST_F(LateServiceAnswersTest, AButtonArchiveFetchedOrUnpackedAfterTheHubIsGoneIsDropped) {
  startWeb();
  launchToLobby();
  ButtonOrderStruct button;
  button.type = "classic";
  button.index = "1";
  button.buttonHash = "h1";

  // The download ends once the hub is gone.
  button.imageUrl = web->https("/gate/buttons");
  hub->onButtonOrderSuccess(std::make_unique<ButtonOrderList>(ButtonOrderList{button}));
  ASSERT_TRUE(web->waitForLine("GATE buttons"));
  endHub();
  web->release("buttons");
  ASSERT_TRUE(pumpUntil(webSettled));

  // The unpacking does.
  newHub();
  launchToLobby();
  apptest::writeZip(web->servedFolder() + "classic.zip",
                    {{"classic/", ""}, {"classic/btn_bg.png", apptest::pngBytes(4, 4, plat::Color4B(1, 2, 3, 255))}});
  button.imageUrl = web->https("/served/classic.zip");
  hub->onButtonOrderSuccess(std::make_unique<ButtonOrderList>(ButtonOrderList{button}));
  ASSERT_TRUE(pumpUntil(webSettled));
  ASSERT_TRUE(queuedAtLeast(1)) << "the unpacked archive's answer";
  endHubThenRun();
}

TEST_F(LateServiceAnswersTest, APlayersPictureDownloadedAfterTheHubIsGoneIsDropped) {
  startWeb();
  launchToLobby();
  openTable();
  // A card that names a picture address, answered as the session would.
  auto card = std::make_unique<VCardInfoStrt>();
  card->socialId = "sam";
  card->domain = "guest.tivoka.test";
  card->imageUrl = web->https("/gate/avatar");
  VCardInfoStrt* answered = card.get();
  hub->avatars().pendingCards.push_back(std::move(card));
  hub->OnVcardInfoSuccess(answered);
  ASSERT_TRUE(web->waitForLine("GATE avatar"));
  endHub();
  web->release("avatar");
  ASSERT_TRUE(pumpUntil(webSettled));
}

// The pop-up details' delay on timers that outlive the messages service
// (the hub's end them first; these are a host's that goes later): once the
// service is gone, the delay's end reaches nothing.
class TimersOutlivingTheService : public Messages::Host {
 public:
  ~TimersOutlivingTheService() { plat::Scheduler::getInstance()->unscheduleAllFor(this); }
  bool startRequest(std::function<void()>) override { return false; }
  std::string gameServiceAddress() const override { return std::string(); }
  void showLoginScene() override {}
  void StartGameScene() override {}
  void listenOnce(const std::string&, std::function<void()>) override {}
  void clearAllMembers() override {}
  Game* getGame() const override { return nullptr; }
  MainView* getGameViewController() const override { return nullptr; }
  std::string getTableId() const override { return std::string(); }
  void leaveTable(const std::string&) override {}
  void hideGameTableWithEventTypeAndPerformEventWithData(int, const std::string&) override {}
  void schedule(const std::string& key, std::function<void(float)> callback, float intervalSec) override {
    plat::Scheduler::getInstance()->schedule(this, key, std::move(callback), intervalSec);
  }
  void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delaySec) override {
    plat::Scheduler::getInstance()->scheduleOnce(this, key, std::move(callback), delaySec);
  }
  void unschedule(const std::string& key) override { plat::Scheduler::getInstance()->unschedule(this, key); }
  std::weak_ptr<LobbyHub> lobbyPorts() const override { return {}; }
  void showShopScreen() override {}
  void openInternalWebviewWithUrlAndTitle(const std::string&, const std::string&) override {}
};

TEST(LateTimersTest, APopUpDelayEndingAfterItsServiceIsGoneReachesNothing) {
  TimersOutlivingTheService host;
  auto messages = std::make_shared<Messages>(host);
  messages->popUpDetailsArrived();
  ASSERT_TRUE(plat::Scheduler::getInstance()->isScheduled(&host, Messages::kPopUpDelayKey));
  // While the service lives, the delay's end unschedules it.
  plat::Scheduler::getInstance()->update(1.1f);
  EXPECT_FALSE(plat::Scheduler::getInstance()->isScheduled(&host, Messages::kPopUpDelayKey));

  messages->popUpDetailsArrived();
  messages.reset();
  plat::Scheduler::getInstance()->update(1.1f);
  plat::Scheduler::getInstance()->update(1.1f);
}

}  // namespace
