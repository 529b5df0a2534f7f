// The lobby screens reach the hub only through the port they were made
// with: a popup made with a port shows what that port answers and reads its
// lists, the lobby hands its ports to the popups it opens, a popup whose
// port has gone asks nothing when its dialog is answered later, and a
// button pressed on a screen whose port has gone says where in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/PlayerInfoLayer.h"
#include "Classes/lobby/SettingLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/engine/Label.h"
#include "platform/SystemLog.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/lobby/FakeLobbyHub.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"

namespace {

using testsupport::EngineDriver;

using lobbytest::FakeLobbyHub;

// A port with a user, a balance and a support address of its own; its
// record of calls outlives it.
std::shared_ptr<FakeLobbyHub> watchedLobby(std::shared_ptr<FakeLobbyHub::Calls> calls) {
  auto lobby = std::make_shared<FakeLobbyHub>(std::move(calls));
  lobby->myName = "Port Player";
  lobby->money = "900";
  lobby->shortFormat = [](const std::string& amount) { return amount + " by port"; };
  lobby->level = "3";
  lobby->maxLevels = "10";
  lobby->supportUrl = "help@port.example";
  lobby->board.emplace();
  return lobby;
}

// The calls among those the lobby's buttons make: the shop, the web view,
// the social sign-in and the social share.
FakeLobbyHub::Calls buttonCalls(const FakeLobbyHub::Calls& calls) {
  FakeLobbyHub::Calls found;
  for (const std::string& call : calls)
    for (const char* name : {"showShopScreen(", "openInternalWebviewWithUrlAndTitle(", "loginWithFbPressed(",
                             "shareViaFacebook("})
      if (call.rfind(name, 0) == 0) found.push_back(call);
  return found;
}

int mailsIn(const FakeLobbyHub::Calls& calls) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), "sendEmailToSupport()"));
}

std::vector<std::string> failedChecks(const plat::RecordingSystemLog& log) {
  std::vector<std::string> found;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("check failed") != std::string::npos) found.push_back(line.text);
  return found;
}

class LobbyPortTest : public popuptest::PopupFixture {
 protected:
  std::shared_ptr<FakeLobbyHub::Calls> calls = std::make_shared<FakeLobbyHub::Calls>();
  std::shared_ptr<LobbyHub> port = watchedLobby(calls);
};

TEST_F(LobbyPortTest, APopupMadeWithAPortShowsWhatThatPortAnswers) {
  launchToLobby();
  hub->setMoney("1250000");
  PlayerInfoLayer* popup = PlayerInfoLayer::createPlayerInfoLayer(port);
  ASSERT_NE(popup, nullptr);
  open(popup, PlayerInfoLayer::kLobbyDepth, PlayerInfoLayer::kLobbyTag);
  engine->advanceMs(400);
  EXPECT_EQ(popup->getPanel()->getChildByTag<plat::Label*>(PlayerInfoLayer::kNameTag)->getString(), "Port Player");
  plat::Node* bar = EngineDriver::findByTag(popup, PlayerInfoLayer::kChipsBarTag);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(popuptest::labelsUnder(bar), (std::vector<std::string>{"900 by port"}));
}

TEST_F(LobbyPortTest, TheLeaderboardReadsThePortsList) {
  launchToLobby();
  std::vector<std::unique_ptr<LeaderInfoStruct>> hubRows;
  for (const char* user : {"a@x.test", "b@x.test", "c@x.test", "d@x.test"})
    hubRows.push_back(popuptest::leader(user, user, "10"));
  setBoard(std::move(hubRows));
  auto watched = watchedLobby(calls);
  watched->board->push_back(popuptest::leader("p@x.test", "Port Row", "5"));
  port = watched;
  LeaderBoardLayer* board = handedPort(LeaderBoardLayer::createLeaderBoard(), port);
  open(board, LeaderBoardLayer::kLobbyDepth, LeaderBoardLayer::kLobbyTag);
  // The port's one record, and the empty row 0 its list has no own record for.
  EXPECT_EQ(board->getRowCount(), 2);
  // The look-up reads the popup's own port too, not the hub's list.
  EXPECT_EQ(board->getLeaderBoardInfoForIndex(0)->user, "p@x.test");
  EXPECT_EQ(board->getLeaderBoardInfoForIndex(3)->user, "Ad");
}

TEST_F(LobbyPortTest, TheLobbyHandsItsPortsToThePopupsItOpens) {
  launchToLobby();
  plat::RefPtr<MainScene> lobby(MainScene::create(port));
  ASSERT_NE(lobby.get(), nullptr);
  EXPECT_EQ(lobby->portHandle().lock(), port);
  lobby->settingsCB(nullptr);
  lobby->avatarPressed(nullptr);
  auto* settings = dynamic_cast<SettingLayer*>(lobby->getChildByTag(MainScene::kSettingsPopupTag));
  auto* profile = dynamic_cast<PlayerInfoLayer*>(lobby->getChildByTag(MainScene::kProfilePopupTag));
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(settings->portHandle().lock(), port);
  EXPECT_EQ(profile->portHandle().lock(), port);
  // A popup made without one takes the installed port, the hub's.
  plat::RefPtr<PlayerInfoLayer> plain(PlayerInfoLayer::createPlayerInfoLayer());
  EXPECT_NE(plain->portHandle().lock(), nullptr);
  EXPECT_NE(plain->portHandle().lock(), port);
}

