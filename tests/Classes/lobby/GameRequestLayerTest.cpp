// The game invitations popup: the bubble's height for one and more rows,
// the first row at the bottom, Accept at once in the lobby and only after
// "Yes" over a table (for the invitation tapped, whatever the list does
// meanwhile), Ignore, closing by a touch outside or the back key, and a
// snapshot with two rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/GameRequestLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

// The same addresses serve as friend entries in knowFriends() and as senders in invite(), so each
// invitation comes from somebody the friend store already knows.
constexpr const char* kAnn = "ann@guest.tivoka.test";
constexpr const char* kBob = "bob@guest.tivoka.test";
// The reply name here is the one the tests later pass to requests() and waitForRequests(). The
// server answers it with an empty result, so a reply completes instead of staying open.
constexpr const char* kReplyScenario = "{\"answers\":{\"mcg:iq:invitereply\":{\"result\":\"\"}}}";

// Invitations enter through the hub's own callback and the popup reads them from the hub, so these
// tests cover the list and the popup together. Rows follow the order of arrival: the first
// invitation is row 0.
class GameRequestLayerTest : public popuptest::PopupFixture {
 protected:
  // Ownership of the record passes to the hub. The destroy flag keeps its default, which is what
  // tells an arriving invitation from a withdrawn one.
  void invite(const std::string& table, const std::string& sender, const std::string& name) {
    auto record = std::make_unique<CPPInviteReceived>();
    record->tableId = table;
    record->sender = sender;
    record->senderName = name;
    hub->OnFriendInvitationReceived(std::move(record));
  }
  // Uses the same callback as invite(), with destroy set. Sender and name stay unset, so the table
  // id alone has to identify the invitation that goes.
  void withdraw(const std::string& table) {
    auto record = std::make_unique<CPPInviteReceived>();
    record->tableId = table;
    record->destroy = true;
    hub->OnFriendInvitationReceived(std::move(record));
  }
  void knowFriends() {
    addFriend(kAnn, "Ann", true);
    addFriend(kBob, "Bob", true);
  }
  // Signed in to a server that answers replies; Ann's table t1 and Bob's t2.
  void signedInWithTwoInvitations() {
    // The server must run before the sign-in, and both come before the invitations, so a later
    // Accept or Ignore has a signed-in connection to send its reply on. Ann's t1 ends up as row 0
    // and Bob's t2 as row 1.
    startServer(kReplyScenario);
    launchToLobby();
    signInAsGuest();
    knowFriends();
    invite("t1@game.tivoka.test", kAnn, "Ann");
    invite("t2@game.tivoka.test", kBob, "Bob");
  }
  // The lobby tests pass nullptr as parent, the table tests pass the play layer. kTag serves as
  // both depth and tag. The returned pointer does not keep the popup alive, so tests that expect
  // it to be closed look it up by tag instead.
  GameRequestLayer* openOn(plat::Node* parent) {
    GameRequestLayer* popup = GameRequestLayer::createGameRequest();
    open(popup, GameRequestLayer::kTag, GameRequestLayer::kTag, parent);
    return popup;
  }
  // Gives nullptr when the row has no cell, and also when the named node is missing or is not a
  // menu item.
  plat::MenuItem* button(GameRequestLayer* popup, int row, const char* name) {
    plat::TableViewCell* cell = popup->getTableView()->cellAtIndex(row);
    if (!cell) return nullptr;
    return dynamic_cast<plat::MenuItem*>(EngineDriver::findByName(cell, name));
  }
  // The game and its table id are put into the hub before the scene is created, so the scene finds
  // a table to show. The id differs from those of t1 to t3, so an invitation cannot be mistaken
  // for the current table.
  GamePlayLayer* showTable() {
    TableInfo info;
    info.tableId = "public9@game.tivoka.test";
    hub->setGame(std::make_unique<Game>(*hub, info));
    hub->setTableId(info.tableId);
    engine->run(GameScene::createScene(nullptr));
    return screen<GameScene>()->getGamePlayLayer();
  }
  // "accept <table>" / "deny <table>" for each reply the server saw.
  std::vector<std::string> replies() {
    // Builds one line per recorded request, in order. A request without an "<accept" element
    // counts as a denial.
    std::vector<std::string> seen;
    for (const auto& event : requests("mcg:iq:invitereply")) {
      const std::string xml = event.str("xml");
      const size_t to = xml.find("to=\"") + 4;
      seen.push_back(std::string(xml.find("<accept") != std::string::npos ? "accept " : "deny ") +
                     xml.substr(to, xml.find('"', to) - to));
    }
    return seen;
  }
};

