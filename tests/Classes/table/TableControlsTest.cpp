// The table's fixed controls as a player meets them: the chat and
// information buttons, the inbox badge, the back key at offline and online
// tables, the in-table menu's opening and closing, and the private admin's
// invite-or-leave prompt.
#include <gtest/gtest.h>

#include "Classes/app/StartScreens.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/FriendListLayer.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/SlidingMenu.h"
#include "Classes/table/TableInfoPopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/FileUtils.h"
#include "platform/engine/Label.h"
#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// The helpers split the work around a prompt: dialog() finds it, answer() taps one of its buttons,
// and showOnline() sets up a table whose game type decides what the back key does. In these tests
// "classic" and "pro" open the menu, while "joker" leaves at once.
class TableControlsTest : public TableFixture {
 protected:
  // Gives null when no prompt is open, as the cast of a null node stays null.
  PopUpDialog* dialog() const { return dynamic_cast<PopUpDialog*>(EngineDriver::findByTag(layer(), PopUpDialog::kNoticeTag)); }
  void answer(int buttonTag) {
    // A failed ASSERT ends this helper but not the calling test, which goes on with its next line.
    ASSERT_NE(dialog(), nullptr);
    engine->tapNode(EngineDriver::findByTag(dialog(), buttonTag));
    // The answer's effects are checked after two frames, not straight after the tap.
    engine->frame(2);
  }
  void showOnline(const std::string& gameType) {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")});
    record.gameType = gameType;
    showTable(record);
    // The game type is held in two places, the table record and the hub, and both have to agree.
    hub->setGameType(gameType);
  }
};

TEST_F(TableControlsTest, TheChatButtonIsForSeatedPlayersAtAChatTable) {
  struct Case {
    const char* name;
    bool seated;
    const char* chat;
    bool shown;
  };
  for (const Case& c : {Case{"seated", true, "enable", true}, Case{"spectator", false, "enable", false},
                        Case{"chat off", true, "disable", false}}) {
    SCOPED_TRACE(c.name);
    TableInfo record = tableRecord(4, {seatRecord(0, c.seated ? kMe : "a@x", "Ann")});
    record.publicChat = c.chat;
    showTable(record);
    plat::Node* menu = layer()->getChildByTag(GamePlayLayer::kChatMenuTag);
    EXPECT_EQ(menu != nullptr, c.shown);
    if (menu) {
      // The button's place is measured after a second, when it rests 8 points from the right and
      // top edges of the 960 by 640 screen.
      engine->advanceMs(1000);
      const plat::Rect box = EngineDriver::boxOnScreen(menu->getChildren().front());
      EXPECT_NEAR(box.getMaxX(), 960 - 8, 0.5f) << box.origin.x << " " << box.size.width;
      EXPECT_NEAR(box.getMaxY(), 640 - 8, 0.5f) << box.origin.y << " " << box.size.height;
    }
  }
}

TEST_F(TableControlsTest, TheInformationButtonOpensThePopupOnlyWithLines) {
  showOnline("classic");
  plat::Node* button = layer()->getChildByTag(GamePlayLayer::kInfoButtonTag);
  ASSERT_NE(button, nullptr);
  // That is (48, 601.6), near the top left corner.
  EXPECT_EQ(button->getPosition(), plat::Vec2(0.05f * 960, 0.94f * 640));
  engine->tapNode(button);
  // The button stays usable without information lines, but a tap then opens nothing.
  EXPECT_EQ(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr) << "no lines, no popup";
  view()->setTableBasicInfo({"Boot Value:100", "Deck Count:1"});
  engine->tapNode(button);
  plat::Node* popup = layer()->getChildByTag(TableInfoPopUp::kTag);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getLocalZOrder(), TableInfoPopUp::kDepth);
}

