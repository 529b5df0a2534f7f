// The table information popup and the in-table menu over an online table.
#include <gtest/gtest.h>

#include "Classes/lobby/MainScene.h"
#include "Classes/table/SlidingMenu.h"
#include "Classes/table/StandUpToggle.h"
#include "Classes/table/TableInfoPopUp.h"
#include "Classes/ui/GameSoundManager.h"
#include "platform/UserDefault.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Plays both overlays as a player would. showClassic() puts up a two-player table and gives its
// view the "key:value" lines, then openInfo() or openMenu() opens an overlay that is looked up
// again by tag on the table layer. The tests read labels, pictures and positions out of the node
// tree, and check effects behind the overlay in the fake hub's records, the user defaults, the
// looping sounds and the view. The back key is shared: it closes an open overlay and otherwise
// opens the menu, so the order of key presses matters.
const std::vector<std::string> kFourKeys = {"Boot Value:100", "Pot Balance:400", "Deck Count:1", "Cheat Amount:50"};

// Compares textures by pointer, which relies on the cache handing back the same texture for the
// same picture. A null node or one that is no sprite gives false, so a missing child fails the
// expectation instead of crashing.
bool shows(const plat::Node* node, const std::string& picture) {
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  return sprite && sprite->getTexture() == plat::TextureCache::getInstance()->addImage(picture);
}

size_t picturesIn(plat::Node* root, const std::string& picture) {
  return EngineDriver::findAll(root, [&](plat::Node* n) { return shows(n, picture); }).size();
}

class TableInfoAndMenuTest : public TableFixture {
 protected:
  // The lines must reach the view before an overlay opens, since the rows are built from them.
  void showClassic(const std::vector<std::string>& lines) {
    showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")}));
    hub->setGameType("classic");
    view()->setTableBasicInfo(lines);
  }
  // createPopUp() returns nothing used here, so the popup is fetched by its tag after one frame.
  // The result is null when no popup of that type is there.
  TableInfoPopUp* openInfo() {
    TableInfoPopUp::createPopUp();
    engine->frame();
    return dynamic_cast<TableInfoPopUp*>(layer()->getChildByTag(TableInfoPopUp::kTag));
  }
  // The row holding a label of the text.
  plat::Node* rowOf(TableInfoPopUp* popup, const std::string& text) {
    // Relies on a row's labels being its direct children. The search stays inside the scroll box,
    // so equal text elsewhere on the table is not picked up.
    plat::Label* label = EngineDriver::findLabel(popup->getScrollBox(), text);
    return label ? label->getParent() : nullptr;
  }
  // Opens the menu only while nothing else takes the back key. The 600 ms let the panel come to
  // rest, as one test expects its left edge at exactly 0.
  SlidingMenu* openMenu() {
    engine->backKey();
    engine->advanceMs(600);
    return dynamic_cast<SlidingMenu*>(layer()->getChildByTag(SlidingMenu::kTag));
  }
  plat::Node* buttonWith(const std::string& text) {
    plat::Label* label = engine->findLabel(text);
    return label ? label->getParent() : nullptr;
  }
  // The item is known by the tag of its normal image, not by a tag of its own. The static_cast
  // holds because the search has already matched the type.
  plat::MenuItemSprite* standUpItem() {
    std::vector<plat::Node*> items = engine->findAll([](plat::Node* n) {
      auto* item = dynamic_cast<plat::MenuItemSprite*>(n);
      return item && item->getNormalImage() && item->getNormalImage()->getTag() == standup::kNormalTag;
    });
    return items.empty() ? nullptr : static_cast<plat::MenuItemSprite*>(items.front());
  }
};

TEST_F(TableInfoAndMenuTest, InformationRowsTakeTheirKeysColoursAndChips) {
  showClassic({"Boot Value:100", "Deck Count:1", "Loser:Bea", "Odd Key:7", "no colon here"});
  TableInfoPopUp* popup = openInfo();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getParent(), layer());
  EXPECT_EQ(popup->getLocalZOrder(), TableInfoPopUp::kDepth);
  struct Case {
    std::string key, value;
    plat::Color3B colour;
    bool chips;
  };
  // Boot Value and Loser share the green, Deck Count has its own colour, and a key without a
  // colour of its own comes out black. Of these four only Deck Count goes without the chips
  // picture.
  for (const Case& c : {Case{"Boot Value", "100", {0, 255, 118}, true}, Case{"Deck Count", "1", {255, 235, 205}, false},
                        Case{"Loser", "Bea", {0, 255, 118}, true}, Case{"Odd Key", "7", {0, 0, 0}, true}}) {
    SCOPED_TRACE(c.key);
    plat::Node* row = rowOf(popup, c.key);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(EngineDriver::findLabel(row, c.key)->getColor(), c.colour);
    EXPECT_EQ(EngineDriver::findLabel(row, c.value)->getColor(), plat::Color3B::WHITE);
    EXPECT_EQ(picturesIn(row, TableInfoPopUp::kChipsPicture), c.chips ? 1u : 0u);
  }
  // A line without a colon: two empty labels.
  std::vector<plat::Node*> empties = EngineDriver::findAll(popup->getScrollBox(), [](plat::Node* n) {
    auto* label = dynamic_cast<plat::Label*>(n);
    return label && label->getString().empty();
  });
  // The four lines with a colon fill both of their labels, so the two empty ones can only be the
  // key and value of the last line.
  EXPECT_EQ(empties.size(), 2u);
  // Text without a colon is dropped, not shown as a key.
  EXPECT_EQ(EngineDriver::findLabel(popup, "no colon here"), nullptr);
}

