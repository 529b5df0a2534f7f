// The table screens' port: a screen asks the port it was made with (not the
// hub), passes it on to the screens it makes, follows the installed one while
// it was handed none, and holds it weakly.
#include <gtest/gtest.h>

#include <functional>

#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/ResultScene.h"
#include "Classes/table/SlidingMenu.h"
#include "Classes/table/TablePort.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/SystemLog.h"
#include "platform/engine/Label.h"
#include "platform/engine/ScreenQuery.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Tells which port a screen asked by giving the fake answers the hub would not give: another user,
// amounts with a "port:" prefix, and its own record of leaves and lobby switches. The fixture
// hands the fake to ownView, and screens made from that view are checked for the same port. Leave
// actions must show up in the fake's record while the hub's stays empty. The remaining tests
// separate a port that was never handed in, which is looked up from the installed hub, from one
// handed in and since destroyed, which stays null.
constexpr const char* kPortsUser = "port-user@users.example";

// Answers for another user than the hub and records what it is asked.
class FakePort : public TablePort, public TableLooks {
 public:
  MainView* getGameViewController() const override { return view; }
  std::string getTableId() const override { return "port-table"; }
  std::string getGameType() const override { return "classic"; }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation>) override {}
  bool isMyPlayer(const std::string& playerId) override { return playerId == kPortsUser; }
  const CFriend* getMineInfo() const override { return nullptr; }
  std::string getMaxLevels() const override { return ""; }
  bool IsApplicationRunningInBackground() override { return false; }
  double GetUTCTimeIntervalSince1970() override { return 0; }
  bool wasCaseOfResync() const override { return false; }
  void isCaseOfResync(bool) override {}
  void setReSyncDueToError(bool) override {}
  void reSyncGame(const std::string&) override {}
  void sendCardThrown(int, int, int) override {}
  void sendCardPicked(int, int, int) override {}
  // Leaves are only noted down, so a test can repeat them on the same table.
  void leaveTable(const std::string& tableId) override { left.push_back(tableId); }
  void cheatClaim(const std::string&, const std::string&) override {}
  void onStandUpButtonPressed(bool) override {}
  void createPrivateTable() override {}
  void performChatActionFor(const std::string&, const std::string&, const std::string&) override {}
  std::optional<bool> isCheatButtonEnable() const override { return std::nullopt; }
  void sendGameMessage(const std::string&, const std::string&, const std::string&) override {}
  void showChatLayerFor(const std::string&, bool) override {}
  void removeChatLayer() override {}
  const std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override { return nullptr; }
  void addMessageToTableChatVector(const GameMsgStruct&) override {}
  // Counts the request without building a lobby scene, which lets a test tell this port's switch
  // from the hub's.
  void createMainScene() override { ++mainScenes; }
  void createModeScene() override {}
  void clearAllMembers() override {}
  void showMessageDialog(const std::string&, bool, bool, bool) override {}
  void removeMessageDialog() override {}
  void showTopAnimatedNotificationWithMessage(const std::string&) override {}
  std::weak_ptr<LobbyHub> lobbyPorts() const override { return lobby; }
  plat::Sprite* getSpriteForId(const std::string&) override { return nullptr; }
  // The prefix marks the answer as this port's: "2400" becomes "port:2400".
  std::string getMoneyInShortFormat(const std::string& amount) override { return "port:" + amount; }
  std::string getTrimmedStringWithRange(const std::string& text, float) override { return text; }

  // Not owned; the fixture points it at its own view.
  MainView* view = nullptr;
  std::weak_ptr<LobbyHub> lobby;
  std::vector<std::string> left;
  int mainScenes = 0;
};

class TablePortTest : public TableFixture {
 protected:
  // The fake and the view refer to each other, but the view holds the port weakly and the fake
  // holds a plain pointer, so neither keeps the other alive.
  TablePortTest() {
    port->view = &ownView;
    ownView.setPort(port);
    ownView.setGame(ownModel.get());
  }
  std::shared_ptr<FakePort> port = std::make_shared<FakePort>();
  // A table of two seats, none taken.
  std::shared_ptr<Game> ownModel = std::make_shared<Game>(tableFake(), tableRecord(2, {}));
  // Declared last and so destroyed first, while the game and the port it refers to still exist.
  MainView ownView;
};