// A game start's table information opens on the next frame, not at once.
TEST_F(TableControlsTest, TheGameStartsInformationOpensOnTheNextFrame) {
  showOnline("classic");
  view()->setTableBasicInfo({"Boot Value:100"});
  // The start info passed in is empty; the line to show was put into the view before.
  layer()->showBasicInfo(GameStartInfo());
  EXPECT_EQ(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr);
  engine->frame(2);
  EXPECT_NE(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr);
}

TEST_F(TableControlsTest, TheUnreadBadgeCountsUpToNine) {
  showOnline("classic");
  struct Case {
    int unread;
    const char* text;  // null: no inbox button
  };
  // All cases run on the same layer, so the order matters: the button appears, changes its text
  // from "9" to "9+" and back to "1", and goes again at zero.
  for (const Case& c : {Case{0, nullptr}, Case{9, "9"}, Case{12, "9+"}, Case{1, "1"}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.unread);
    tableFake().setUnread(c.unread);
    layer()->updateIncomingMessageButton();
    plat::Node* menu = layer()->getChildByTag(GamePlayLayer::kInboxMenuTag);
    ASSERT_EQ(menu != nullptr, c.text != nullptr);
    // Without a button there is no badge to look into, and the assertion above has already checked
    // that this was expected.
    if (!menu) continue;
    plat::Node* badge = menu->getChildren().front()->getChildByTag(GamePlayLayer::kUnreadBadgeTag);
    ASSERT_NE(badge, nullptr);
    auto* label = badge->getChildByTag<plat::Label*>(GamePlayLayer::kUnreadCountTag);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text);
  }
}

TEST_F(TableControlsTest, OfflineTheBackKeyAsksAndNoKeepsTheGameAndItsSave) {
  showFreshOfflineTable();
  engine->advanceMs(200);
  // The save is written by hand so that a file surely exists; otherwise the check after "no" could
  // not tell whether it was kept.
  ASSERT_TRUE(JsonReadAndWrite::getInstance()->createJsonFileForObject(hub->getGame()));
  // The path is copied now, because it is still needed once the game is gone.
  const std::string save = JsonReadAndWrite::getInstance()->filePath();
  engine->backKey();
  ASSERT_NE(dialog(), nullptr);
  EXPECT_NE(EngineDriver::findLabel(dialog(), "Do you want to leave?"), nullptr);
  answer(PopUpDialog::kNegativeButtonTag);
  EXPECT_NE(hub->getGame(), nullptr);
  EXPECT_NE(layer(), nullptr);
  EXPECT_TRUE(plat::FileUtils::getInstance()->isFileExist(save));

  engine->backKey();
  // "Yes" undoes all that "no" kept: the save is deleted, the game dropped and the mode screen
  // shown.
  answer(PopUpDialog::kPositiveButtonTag);
  EXPECT_FALSE(plat::FileUtils::getInstance()->isFileExist(save));
  EXPECT_EQ(hub->getGame(), nullptr);
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

TEST_F(TableControlsTest, OfflineTheBackButtonAsksTheSame) {
  showFreshOfflineTable();
  layer()->backButtonPressed(nullptr);
  ASSERT_NE(dialog(), nullptr);
  // The on-screen button must take the same way as the key offline: a question and no sliding
  // menu.
  EXPECT_EQ(layer()->getChildByTag(SlidingMenu::kTag), nullptr) << "no menu offline";
  answer(PopUpDialog::kPositiveButtonTag);
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

TEST_F(TableControlsTest, AnotherGameTypeLeavesAtOnce) {
  showOnline("joker");
  engine->backKey();
  engine->frame();
  // The server hears of it exactly once, and no question or menu comes first.
  EXPECT_EQ(tableFake().leftTables, std::vector<std::string>{kTableId});
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(TableControlsTest, AtAClassicTableTheBackKeyOpensAndClosesTheMenu) {
  showOnline("classic");
  plat::Node* back = layer()->getChildByTag(GamePlayLayer::kBackMenuTag);
  ASSERT_NE(back, nullptr);
  // The back button exists but is hidden at this point, so its presence alone doesn't mean that a
  // player can see it.
  EXPECT_FALSE(back->isVisible()) << "a hidden placeholder";
  engine->backKey();
  EXPECT_TRUE(layer()->isSlidingMenuOpen());
  auto* menu = dynamic_cast<SlidingMenu*>(layer()->getChildByTag(SlidingMenu::kTag));
  ASSERT_NE(menu, nullptr);
  // The menu starts left of the screen and slides in; after 0.6 seconds it rests at the origin.
  EXPECT_LT(menu->getPositionX(), 0.0f);
  // While the menu is open the cross takes the back button's place.
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kBackMenuTag), nullptr);
  EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kCrossMenuTag), nullptr);
  engine->advanceMs(600);
  EXPECT_EQ(menu->getPosition(), plat::Vec2(0, 0));

  // The table layer sees the key only when the menu lets it through.
  layer()->onKeyReleased(plat::EventKeyboard::KeyCode::KEY_BACK, nullptr);
  // The open flag falls at once, but the node is checked after the time for sliding out. Code that
  // asks whether the menu is open should read the flag, not look for the node.
  EXPECT_FALSE(layer()->isSlidingMenuOpen());
  engine->advanceMs(600);
  EXPECT_EQ(layer()->getChildByTag(SlidingMenu::kTag), nullptr);
  // Opening and closing the menu must not leave the table.
  EXPECT_TRUE(tableFake().leftTables.empty());
}