TEST_F(LobbyPortTest, ADialogAnsweredAfterItsPortIsGoneAsksNothing) {
  launchToLobby();
  apptest::installLinkAndMailJava();
  for (bool portKept : {true, false}) {
    SCOPED_TRACE(portKept ? "port kept" : "port gone");
    calls->clear();
    port = watchedLobby(calls);
    SettingLayer* settings = SettingLayer::create(port);
    open(settings, SettingLayer::kLobbyDepth, SettingLayer::kLobbyTag);
    const int helpRow = 10;
    settings->getTableView()->updateCellAtIndex(helpRow);
    plat::TableViewCell* cell = settings->tableCellAtIndex(settings->getTableView(), helpRow);
    cell->setIdx(helpRow);
    settings->tableCellTouched(settings->getTableView(), cell);
    auto* help = dynamic_cast<PopUpDialog*>(engine->findByTag(PopUpDialog::kNoticeTag));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getMessage(), "Please write an email to : help@port.example");
    if (!portKept) port.reset();
    engine->tapNode(engine->findByTag(PopUpDialog::kPositiveButtonTag));
    EXPECT_EQ(mailsIn(*calls), portKept ? 1 : 0);
    // Never the hub's own mail either.
    EXPECT_TRUE(apptest::javaCalls("WriteEmailTo").empty());
    settings->removeFromParentAndCleanup(true);
    engine->frame();
  }
}

TEST_F(LobbyPortTest, AButtonWhosePortIsGoneDoesNothingAndLogsWhere) {
  launchToLobby();
  struct Case {
    const char* call;
    const char* failure;  // where and what, as the log line ends
    // Makes the screen with the port and returns what pressing the button does.
    std::function<std::function<void()>(std::weak_ptr<LobbyHub>)> screen;
  };
  const Case cases[] = {
      {"showShopScreen()", "Classes/lobby/MainScene.cpp:", [](std::weak_ptr<LobbyHub> port) {
         plat::RefPtr<MainScene> lobby(MainScene::create(std::move(port)));
         return std::function<void()>([lobby] { lobby->addMoney(nullptr); });
       }},
      {"openInternalWebviewWithUrlAndTitle(, Privacy & Legal)", "Classes/lobby/SettingLayer.cpp:",
       [](std::weak_ptr<LobbyHub> port) {
         plat::RefPtr<SettingLayer> settings(SettingLayer::create(std::move(port)));
         return std::function<void()>([settings] { settings->privacy_and_legal(nullptr); });
       }},
      {"shareViaFacebook()", "Classes/lobby/InviteFeatureLayer.cpp:", [](std::weak_ptr<LobbyHub> port) {
         plat::RefPtr<InviteFeatureLayer> invite(InviteFeatureLayer::create(std::move(port)));
         return std::function<void()>([invite] { invite->fbButtonPressed(nullptr); });
       }},
      {"loginWithFbPressed()", "Classes/lobby/LeaderBoardLayer.cpp:", [](std::weak_ptr<LobbyHub> port) {
         plat::RefPtr<LeaderBoardLayer> board(handedPort(LeaderBoardLayer::create(), std::move(port)));
         return std::function<void()>([board] { board->facebookLoginButtonPressed(nullptr); });
       }},
      {"loginWithFbPressed()", "Classes/lobby/TivokaPopupLayer.cpp:", [](std::weak_ptr<LobbyHub> port) {
         plat::RefPtr<TivokaPopupLayer> prompt(TivokaPopupLayer::createAndShowPopUpDialog(std::move(port)));
         return std::function<void()>([prompt] { prompt->facebookLoginButtonSelector(nullptr); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    auto calls = std::make_shared<FakeLobbyHub::Calls>();
    std::shared_ptr<LobbyHub> pressed = std::make_shared<FakeLobbyHub>(calls);
    std::function<void()> press = c.screen(pressed);
    plat::RecordingSystemLog log;
    press();
    EXPECT_EQ(buttonCalls(*calls), std::vector<std::string>{c.call});
    EXPECT_TRUE(failedChecks(log).empty());

    pressed.reset();
    press();
    EXPECT_EQ(buttonCalls(*calls).size(), 1u);
    const std::vector<std::string> failures = failedChecks(log);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(c.failure), std::string::npos) << failures[0];
    const std::string what = failures[0].substr(failures[0].rfind(": check failed: "));
    EXPECT_TRUE(what == ": check failed: hub" || what == ": check failed: app") << failures[0];
    engine->frame();
  }
}

}  // namespace