TEST_F(TablePortTest, AViewHandedAPortAsksItWhoTheUserIs) {
  // Both candidates take a seat, so the port's answer alone decides which of them becomes the
  // user's own player.
  ownView.createPlayerMap({seatRecord(0, kMe, "Me"), seatRecord(1, kPortsUser, "Pat")});
  ASSERT_NE(ownView.getPlayerInfo(kMe), nullptr);
  ASSERT_NE(ownView.getPlayerInfo(kPortsUser), nullptr);
  // The hub says kMe is the user; the view's port says otherwise.
  EXPECT_EQ(ownView.getPlayerInfo(kPortsUser)->getType(), Player::TYPE_MINE);
  EXPECT_EQ(ownView.getPlayerInfo(kMe)->getType(), Player::TYPE_OTHER);
}

TEST_F(TablePortTest, TheScreensOfAViewAskItsPort) {
  plat::Scene* scene = GameScene::createScene(&ownView);
  auto* tableScene = dynamic_cast<GameScene*>(plat::screen::mainLayerOf(scene));
  ASSERT_NE(tableScene, nullptr);
  EXPECT_EQ(tableScene->port().get(), port);

  GamePlayLayer* layer = GamePlayLayer::createLayer(&ownView);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->port().get(), port);
  SlidingMenu* menu = SlidingMenu::createLayer(&ownView);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->port().get(), port);

  // A static helper has no view to ask, so the port is passed in. The prefix shows that it was
  // used for the formatting.
  EXPECT_EQ(ResultScene::moneyText(2400, ownView.port()), "port:2400");
}

TEST_F(TablePortTest, TheLeaveButtonLeavesThePortsTableNotTheHubs) {
  GamePlayLayer* layer = GamePlayLayer::createLayer(&ownView);
  ASSERT_NE(layer, nullptr);
  // A bare node carrying the leave text under the expected tag is enough for the handler. The
  // RefPtr keeps it alive, as it has no parent.
  plat::RefPtr<plat::Node> button(plat::Node::create());
  plat::Label* label = plat::Label::createWithSystemFont(GamePlayLayer::kLeaveTableText, "Arial", 12);
  button->addChild(label, 0, GamePlayLayer::kStartLeaveLabelTag);
  // The view and the fake give the same table id, so the recorded leave reads "port-table"
  // whichever of them is asked.
  ownView.setTableId("port-table");

  layer->tableButtonEvent(button.get(), plat::Widget::TouchEventType::ENDED);

  EXPECT_EQ(port->left, std::vector<std::string>{"port-table"});
  EXPECT_EQ(port->mainScenes, 1);
  // The hub must not hear of the leave, or the table would be left through two ports.
  EXPECT_TRUE(tableFake().leftTables.empty());
}

TEST_F(TablePortTest, AScreenHandedNoPortFollowsTheInstalledOne) {
  MainView plain;
  // No port was ever set on this view, so it resolves to the hub's.
  EXPECT_EQ(plain.port().get(), hub->tablePort().lock());
  ASSERT_NE(plain.port().get(), nullptr);
  // With the hub gone its port goes too: nothing is asked.
  endHub();
  EXPECT_EQ(plain.port().get(), nullptr);
  // With no port to format it, the amount comes out as plain digits.
  EXPECT_EQ(ResultScene::moneyText(2400), "2400");
}

