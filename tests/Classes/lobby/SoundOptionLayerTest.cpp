// The sound options popup: the defaults, "Disable All" leaving one row in
// the middle and bringing the five back unchanged, opening while all sound
// is off, the press-outside flag, every change surviving a store restart,
// the back key, and snapshots of both layouts.
#include <gtest/gtest.h>

#include <string>

#include "Classes/lobby/SoundOptionLayer.h"
#include "Classes/ui/GameSoundManager.h"
#include "platform/UserDefault.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"
#include "tests/Classes/lobby/PopupTestSupport.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::EngineDriver;

class SoundOptionLayerTest : public popuptest::PopupFixture {
 protected:
  SoundOptionLayer* openSounds() {
    SoundOptionLayer* sounds = SoundOptionLayer::createSoundOption();
    open(sounds, 0, 77);
    return sounds;
  }
  // "on"/"off" per row as the toggles show them, "-" for a hidden row.
  std::string shown(SoundOptionLayer* sounds) {
    std::string out;
    for (int i = 0; i < SoundOptionLayer::kRows; ++i) {
      if (!sounds->getRow(i)->isVisible())
        out += "- ";
      else
        out += sounds->getToggle(i)->getSelectedIndex() == SoundOptionLayer::kOnState ? "on " : "off ";
    }
    return out;
  }
  void tapSwitch(SoundOptionLayer* sounds, int row) { engine->tapNode(sounds->getToggle(row)); }
  GameSoundManager* manager() { return GameSoundManager::getInstance(); }
};

TEST_F(SoundOptionLayerTest, TheDefaultsShowAllSixRows) {
  launchToLobby();
  manager()->updateApplicationSounds();
  SoundOptionLayer* sounds = openSounds();
  EXPECT_EQ(shown(sounds), "off on on on on on ");
  // Rows step down from under the title, one gap apart.
  EXPECT_GT(sounds->getRow(0)->getPositionY(), sounds->getRow(1)->getPositionY());
}

TEST_F(SoundOptionLayerTest, DisableAllLeavesOneRowInTheMiddleAndBringsTheFiveBack) {
  launchToLobby();
  manager()->updateApplicationSounds();
  manager()->setEffectsSound(false);
  SoundOptionLayer* sounds = openSounds();
  const float placed = sounds->getRow(0)->getPositionY();
  tapSwitch(sounds, 0);
  EXPECT_TRUE(manager()->getDisableAll());
  EXPECT_EQ(shown(sounds), "on - - - - - ");
  EXPECT_FLOAT_EQ(sounds->getRow(0)->getPositionY(), 0.5f * sounds->getBox()->getContentSize().height);
  tapSwitch(sounds, 0);
  EXPECT_FALSE(manager()->getDisableAll());
  EXPECT_EQ(shown(sounds), "off on off on on on ");
  EXPECT_FLOAT_EQ(sounds->getRow(0)->getPositionY(), placed);
}

TEST_F(SoundOptionLayerTest, OpeningWhileAllSoundIsOffShowsOnlyDisableAll) {
  launchToLobby();
  manager()->updateApplicationSounds();
  manager()->setDisableAll(true);
  SoundOptionLayer* sounds = openSounds();
  EXPECT_EQ(shown(sounds), "on - - - - - ");
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_sound_options_all_off", sounds));
}

TEST_F(SoundOptionLayerTest, EveryChangeSurvivesAStoreRestart) {
  launchToLobby();
  manager()->updateApplicationSounds();
  SoundOptionLayer* sounds = openSounds();
  for (int row = 1; row < SoundOptionLayer::kRows; ++row) tapSwitch(sounds, row);
  EXPECT_EQ(shown(sounds), "off off off off off off ");
  plat::UserDefault::destroyInstance();
  for (const char* key : {GameSoundManager::kGameRequestKey, GameSoundManager::kEffectsKey,
                          GameSoundManager::kPlayerTurnKey, GameSoundManager::kTimeOverKey,
                          GameSoundManager::kVibrateKey})
    EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(key, true)) << key;
  tapSwitch(sounds, 3);
  plat::UserDefault::destroyInstance();
  EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey(GameSoundManager::kPlayerTurnKey, false));
  EXPECT_EQ(shown(sounds), "off off off on off off ");
}

TEST_F(SoundOptionLayerTest, APressOutsideArmsTheCloseForTheNextReleaseOutside) {
  launchToLobby();
  manager()->updateApplicationSounds();
  SoundOptionLayer* sounds = openSounds();
  const plat::Rect box = EngineDriver::boxOnScreen(sounds->getBox());
  const plat::Vec2 inside(box.getMidX(), box.getMinY() + 10);
  const plat::Vec2 outside(20, 20);
  // Inside, on no switch: nothing.
  engine->tap(inside);
  EXPECT_EQ(engine->findByTag(77), sounds);
  // Pressed outside, released inside: stays, but the flag stays set.
  engine->touchDown(outside);
  engine->touchUp(inside);
  EXPECT_EQ(engine->findByTag(77), sounds);
  EXPECT_TRUE(sounds->isOutsideTouch());
  // Pressed inside, released outside: closes, since the flag was set.
  engine->touchDown(inside);
  engine->touchUp(outside);
  EXPECT_EQ(engine->findByTag(77), nullptr);
}

TEST_F(SoundOptionLayerTest, TheBackKeyCloses) {
  launchToLobby();
  openSounds();
  engine->backKey();
  EXPECT_EQ(engine->findByTag(77), nullptr);
}

TEST_F(SoundOptionLayerTest, Snapshot) {
  launchToLobby();
  manager()->updateApplicationSounds();
  manager()->setVibrate(false);
  SoundOptionLayer* sounds = openSounds();
  EXPECT_TRUE(testsupport::matchesSnapshot("lobby_sound_options", sounds));
}

}  // namespace