TEST_F(TableInfoAndMenuTest, LinesSharingAKeyStillFitTheScrollBox) {
  showClassic({"Boot Value:100", "Pot Balance:400", "Deck Count:1", "Cheat Amount:50", "Boot Value:200"});
  // The map folds the two Boot Value lines into one entry: 4 keys for 5 lines. A scroll height
  // worked out from the map would be one row short.
  ASSERT_EQ(view()->getKeyValueMap().size(), 4u);
  TableInfoPopUp* popup = openInfo();
  const float inner = popup->getScrollBox()->getInnerContainerSize().height;
  std::vector<plat::Node*> rows;
  // Rows are the colour layers; other children of the container are passed over.
  for (plat::Node* child : popup->getScrollBox()->getInnerContainer()->getChildren())
    if (dynamic_cast<plat::LayerColor*>(child)) rows.push_back(child);
  ASSERT_EQ(rows.size(), 5u);
  for (plat::Node* row : rows) {
    // Each row must lie between 0 and the inner height. The 0.01 absorbs float rounding.
    EXPECT_GE(row->getBoundingBox().getMinY(), -0.01f);
    EXPECT_LE(row->getBoundingBox().getMaxY(), inner + 0.01f);
  }
  // Y grows upwards, so the first line has the larger value.
  EXPECT_GT(rows[0]->getPositionY(), rows[4]->getPositionY()) << "in list order from the top";
}

TEST_F(TableInfoAndMenuTest, TheInformationPopupClosesOutsideAndOnTheBackKey) {
  showClassic(kFourKeys);
  TableInfoPopUp* popup = openInfo();
  // A tap on the popup's own base must not count as a tap outside; the point near the corner below
  // does.
  engine->tapNode(popup->getBase());
  EXPECT_NE(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr) << "inside keeps it";
  engine->tap({10, 10});
  EXPECT_EQ(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr);
  openInfo();
  engine->backKey();
  EXPECT_EQ(layer()->getChildByTag(TableInfoPopUp::kTag), nullptr);
  // Without the popup this same key would have opened the menu, as openMenu() relies on.
  EXPECT_FALSE(layer()->isSlidingMenuOpen()) << "the popup took the key";
  EXPECT_TRUE(tableFake().leftTables.empty());
}

TEST_F(TableInfoAndMenuTest, TheMenuHasThreeRowsAndOnePerInformationLine) {
  for (const std::vector<std::string>& lines : {std::vector<std::string>{}, kFourKeys}) {
    SCOPED_TRACE(lines.size());
    showClassic(lines);
    SlidingMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Three rows are fixed: no lines give 3, the four keys give 7.
    EXPECT_EQ(menu->getRowCount(), static_cast<int>(3 + lines.size()));
    EXPECT_EQ(menu->getPanel()->getTag(), SlidingMenu::kPanelTag);
    // The top edge sits at 85 percent of a height of 640, which is 544.
    EXPECT_EQ(menu->getPanel()->getBoundingBox().getMaxY(), 0.85f * 640);
    EXPECT_EQ(menu->getPanel()->getBoundingBox().getMinX(), 0.0f);
  }
  // The last pass ran with the four keys and its menu is still open, so these labels come from it.
  EXPECT_NE(engine->findLabel("Boot Value"), nullptr);
  EXPECT_NE(engine->findLabel("100"), nullptr);
  EXPECT_LT(engine->findLabel("100")->getPositionY(), engine->findLabel("Boot Value")->getPositionY());
}