TEST_F(TableControlsTest, TheCrossClosesTheMenuAndBringsOneBackButton) {
  showOnline("pro");
  engine->backKey();
  // The cross is pressed in the same moment, with the menu still on its way in, so closing has to
  // work during the slide.
  layer()->crosssButtonPressed(nullptr);
  engine->advanceMs(600);
  EXPECT_EQ(layer()->getChildByTag(SlidingMenu::kTag), nullptr);
  EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kCrossMenuTag), nullptr);
  EXPECT_FALSE(layer()->isSlidingMenuOpen());
  size_t backs = 0;
  // Counted by hand, since a lookup by tag would hide a second back button added by the close.
  for (plat::Node* child : layer()->getChildren()) backs += child->getTag() == GamePlayLayer::kBackMenuTag;
  EXPECT_EQ(backs, 1u);
  engine->backKey();
  EXPECT_NE(layer()->getChildByTag(SlidingMenu::kTag), nullptr) << "the next back key opens it again";
}

TEST_F(TableControlsTest, ThePrivateAdminAloneIsAskedToInviteOrLeave) {
  struct Case {
    int button;  // 0: the back key
    bool friends;
    bool left;
  };
  // The three ways out of the prompt: the positive button opens the friend list, the negative one
  // leaves, and the back key does neither.
  for (const Case& c : {Case{PopUpDialog::kPositiveButtonTag, true, false}, Case{PopUpDialog::kNegativeButtonTag, false, true},
                        Case{0, false, false}}) {
    SCOPED_TRACE(c.button);
    // Clears what an earlier case recorded, so each case judges its own leave.
    tableFake().leftTables.clear();
    // The prompt needs all of this together: a private table, me as its admin, and nobody else
    // seated.
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me")});
    record.tableType = "private";
    record.admin = kMe;
    // Showing the table again also brings the screen back after the case that left for the main
    // scene.
    showTable(record);
    // The prompt comes with a delay, so the test waits a little over a second before looking for
    // it.
    engine->advanceMs(1100);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(EngineDriver::findLabel(dialog(), "INVITE or LEAVE"), nullptr);
    if (c.button)
      answer(c.button);
    else
      engine->backKey();
    engine->frame();
    if (c.friends) {
      EXPECT_NE(layer()->getChildByTag(FriendListLayer::kTableScreenTag), nullptr);
    }
    // The leave must show both at the server and on the screen; in the other two cases neither may
    // happen.
    EXPECT_EQ(!tableFake().leftTables.empty(), c.left);
    EXPECT_EQ(screen<MainScene>() != nullptr, c.left);
  }
}

}  // namespace
