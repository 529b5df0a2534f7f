// The one place through which the game plays its sound effects and
// vibrates. It builds the path of a named effect ("Sounds/<name>.mp3"),
// checks the user's sound switches and the app's foreground state, and hands
// the file to the engine's effect player. The six switches the settings
// screen shows live in the user-default store (a key never written reads
// false, so nothing plays until the first-run defaults are written).
//
// Ids: every effect started, one-shot or looped, overwrites the one last
// effect id, and stopping the turn sound stops that effect: after a later
// one-shot the looped turn sound plays on until every effect is stopped.
// Main thread only.
#pragma once

#include <string>

class GameSoundManager {
 public:
  static constexpr const char* kDisableAllKey = "game_sound";
  static constexpr const char* kEffectsKey = "game_effects_sound";
  static constexpr const char* kPlayerTurnKey = "player_turn_notification_sound";
  static constexpr const char* kVibrateKey = "player_turn_notification_vibrate";
  static constexpr const char* kGameRequestKey = "game_notification_sound";
  static constexpr const char* kTimeOverKey = "time_over_notification_sound";
  // The effect player's "no effect".
  static constexpr unsigned kNoEffect = 0;

  // Created on first use; lives to the end of the process.
  static GameSoundManager* getInstance();
  // Tests: the next getInstance builds a fresh manager.
  static void destroyInstance();
  virtual ~GameSoundManager() = default;

  // "game_sound": true turns all sound and vibration off.
  void setDisableAll(bool on);
  bool getDisableAll() const;
  void setEffectsSound(bool on);
  bool getEffectsSound() const;
  void setPlayerTurnSound(bool on);
  bool getPlayerTurnSound() const;
  void setVibrate(bool on);
  bool getVibrate() const;
  void setGameRequestSound(bool on);
  bool getGameRequestSound() const;
  void setTimeOverNoftification(bool on);
  bool getTimeOverNoftification() const;
  // The first-run defaults: all sound on, vibration on.
  void updateApplicationSounds();

  // One effect file once; nothing while the app is in the background.
  void playEffect(const std::string& path);
  // One effect file looped, in the background too.
  void playBackgroundSound(const std::string& path);

  void playButtonTapSound();
  void playChipsMoment();
  void playCardShuffleSound();
  void playCardMomentSound();
  // Looped.
  void playTurnSound();
  void playLaddSound();
  void playLadhoDorumiSound();
  void playButtonClickSound();

  // Stops the effect with the last effect id (the turn sound unless a later
  // effect took the id).
  void stopPlayerTurnSound();
  // Stops the current sound; nothing records one, so it stops nothing.
  void stopCurrentSound();
  void stopAllEffects();
  // Once, when the switches allow it and the app is in the foreground.
  void playVibration();

  unsigned getLastEffectId() const { return lastEffectId_; }

  // "Sounds/" + name + ".mp3".
  static std::string pathOfEffect(const std::string& name);

 private:
  GameSoundManager();
  bool effectsAllowed() const;
  bool turnEffectsAllowed() const;
  void playNamed(const char* name);

  unsigned lastEffectId_ = kNoEffect;
  unsigned currentSoundId_ = kNoEffect;
};