// With the hub's list empty the popup is still created and opened the usual way. The check goes by
// tag, because the popup may already be destroyed by then.
TEST_F(GameRequestLayerTest, NoInvitationsLeaveNothingOnScreen) {
  launchToLobby();
  openOn(nullptr);
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), nullptr);
}

// Each row is 100 high: one row gives 100, two give 200, and the third leaves the bubble at 200
// while the content grows to 300.
TEST_F(GameRequestLayerTest, OneRowIsOneCellHighTwoOrMoreAreCappedAndScroll) {
  launchToLobby();
  knowFriends();
  invite("t1@game.tivoka.test", kAnn, "Ann");
  GameRequestLayer* popup = openOn(nullptr);
  EXPECT_FLOAT_EQ(popup->getBubble()->getContentSize().height, 100);
  // The screen is 960 by 640, so the width is 576. Below, x is 0.1 * 960 = 96.
  EXPECT_FLOAT_EQ(popup->getBubble()->getContentSize().width, 0.6f * 960);
  // Hung below (0.1 W, 0.8 H), the arrow on its top edge.
  EXPECT_FLOAT_EQ(popup->getBubble()->getPositionX(), 96);
  // 512 is 0.8 * 640. The position is the bubble's lower edge, so a bubble 100 high sits at 412
  // with its top at 512.
  EXPECT_FLOAT_EQ(popup->getBubble()->getPositionY(), 512 - 100);
  EXPECT_FLOAT_EQ(popup->getArrow()->getPositionY(), 100);
  invite("t2@game.tivoka.test", kBob, "Bob");
  // The same popup is resized in place; it does not have to be closed and opened again to take in
  // a new invitation.
  popup->refresh();
  EXPECT_FLOAT_EQ(popup->getBubble()->getContentSize().height, 200);
  invite("t3@game.tivoka.test", kAnn, "Ann again");
  popup->refresh();
  EXPECT_FLOAT_EQ(popup->getBubble()->getContentSize().height, 200);
  // The visible part of the table has to stop growing together with the bubble, or rows would show
  // outside it.
  EXPECT_FLOAT_EQ(popup->getTableView()->getViewSize().height, 200);
  // The first invitation sits in the lowest row.
  plat::TableViewCell* first = popup->getTableView()->cellAtIndex(0);
  plat::TableViewCell* second = popup->getTableView()->cellAtIndex(1);
  ASSERT_TRUE(first && second);
  // Screen y grows upwards, so the smaller y is the lower row.
  EXPECT_LT(EngineDriver::centreOnScreen(first).y, EngineDriver::centreOnScreen(second).y);
  // All three rows count here: 300 of content in a view of 200 leaves 100 to scroll.
  EXPECT_EQ(popup->getTableView()->getContainer()->getContentSize().height, 3 * 100 + 0.0f);
}

// A face is at least 120 wide. A longer label sets the size itself: label width plus 20, label
// height plus 25.
TEST_F(GameRequestLayerTest, ButtonFacesGrowWithLongLabels) {
  launchToLobby();
  knowFriends();
  invite("t1@game.tivoka.test", kAnn, "Ann");
  GameRequestLayer* popup = openOn(nullptr);
  plat::Scale9Sprite* face = popup->getSpriteWithText("Accept", "newbluebtnbg.png");
  EXPECT_FLOAT_EQ(face->getContentSize().width, 120);
  // Thirty wide letters push the label past the minimum. The expected size comes from the label as
  // measured, so no font width is written into the test.
  plat::Scale9Sprite* wide = popup->getSpriteWithText(std::string(30, 'w'), "newredbtnbg.png");
  auto* label = popuptest::firstLabelUnder(wide);
  EXPECT_FLOAT_EQ(wide->getContentSize().width, label->getContentSize().width + 20);
  EXPECT_FLOAT_EQ(wide->getContentSize().height, label->getContentSize().height + 25);
}

// Row 1 is answered first, so t1 is still row 0 when Ignore is tapped. In the other order t2 would
// move down to row 0 and the indexes would change under the test.
TEST_F(GameRequestLayerTest, InTheLobbyAcceptAnswersAtOnceAndIgnoreDenies) {
  signedInWithTwoInvitations();
  GameRequestLayer* popup = openOn(nullptr);
  engine->tapNode(button(popup, 1, "Accept"));
  EXPECT_EQ(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);
  // Waits for the acceptance to reach the server before the second tap, which makes the order in
  // replies() certain.
  ASSERT_TRUE(waitForRequests("mcg:iq:invitereply", 1));
  engine->tapNode(button(popup, 0, "Ignore"));
  ASSERT_TRUE(waitForRequests("mcg:iq:invitereply", 2));
  EXPECT_EQ(replies(), (std::vector<std::string>{"accept t2@game.tivoka.test", "deny t1@game.tivoka.test"}));
  EXPECT_TRUE(hub->getInvitationList()->empty());
  // The popup leaves its removal to the lobby, which the hub refreshed:
  // with no invitation left the lobby takes it away.
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), nullptr);
}

