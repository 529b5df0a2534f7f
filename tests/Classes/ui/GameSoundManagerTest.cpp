// Effects and vibration through the sound switches and the background state.
#include "Classes/ui/GameSoundManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/UserDefault.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/jni/Java.h"
#include "tests/Classes/ui/UiTestSupport.h"

namespace {

using plat::EffectPlayer;

// Plays effects and vibrations through the sound manager and reads the outcome from the effect
// player's list of plays and the count of vibrations. The switches live in UserDefault and the
// background state comes from the hub, so a test sets both before the call it checks. The manager,
// the effect player, the Java registry and UserDefault are shared instances, so a loop over cases
// has to clear what the previous pass left in them.
class GameSoundManagerTest : public ::testing::Test, public uitest::UiFixtureBase {
 protected:
  // Fetched anew on each call, because the effect sweep destroys the manager between passes and a
  // kept pointer would dangle.
  GameSoundManager* sound() { return GameSoundManager::getInstance(); }
  std::vector<EffectPlayer::Play> plays() { return EffectPlayer::getInstance()->plays(); }
};

TEST_F(GameSoundManagerTest, FirstRunDefaults) {
  GameSoundManager* s = sound();
  // Never written: every switch reads false.
  EXPECT_FALSE(s->getDisableAll());
  EXPECT_FALSE(s->getEffectsSound());
  EXPECT_FALSE(s->getPlayerTurnSound());
  EXPECT_FALSE(s->getVibrate());
  EXPECT_FALSE(s->getGameRequestSound());
  EXPECT_FALSE(s->getTimeOverNoftification());
  // The effects switch still reads false, which silences both sounds although "disable all" is
  // false too.
  s->playButtonClickSound();
  s->playTurnSound();
  s->playVibration();
  EXPECT_TRUE(plays().empty());
  EXPECT_EQ(0, uitest::vibrations());

  // Gives the unwritten switches their starting values: "disable all" stays false and the other
  // five become true. Tests that need sound call this first.
  s->updateApplicationSounds();
  // Written to the file at once: a restart reads them back.
  plat::UserDefault::destroyInstance();
  EXPECT_FALSE(s->getDisableAll());
  EXPECT_TRUE(s->getEffectsSound());
  EXPECT_TRUE(s->getPlayerTurnSound());
  EXPECT_TRUE(s->getVibrate());
  EXPECT_TRUE(s->getGameRequestSound());
  EXPECT_TRUE(s->getTimeOverNoftification());
}

TEST_F(GameSoundManagerTest, EachSwitchIsItsOwnKey) {
  // Each key is read straight from UserDefault as well as through the getter, so a setter and
  // getter that agree on the wrong key still fail.
  const struct {
    const char* key;
    std::function<void(bool)> set;
    std::function<bool()> get;
  } switches[] = {
      {"game_sound", [&](bool v) { sound()->setDisableAll(v); }, [&] { return sound()->getDisableAll(); }},
      {"game_effects_sound", [&](bool v) { sound()->setEffectsSound(v); }, [&] { return sound()->getEffectsSound(); }},
      {"player_turn_notification_sound", [&](bool v) { sound()->setPlayerTurnSound(v); },
       [&] { return sound()->getPlayerTurnSound(); }},
      {"player_turn_notification_vibrate", [&](bool v) { sound()->setVibrate(v); }, [&] { return sound()->getVibrate(); }},
      {"game_notification_sound", [&](bool v) { sound()->setGameRequestSound(v); },
       [&] { return sound()->getGameRequestSound(); }},
      {"time_over_notification_sound", [&](bool v) { sound()->setTimeOverNoftification(v); },
       [&] { return sound()->getTimeOverNoftification(); }},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.key);
    s.set(true);
    plat::UserDefault::destroyInstance();  // flushed at once
    EXPECT_TRUE(plat::UserDefault::getInstance()->getBoolForKey(s.key));
    EXPECT_TRUE(s.get());
    // An unwritten key reads false as well, so this proves a write only because true was stored
    // just before.
    s.set(false);
    EXPECT_FALSE(plat::UserDefault::getInstance()->getBoolForKey(s.key));
    EXPECT_FALSE(s.get());
  }
}

