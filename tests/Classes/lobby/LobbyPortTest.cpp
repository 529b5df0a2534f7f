// The lobby screens reach the hub only through the port they were made
// with: a popup made with a port shows what that port answers and reads its
// lists, the lobby hands its own port to the popups it opens, and a popup
// whose port has gone asks nothing when its dialog is answered later.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/lobby/PlayerInfoLayer.h"
#include "Classes/lobby/SettingLayer.h"
#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "tests/Classes/lobby/NullLobbyHub.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"

namespace {

using testsupport::EngineDriver;

class WatchedLobby : public lobbytest::NullLobbyHub {
 public:
  explicit WatchedLobby(std::shared_ptr<int> mails) : mails_(std::move(mails)) {}
  std::string getMyName() override { return "Port Player"; }
  std::string getMoney() const override { return "900"; }
  std::string getMoneyInShortFormat(const std::string& amount) override { return amount + " by port"; }
  std::string getLevel() const override { return "3"; }
  std::string getMaxLevels() const override { return "10"; }
  std::string getQueryAndSupportUrl() override { return "help@port.example"; }
  void sendEmailToSupport() override { ++*mails_; }
  std::vector<std::unique_ptr<LeaderInfoStruct>>* getLeaderBoardList() const override { return &board; }

  mutable std::vector<std::unique_ptr<LeaderInfoStruct>> board;

 private:
  std::shared_ptr<int> mails_;
};

class LobbyPortTest : public popuptest::PopupFixture {
 protected:
  std::shared_ptr<int> mails = std::make_shared<int>(0);
  std::shared_ptr<LobbyHub> port = std::make_shared<WatchedLobby>(mails);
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
  auto watched = std::make_shared<WatchedLobby>(mails);
  watched->board.push_back(popuptest::leader("p@x.test", "Port Row", "5"));
  port = watched;
  LeaderBoardLayer* board = LeaderBoardLayer::create(port);
  open(board, LeaderBoardLayer::kLobbyDepth, LeaderBoardLayer::kLobbyTag);
  // The port's one record, and the empty row 0 its list has no own record for.
  EXPECT_EQ(board->getRowCount(), 2);
  // The class-wide look-up still reads the installed port, the hub's.
  EXPECT_EQ(LeaderBoardLayer::getLeaderBoardInfoForIndex(3)->user, "d@x.test");
}

TEST_F(LobbyPortTest, TheLobbyHandsItsOwnPortToThePopupsItOpens) {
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
    *mails = 0;
    port = std::make_shared<WatchedLobby>(mails);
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
    EXPECT_EQ(*mails, portKept ? 1 : 0);
    // Never the hub's own mail either.
    EXPECT_TRUE(apptest::javaCalls("WriteEmailTo").empty());
    settings->removeFromParentAndCleanup(true);
    engine->frame();
  }
}

}  // namespace