TEST_F(GameRequestLayerTest, OverATableOnlyYesAcceptsTheInvitationTapped) {
  signedInWithTwoInvitations();
  GamePlayLayer* table = showTable();
  ASSERT_NE(table, nullptr);
  GameRequestLayer* popup = openOn(table);

  engine->tapNode(button(popup, 1, "Accept"));
  auto* question = dynamic_cast<PopUpDialog*>(engine->findByTag(PopUpDialog::kNoticeTag));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->getMessage(), GameRequestLayer::kLeaveQuestion);
  EXPECT_EQ(question->getTitle(), "Zorva Tivoka");
  // "No" must close the question and leave both invitations in the list. That it sent no reply
  // shows further down, where the server has seen a single one.
  engine->tapNode(engine->findByTag(PopUpDialog::kNegativeButtonTag));
  EXPECT_EQ(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);
  EXPECT_EQ(hub->getInvitationList()->size(), 2u);

  // Asked again; meanwhile the first invitation goes and a new one comes,
  // so the tapped row's index now names another table.
  engine->tapNode(button(popup, 1, "Accept"));
  ASSERT_NE(engine->findByTag(PopUpDialog::kNoticeTag), nullptr);
  // With t1 gone, t2 moves from row 1 to row 0, and t3 then takes row 1. If "Yes" looked the
  // invitation up by row again, it would accept t3 instead of t2.
  withdraw("t1@game.tivoka.test");
  invite("t3@game.tivoka.test", kAnn, "Ann");
  engine->tapNode(engine->findByTag(PopUpDialog::kPositiveButtonTag));
  ASSERT_TRUE(waitForRequests("mcg:iq:invitereply", 1));
  // After the first reply a further round trip gives a second, unwanted reply time to be recorded,
  // so the exact comparison below means something.
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(replies(), (std::vector<std::string>{"accept t2@game.tivoka.test"}));
  ASSERT_EQ(hub->getInvitationList()->size(), 1u);
  EXPECT_EQ(hub->getInvitationList()->front()->tableId, "t3@game.tivoka.test");
}

// The question stays open while its invitation is withdrawn. "Yes" then finds no t1 and must
// neither send a reply nor fall back on t2, which remains as the single entry.
TEST_F(GameRequestLayerTest, YesForAnInvitationThatWentAnswersNothing) {
  signedInWithTwoInvitations();
  GameRequestLayer* popup = openOn(showTable());
  engine->tapNode(button(popup, 0, "Accept"));
  withdraw("t1@game.tivoka.test");
  engine->tapNode(engine->findByTag(PopUpDialog::kPositiveButtonTag));
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(replies().empty());
  EXPECT_EQ(hub->getInvitationList()->size(), 1u);
}

TEST_F(GameRequestLayerTest, ATouchOutsideTheBubbleOrTheBackKeyCloses) {
  launchToLobby();
  knowFriends();
  invite("t1@game.tivoka.test", kAnn, "Ann");
  GameRequestLayer* popup = openOn(nullptr);
  // On a row's background: nothing.
  plat::Node* background = popup->getTableView()->cellAtIndex(0)->getChildByTag(GameRequestLayer::kRowBackgroundTag);
  const plat::Rect box = EngineDriver::boxOnScreen(background);
  // Five units inside the upper right corner of the row's background, so the touch lands within
  // the bubble.
  engine->tap({box.getMaxX() - 5, box.getMaxY() - 5});
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), popup);
  // The bubble covers x from 96 to 672 and y from 412 to 512, so this point is outside it in both
  // directions.
  engine->tap({900, 40});
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), nullptr);

  // The first popup is gone, so the back key is tried on a new one; the invitation is still in the
  // hub's list.
  GameRequestLayer* again = openOn(nullptr);
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), again);
  engine->backKey();
  EXPECT_EQ(engine->findByTag(GameRequestLayer::kTag), nullptr);
}

TEST_F(GameRequestLayerTest, Snapshot) {
  launchToLobby();
  knowFriends();
  invite("t1@game.tivoka.test", kAnn, "Ann from the first table");
  // When the popup opens, the first invitation is 128 seconds old and the second 3 seconds. Fixed
  // steps of the driver's clock keep these ages the same in each run.
  engine->advanceMs(125000);
  invite("t2@game.tivoka.test", kBob, "Bob");
  engine->advanceMs(3000);
  GameRequestLayer* popup = openOn(nullptr);
  // The popup alone: the lobby behind it changes with the lobby.
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_game_invitations", popup));
}

}  // namespace