// One effect: the method that plays it, the file it must play, and the two flags from which the
// sweep works out whether it should be heard.
struct EffectCase {
  const char* name;
  void (GameSoundManager::*play)();
  const char* path;
  bool loops;
  bool turnSound;  // gated by the turn switch too
};

// The turn timer is the one loop, and only it and the card move depend on the turn switch. A new
// effect needs a row here to be covered by the sweep.
const EffectCase kEffects[] = {
    {"button tap", &GameSoundManager::playButtonTapSound, "Sounds/1_move sound.mp3", false, false},
    {"chips", &GameSoundManager::playChipsMoment, "Sounds/2_chips move.mp3", false, false},
    {"shuffle", &GameSoundManager::playCardShuffleSound, "Sounds/3_Card Shuffle.mp3", false, false},
    {"card move", &GameSoundManager::playCardMomentSound, "Sounds/5_Card Move.mp3", false, true},
    {"turn timer", &GameSoundManager::playTurnSound, "Sounds/6_timer.mp3", true, true},
    {"laad", &GameSoundManager::playLaddSound, "Sounds/8_ladh.mp3", false, false},
    {"laddo dorumi", &GameSoundManager::playLadhoDorumiSound, "Sounds/9_laddo dorumi.mp3", false, false},
    {"click", &GameSoundManager::playButtonClickSound, "Sounds/12_Close.mp3", false, false},
};

// One state of the switches and the app. The rows that use it differ from the "all on" row in a
// single value, so a failing row points at one gate.
struct SwitchCase {
  const char* name;
  // The first flag works the other way round from the next two: true silences everything.
  bool allOff, effects, turn, background;
};

// Five settings by eight effects make 40 passes. "All on" expects all eight plays, "turn sounds
// off" expects six, and the background expects the timer alone.
TEST_F(GameSoundManagerTest, EveryEffectThroughItsSwitches) {
  const SwitchCase settings[] = {
      {"all on", false, true, true, false},
      {"all sound off", true, true, true, false},
      {"effects off", false, false, true, false},
      {"turn sounds off", false, true, false, false},
      {"in the background", false, true, true, true},
  };
  for (const SwitchCase& s : settings) {
    for (const EffectCase& e : kEffects) {
      SCOPED_TRACE(std::string(s.name) + ", " + e.name);
      // The reset makes played[0] belong to this pass, and a new manager has no last effect id,
      // which the kNoEffect check below relies on.
      EffectPlayer::getInstance()->reset();
      GameSoundManager::destroyInstance();
      sound()->setDisableAll(s.allOff);
      sound()->setEffectsSound(s.effects);
      sound()->setPlayerTurnSound(s.turn);
      hub.background = s.background;

      (sound()->*e.play)();

      // With turn sounds off, the card move has turnSound true and s.turn false, so it stays
      // silent; chips has turnSound false and still plays.
      bool shouldPlay = !s.allOff && s.effects && (!e.turnSound || s.turn);
      // The looped turn sound starts in the background too; one-shots do not.
      if (s.background && !e.loops) shouldPlay = false;
      std::vector<EffectPlayer::Play> played = plays();
      // Has to be an assert: a missing play must end the test before played[0] is read.
      ASSERT_EQ(shouldPlay ? 1u : 0u, played.size());
      if (!shouldPlay) {
        EXPECT_EQ(GameSoundManager::kNoEffect, sound()->getLastEffectId());
        continue;
      }
      EXPECT_EQ(e.path, played[0].path);
      EXPECT_EQ(e.loops, played[0].loop);
      EXPECT_EQ(1.0f, played[0].pitch);
      EXPECT_EQ(0.0f, played[0].pan);
      EXPECT_EQ(1.0f, played[0].gain);
      EXPECT_EQ(played[0].id, sound()->getLastEffectId());
    }
  }
}

