// The in-table player profile and the guest sign-in prompt over a table the
// hub shows.
#include <gtest/gtest.h>

#include "Classes/lobby/TivokaPopupLayer.h"
#include "Classes/table/GamePlayerInfoLayer.h"
#include "Classes/table/SpriteProperty.h"
#include "Classes/ui/PopUpDialog.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

bool shows(const plat::Node* node, const std::string& picture) {
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  return sprite && sprite->getTexture() == plat::TextureCache::getInstance()->addImage(picture);
}

class ProfileAndPromptTest : public TableFixture {
 protected:
  void showFour() {
    showTable(tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea"), seatRecord(2, "c@x", "Cal")}));
  }
  GamePlayerInfoLayer* openProfile(int seat) {
    layer()->touchedOnSprite(view()->getSpritesInfo().at(seat));
    engine->frame();
    return profile();
  }
  GamePlayerInfoLayer* profile() const {
    return dynamic_cast<GamePlayerInfoLayer*>(layer()->getChildByTag(GamePlayerInfoLayer::kTag));
  }
  plat::Node* button(int tag) const {
    plat::Node* panel = profile() ? profile()->getChildByTag(GamePlayerInfoLayer::kPanelTag) : nullptr;
    return panel ? panel->getChildByTag(tag) : nullptr;
  }
  GameChatActionStruct answer(const std::string& action, const std::string& error = "") {
    GameChatActionStruct a;
    a.sender = kTableId;
    a.playerId = "b@x";
    a.action = action;
    a.error = error;
    return a;
  }
};

// ---------------------------------------------------------------- profile

TEST_F(ProfileAndPromptTest, MyOwnProfileHasNoButtons) {
  hub->setMineInfo(new CFriend("Me", "me", kMe, "online"));
  showFour();
  GamePlayerInfoLayer* popup = openProfile(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isMyProfile());
  for (int tag : {GamePlayerInfoLayer::kBlockTag, GamePlayerInfoLayer::kUnblockTag, GamePlayerInfoLayer::kMessageTag})
    EXPECT_FALSE(EngineDriver::isShown(button(tag))) << tag;
}

TEST_F(ProfileAndPromptTest, UnblockWaitsForTheServersAnswer) {
  showFour();
  view()->getSpritesInfo().at(1)->setBlocked(true);
  GamePlayerInfoLayer* popup = openProfile(1);
  ASSERT_NE(popup, nullptr);
  engine->advanceMs(400);
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
  engine->tapNode(button(GamePlayerInfoLayer::kUnblockTag));
  ASSERT_EQ(tableHub().chatActions.size(), 1u);
  EXPECT_EQ(tableHub().chatActions[0], (std::vector<std::string>{kTableId, "b@x", "unblock"}));
  EXPECT_TRUE(popup->getPlayer()->isBlocked()) << "nothing changes before the answer";
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));

  // A refusal keeps Unblock and says why.
  GameChatActionStruct refused = answer("unblock", "Not now");
  popup->onGameChatSetActionError(&refused);
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_NE(engine->findLabel("Not now"), nullptr);

  GameChatActionStruct done = answer("unblock");
  popup->onGameChatSetAction(&done);
  EXPECT_FALSE(popup->getPlayer()->isBlocked());
  EXPECT_TRUE(EngineDriver::isShown(button(GamePlayerInfoLayer::kBlockTag)));
  EXPECT_FALSE(EngineDriver::isShown(button(GamePlayerInfoLayer::kUnblockTag)));
  EXPECT_NE(engine->findLabel(GamePlayerInfoLayer::kUnblockedText), nullptr);
}

TEST_F(ProfileAndPromptTest, TheProfileKeepsItsOwnCopyAndClosesOutside) {
  showFour();
  GamePlayerInfoLayer* popup = openProfile(2);
  ASSERT_NE(popup, nullptr);
  // A seat update replaces the seat's record.
  view()->updateUIOnNetworkEvent(event(ANIMATE_TABLE_UPDATE_RECEIVED,
                                       makeRecord(std::vector<PlayerInfoStruct>{seatRecord(2, "d@x", "Dan")})));
  engine->frame();
  EXPECT_EQ(popup->getPlayer()->getPlayerId(), "c@x");
  engine->tapNode(popup->getChildByTag(GamePlayerInfoLayer::kPanelTag));
  EXPECT_NE(profile(), nullptr) << "inside keeps it";
  engine->tap({5, 5});
  EXPECT_EQ(profile(), nullptr);
  openProfile(1);
  engine->backKey();
  EXPECT_EQ(profile(), nullptr);
  EXPECT_TRUE(tableHub().leftTables.empty());
}

TEST_F(ProfileAndPromptTest, OfflineASeatTapOpensNothing) {
  showFreshOfflineTable();
  layer()->touchedOnSprite(view()->getSpritesInfo().at(1));
  engine->frame();
  EXPECT_EQ(profile(), nullptr);
}

TEST_F(ProfileAndPromptTest, LevelSizesFromTextsThatAreNoNumbersAreZero) {
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelBarWidth("50", 960), 50 * 2.2f / 10 * 48);
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelBarWidth("many", 960), 0);
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelFillerWidth("50", "3", 960), 50 * 48.0f / 5 / 10 * 3);
  EXPECT_FLOAT_EQ(GamePlayerInfoLayer::levelFillerWidth("50", "x", 960), 0);
}

// ---------------------------------------------------------------- guest prompt

TEST_F(ProfileAndPromptTest, TheGuestPromptSitsAboveTheTableAndClosesFromInsideOut) {
  showFour();
  TivokaPopupLayer* prompt = TivokaPopupLayer::createAndShowPopUpDialog();
  ASSERT_NE(prompt, nullptr);
  engine->frame();
  EXPECT_EQ(prompt->getParent(), layer());
  EXPECT_EQ(layer()->getChildren().back(), prompt) << "drawn above everything on the table";
  const plat::Rect box = EngineDriver::boxOnScreen(prompt->getBox());
  // Outside to inside: stays.
  engine->touchDown({5, 5});
  engine->touchUp({box.getMidX(), box.getMidY()});
  EXPECT_NE(prompt->getParent(), nullptr);
  // Inside to outside: closes.
  engine->touchDown({box.getMidX(), box.getMidY()});
  engine->touchUp({5, 5});
  EXPECT_EQ(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
}

TEST_F(ProfileAndPromptTest, TheBackKeyClosesTheGuestPromptAndStopsThere) {
  hub->setGameType("classic");
  showFour();
  hub->setGameType("classic");
  TivokaPopupLayer::createAndShowPopUpDialog();
  engine->frame();
  engine->backKey();
  EXPECT_EQ(engine->findByTag(TivokaPopupLayer::kBackdropTag), nullptr);
  EXPECT_FALSE(layer()->isSlidingMenuOpen());
  EXPECT_TRUE(tableHub().leftTables.empty());
}

TEST_F(ProfileAndPromptTest, Snapshots) {
  showFour();
  openProfile(1);
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("table_player_profile"));
  engine->backKey();
  TivokaPopupLayer::createAndShowPopUpDialog();
  engine->advanceMs(400);
  EXPECT_TRUE(testsupport::matchesSnapshot("guest_prompt_at_table"));
}

}  // namespace
