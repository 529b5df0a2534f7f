// The own profile popup: the name cut at 16 characters, the chips in the
// short format with the bar as wide as text and icon, the level text, the
// hidden parts, closing by a touch outside the panel or the back key, no
// following of later changes, and a snapshot.
#include <gtest/gtest.h>

#include <string>

#include "Classes/lobby/PlayerInfoLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "platform/UserDefault.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

class PlayerInfoLayerTest : public popuptest::PopupFixture {
 protected:
  // A guest with this nickname (the hub's own name for the player).
  void name(const std::string& nickname) {
    plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "GUEST");
    plat::UserDefault::getInstance()->setStringForKey("GuestNickNameKey", nickname);
    setMe("me@guest.tivoka.test", nickname);
  }
  PlayerInfoLayer* openProfile() {
    PlayerInfoLayer* popup = PlayerInfoLayer::createPlayerInfoLayer();
    open(popup, PlayerInfoLayer::kLobbyDepth, PlayerInfoLayer::kLobbyTag);
    engine->advanceMs(400);
    return popup;
  }
  std::string shownName(PlayerInfoLayer* popup) {
    return popup->getPanel()->getChildByTag<plat::Label*>(PlayerInfoLayer::kNameTag)->getString();
  }
};

TEST_F(PlayerInfoLayerTest, NamesOfSixteenStayWholeLongerOnesAreCut) {
  launchToLobby();
  const struct {
    std::string name, shown;
  } cases[] = {
      {"Sixteen_chars_ok", "Sixteen_chars_ok"},
      {"Seventeen_chars_x", "Seventeen_cha..."},
      {"Ünïcödé_ñämé_äöüß", "Ünïcödé_ñämé_..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    name(c.name);
    PlayerInfoLayer* popup = openProfile();
    // The name is the hub's (a guest's nickname); a hub that answers another
    // name shows that one, cut the same way.
    const std::string hubName = hub->getMyName();
    EXPECT_EQ(shownName(popup), hubName == c.name ? c.shown : ScreenHelpers::getTrimmedStringWithRange(hubName, 16));
    popup->removeFromParentAndCleanup(true);
  }
}

TEST_F(PlayerInfoLayerTest, ChipsInTheShortFormatLevelTextAndHiddenParts) {
  launchToLobby();
  name("Ann");
  hub->setMoney("1250000");
  hub->setLevel("7");
  hub->wallet().m_maxLevels = "50";
  PlayerInfoLayer* popup = openProfile();
  plat::Node* bar = EngineDriver::findByTag(popup, PlayerInfoLayer::kChipsBarTag);
  ASSERT_NE(bar, nullptr);
  auto texts = popuptest::labelsUnder(bar);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "12.50 L");
  auto* chips = popuptest::firstLabelUnder(bar);
  plat::Sprite* icon = nullptr;
  for (plat::Node* child : bar->getChildren())
    if (popuptest::pictureOf(child) == "xp.png") icon = static_cast<plat::Sprite*>(child);
  ASSERT_NE(icon, nullptr);
  EXPECT_FLOAT_EQ(bar->getContentSize().width, chips->getContentSize().width + icon->getBoundingBox().size.width);
  EXPECT_EQ(popup->getPanel()->getChildByTag<plat::Label*>(PlayerInfoLayer::kLevelTextTag)->getString(), "LEVEL 7");
  for (int hidden : {PlayerInfoLayer::kLevelBarTag, PlayerInfoLayer::kLevelBadgeTag, PlayerInfoLayer::kCloseMenuTag})
    EXPECT_FALSE(EngineDriver::isShown(EngineDriver::findByTag(popup, hidden))) << hidden;
  // The popup does not follow later changes; a new one does.
  hub->setMoney("12");
  engine->frame();
  EXPECT_EQ(popuptest::labelsUnder(bar)[0], "12.50 L");
  popup->removeFromParentAndCleanup(true);
  PlayerInfoLayer* again = openProfile();
  EXPECT_EQ(popuptest::labelsUnder(EngineDriver::findByTag(again, PlayerInfoLayer::kChipsBarTag))[0], "12");
}

TEST_F(PlayerInfoLayerTest, ATouchOutsideThePanelClosesOneOnItDoesNot) {
  launchToLobby();
  name("Ann");
  PlayerInfoLayer* popup = openProfile();
  engine->tapNode(popup->getPanel());
  EXPECT_EQ(engine->findByTag(PlayerInfoLayer::kLobbyTag), popup);
  engine->tap({20, 20});
  EXPECT_EQ(engine->findByTag(PlayerInfoLayer::kLobbyTag), nullptr);
}

TEST_F(PlayerInfoLayerTest, KeysStopAtThePopupAndBackCloses) {
  launchToLobby();
  name("Ann");
  int below = 0;
  auto* listener = plat::EventListenerKeyboard::create();
  listener->onKeyReleased = [&below](plat::EventKeyboard::KeyCode, plat::Event*) { ++below; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(listener, engine->mainLayer());
  openProfile();
  engine->key(plat::EventKeyboard::KeyCode::KEY_MENU);
  EXPECT_NE(engine->findByTag(PlayerInfoLayer::kLobbyTag), nullptr);
  engine->backKey();
  EXPECT_EQ(engine->findByTag(PlayerInfoLayer::kLobbyTag), nullptr);
  EXPECT_EQ(below, 0);
}

TEST_F(PlayerInfoLayerTest, Snapshot) {
  launchToLobby();
  name("Annabel Player");
  hub->setMoney("1250000");
  hub->setLevel("12");
  // Opened from a settled lobby, past the header buttons' pop-in.
  engine->advanceMs(1000);
  openProfile();
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_own_profile"));
}

}  // namespace