// The table's leave actions take one way back to the lobby: the port's lobby
// switch, then the leave of the table the view controller shows.
TEST_F(TablePortTest, EveryLeaveActionGoesBackThroughThePortsLobby) {
  ownView.setTableId("port-table");
  // The scene has to be running, because runningTableLayer() finds the layer through it.
  engine->run(GameScene::createScene(&ownView));
  GamePlayLayer* table = GameScene::runningTableLayer();
  ASSERT_NE(table, nullptr);
  // The actions below leave the table of this view, so the running layer must really be bound to
  // it.
  ASSERT_EQ(table->getGameViewController(), &ownView);
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const std::vector<Case> cases = {
      {"the in-table menu's Back to lobby",
       [&] {
         // The menu is never added to a parent, so the RefPtr holds it during the call.
         plat::RefPtr<SlidingMenu> menu(SlidingMenu::createLayer(&ownView));
         menu->leaveButtonPressed(nullptr, plat::Widget::TouchEventType::ENDED);
       }},
      {"the invite-or-leave prompt's LEAVE",
       [&] {
         table->showPopUpWithDelay(0);
         plat::Node* dialog = EngineDriver::findByTag(table, PopUpDialog::kNoticeTag);
         // A failed ASSERT returns from this lambda only. The loop goes on, and the case then
         // fails on its empty record.
         ASSERT_NE(dialog, nullptr);
         engine->tapNode(EngineDriver::findByTag(dialog, PopUpDialog::kNegativeButtonTag));
       }},
      {"the table's leave button",
       [&] {
         plat::RefPtr<plat::Node> button(plat::Node::create());
         button->addChild(plat::Label::createWithSystemFont(GamePlayLayer::kLeaveTableText, "Arial", 12), 0,
                          GamePlayLayer::kStartLeaveLabelTag);
         table->tableButtonEvent(button.get(), plat::Widget::TouchEventType::ENDED);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that every action must give exactly one leave and one lobby switch
    // of its own.
    port->left.clear();
    port->mainScenes = 0;
    c.leave();
    EXPECT_EQ(port->left, std::vector<std::string>{"port-table"});
    EXPECT_EQ(port->mainScenes, 1);
    // The fake merely counts the switch, so a MainScene here could only come from elsewhere. It
    // also means that the table is still up for the next case.
    EXPECT_EQ(screen<MainScene>(), nullptr) << "no lobby of the hub's own";
  }
  EXPECT_TRUE(tableFake().leftTables.empty());
}

// A screen whose port went says what was missing, once per question, and
// falls back on what it has: the plain amount, and nobody is the user.
TEST_F(TablePortTest, AScreenWhosePortWentLogsWhatWasMissing) {
  // Has to exist before the calls below, so that their lines are recorded.
  plat::RecordingSystemLog log;
  // Handed an empty handle on purpose; this differs from a reference given nothing, which would
  // follow the installed port.
  const TablePortRef gone{std::weak_ptr<TablePort>()};
  EXPECT_EQ(ResultScene::moneyText(-2400, gone), "-2400");
  // The fake would say yes to this id, so false shows that no port was reached.
  EXPECT_FALSE(gone.isMyPlayer(kPortsUser));
  std::vector<std::string> checks;
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("check failed: hub") != std::string::npos) checks.push_back(line.text);
  // Two questions were asked, one for the money text and one for the user, and each leaves a
  // single line.
  ASSERT_EQ(checks.size(), 2u);
  // The lines come in the order of the questions. The first names the file of the screen that
  // asked, the second the port reference's own file, since isMyPlayer() is asked on the reference
  // itself.
  EXPECT_NE(checks[0].find("ResultScene.cpp:"), std::string::npos) << checks[0];
  EXPECT_NE(checks[1].find("TablePort.cpp:"), std::string::npos) << checks[1];
}

TEST_F(TablePortTest, AHandedPortIsHeldWeakly) {
  TablePortRef ref(port);
  // The handle is what gets passed on to further screens. It must be weak as well, or passing it
  // on would keep the port alive.
  std::weak_ptr<TablePort> passedOn = ref.handle();
  EXPECT_EQ(ref.get(), port);
  // Drops the fixture's own reference. If the view or the reference held a strong one, the port
  // would survive this and the checks below would fail.
  port.reset();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(passedOn.expired());
  // A port handed in and gone does not fall back on the installed one.
  EXPECT_EQ(ownView.port().get(), nullptr);
}

}  // namespace