TEST_F(TableInfoAndMenuTest, TheSoundSwitchStopsTheTurnSoundAndFlipsTheSetting) {
  showClassic({});
  GameSoundManager* sounds = GameSoundManager::getInstance();
  sounds->updateApplicationSounds();
  sounds->playTurnSound();
  plat::EffectPlayer* player = plat::EffectPlayer::getInstance();
  // Makes sure that a sound is looping first; otherwise the empty list after the tap would prove
  // nothing.
  ASSERT_EQ(player->looping().size(), 1u);
  openMenu();
  // The button is found by its text once and the node is kept, because the text changes with the
  // first tap.
  plat::Node* button = buttonWith(SlidingMenu::kMusicOn);
  ASSERT_NE(button, nullptr);
  engine->tapNode(button);
  EXPECT_TRUE(player->looping().empty());
  EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(SlidingMenu::kEffectsKey));
  EXPECT_NE(engine->findLabel(SlidingMenu::kMusicOff), nullptr);
  EXPECT_EQ(picturesIn(button, SlidingMenu::kSoundOffPicture), 1u);
  engine->tapNode(button);
  EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey(SlidingMenu::kEffectsKey));
  EXPECT_TRUE(player->looping().empty()) << "switching on starts nothing";
  EXPECT_EQ(picturesIn(button, SlidingMenu::kSoundOnPicture), 1u);
}

TEST_F(TableInfoAndMenuTest, BackToLobbyLeavesTheTable) {
  showClassic({});
  openMenu();
  engine->tapNode(buttonWith(SlidingMenu::kBackToLobby));
  // Lets a frame pass so that the change of scene is in place before the screen is asked for.
  engine->frame();
  EXPECT_EQ(tableFake().leftTables, std::vector<std::string>{kTableId});
  EXPECT_NE(screen<MainScene>(), nullptr);
}

TEST_F(TableInfoAndMenuTest, TheStandUpBoxTwiceSendsTheChoiceAndItsUndoing) {
  showClassic({});
  openMenu();
  plat::MenuItemSprite* item = standUpItem();
  ASSERT_NE(item, nullptr);
  // The normal and the selected image each carry a check mark under a tag of their own. Both have
  // to follow the choice, so the selected one is looked at after the second tap.
  EXPECT_TRUE(shows(item->getNormalImage()->getChildByTag(standup::kCheckTag), SlidingMenu::kUnchecked));
  engine->tapNode(item);
  EXPECT_TRUE(shows(item->getNormalImage()->getChildByTag(standup::kCheckTag), SlidingMenu::kChecked));
  engine->tapNode(item);
  EXPECT_TRUE(shows(item->getSelectedImage()->getChildByTag(standup::kCheckSelectedTag), SlidingMenu::kUnchecked));
  // Each tap sends the new state: true for the first, false for the second.
  EXPECT_EQ(tableFake().standUps, (std::vector<bool>{true, false}));
  EXPECT_FALSE(view()->isStandUpPressed());
  // Opened again, the menu shows the current choice.
  view()->setStandUpPressed(true);
  // This key closes the open menu. The wait lets it go, so that the key pressed in openMenu()
  // opens a new one.
  engine->backKey();
  engine->advanceMs(600);
  openMenu();
  // The item is looked up again, since the earlier one belonged to the closed menu.
  EXPECT_TRUE(shows(standUpItem()->getNormalImage()->getChildByTag(standup::kCheckTag), SlidingMenu::kChecked));
}

TEST_F(TableInfoAndMenuTest, ClosingByBackKeyOrTouchOutsideLeavesTheSameTable) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "back key" : "touch outside");
    showClassic(kFourKeys);
    SlidingMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Inside the panel but on no button: it stays.
    const plat::Rect panel = EngineDriver::boxOnScreen(menu->getPanel());
    // Two units above the bottom edge, in the middle: still on the panel, but below its buttons.
    engine->tap({panel.getMidX(), panel.getMinY() + 2});
    EXPECT_NE(layer()->getChildByTag(SlidingMenu::kTag), nullptr);
    if (byKey)
      engine->backKey();
    else
      engine->tap({800, 300});
    engine->advanceMs(600);
    EXPECT_EQ(layer()->getChildByTag(SlidingMenu::kTag), nullptr);
    // Closing puts the button that opens the menu back and takes the cross away, whichever way the
    // menu was closed.
    EXPECT_NE(layer()->getChildByTag(GamePlayLayer::kBackMenuTag), nullptr);
    EXPECT_EQ(layer()->getChildByTag(GamePlayLayer::kCrossMenuTag), nullptr);
    EXPECT_FALSE(layer()->isSlidingMenuOpen());
    EXPECT_TRUE(tableFake().leftTables.empty()) << "no touch reached the table";
  }
}

TEST_F(TableInfoAndMenuTest, Snapshots) {
  showClassic(kFourKeys);
  // A player opens the information once the table's controls are in.
  engine->advanceMs(2000);
  openInfo();
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_info_popup"));
  // The popup has to go first: openMenu() presses the back key itself, and an open popup would
  // take it.
  engine->backKey();
  openMenu();
  EXPECT_TRUE(testsupport::matchesSnapshot("table_menu_open"));
}

}  // namespace