TEST_F(GameSoundManagerTest, RawPlaysAndTheBackground) {
  sound()->playEffect("Sounds/12_Close.mp3");
  // Starts its file as a loop and takes over the last effect id, just as a one-shot does.
  sound()->playBackgroundSound("Sounds/6_timer.mp3");
  hub.background = true;
  sound()->playEffect("Sounds/1_move sound.mp3");  // skipped, the id stays
  std::vector<EffectPlayer::Play> played = plays();
  // Three calls but two plays, and the id still belongs to the loop, so a skipped effect does not
  // overwrite it.
  ASSERT_EQ(2u, played.size());
  EXPECT_FALSE(played[0].loop);
  EXPECT_TRUE(played[1].loop);
  EXPECT_EQ(played[1].id, sound()->getLastEffectId());
  EXPECT_EQ(1.0f, EffectPlayer::getInstance()->getEffectsVolume());
}

TEST_F(GameSoundManagerTest, StoppingTheTurnSoundStopsTheLastEffect) {
  // Without the starting values the turn switch reads false, no loop would start and the assert
  // below would fail.
  sound()->updateApplicationSounds();
  sound()->playTurnSound();
  ASSERT_EQ(1u, EffectPlayer::getInstance()->looping().size());
  sound()->stopPlayerTurnSound();
  EXPECT_TRUE(EffectPlayer::getInstance()->looping().empty());

  // A later one-shot takes the one last id: stopping the turn sound then
  // stops that effect, and the loop plays on until every effect stops.
  sound()->playTurnSound();
  // Kept here because the manager remembers a single id, which the next effect overwrites.
  const unsigned loop = EffectPlayer::getInstance()->looping().at(0).id;
  sound()->playCardMomentSound();
  EXPECT_NE(loop, sound()->getLastEffectId());
  sound()->stopPlayerTurnSound();
  ASSERT_EQ(1u, EffectPlayer::getInstance()->looping().size());
  EXPECT_EQ(loop, EffectPlayer::getInstance()->looping()[0].id);
  // Works without the remembered id, so it reaches the loop that stopPlayerTurnSound can no longer
  // find.
  sound()->stopAllEffects();
  EXPECT_TRUE(EffectPlayer::getInstance()->looping().empty());
}

TEST_F(GameSoundManagerTest, NothingToStopBeforeAnyEffect) {
  // No id has been recorded yet; both stops must cope with that and start nothing.
  sound()->stopPlayerTurnSound();
  sound()->stopCurrentSound();
  EXPECT_TRUE(plays().empty());
  // The current sound is never recorded, so stopping it leaves the loop.
  sound()->updateApplicationSounds();
  sound()->playTurnSound();
  sound()->stopCurrentSound();
  EXPECT_EQ(1u, EffectPlayer::getInstance()->looping().size());
}

TEST_F(GameSoundManagerTest, VibrationThroughItsSwitches) {
  // Vibration needs its own switch on, "disable all" off and the app in front. The effects switch
  // has no say, unlike for the sounds.
  const struct {
    const char* name;
    bool allOff, vibrate, effects, background;
    int vibrations;
  } cases[] = {
      {"vibration on", false, true, true, false, 1},
      {"vibration off", false, false, true, false, 0},
      {"all sound off", true, true, true, false, 0},
      {"effects off do not matter", false, true, false, false, 1},
      {"in the background", false, true, true, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Vibrations are counted from the recorded Java calls, which add up: the first row leaves one,
    // and the second expects none.
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    sound()->setDisableAll(c.allOff);
    sound()->setVibrate(c.vibrate);
    sound()->setEffectsSound(c.effects);
    hub.background = c.background;
    sound()->playVibration();
    EXPECT_EQ(c.vibrations, uitest::vibrations());
  }
}

TEST_F(GameSoundManagerTest, WithoutAHubTheAppIsInTheForeground) {
  UiHub::install(nullptr);
  // Only the background answer goes away with the hub. The switches still count, so they have to
  // be turned on.
  sound()->updateApplicationSounds();
  sound()->playButtonClickSound();
  sound()->playVibration();
  EXPECT_EQ(1u, plays().size());
  EXPECT_EQ(1, uitest::vibrations());
}

}  // namespace
