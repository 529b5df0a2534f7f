/*
 * Turns a named game event into an effect file and plays it if the stored switches allow. The
 * named methods check the switches first, then hand a path to playEffect or playBackgroundSound,
 * which look at no switch themselves. The switches are read from the store at the moment of
 * playing, so a change counts from the next sound and leaves one already running alone. Both play
 * methods write the same lastEffectId_, which stopPlayerTurnSound reads.
 */
#include "Classes/ui/GameSoundManager.h"

#include "Classes/ui/UiHub.h"
#include "GameLib/services/device/GameHelper.h"
#include "platform/UserDefault.h"
#include "platform/engine/EffectPlayer.h"
#include "platform/MainThread.h"

namespace {

GameSoundManager* g_instance = nullptr;

bool stored(const char* key) { return plat::UserDefault::getInstance()->getBoolForKey(key); }

// Flushes after every change, so a switch is handed to storage at once and does not wait for a
// later save.
void store(const char* key, bool value) {
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  settings->setBoolForKey(key, value);
  settings->flush();
}

// With no hub installed the app counts as being in the foreground, so sounds still play.
bool inBackground() {
  std::shared_ptr<UiHub> hub = UiHub::installed();
  return hub && hub->IsApplicationRunningInBackground();
}

// These are file names without folder and extension, so spaces and capitals matter: "6_timer"
// becomes "Sounds/6_timer.mp3".
constexpr const char* kButtonTap = "1_move sound";
constexpr const char* kChipsMove = "2_chips move";
constexpr const char* kCardShuffle = "3_Card Shuffle";
constexpr const char* kCardMove = "5_Card Move";
constexpr const char* kTimer = "6_timer";
constexpr const char* kLadh = "8_ladh";
constexpr const char* kLaddoDorumi = "9_laddo dorumi";
constexpr const char* kClose = "12_Close";

}  // namespace

GameSoundManager* GameSoundManager::getInstance() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!g_instance) g_instance = new GameSoundManager();
  return g_instance;
}

// Pointers from an earlier getInstance dangle after this. The switches survive because they live
// in the store; the last effect id is lost.
void GameSoundManager::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

GameSoundManager::GameSoundManager() { plat::EffectPlayer::getInstance()->setEffectsVolume(1.0f); }

void GameSoundManager::setDisableAll(bool on) { store(kDisableAllKey, on); }
bool GameSoundManager::getDisableAll() const { return stored(kDisableAllKey); }
void GameSoundManager::setEffectsSound(bool on) { store(kEffectsKey, on); }
bool GameSoundManager::getEffectsSound() const { return stored(kEffectsKey); }
void GameSoundManager::setPlayerTurnSound(bool on) { store(kPlayerTurnKey, on); }
bool GameSoundManager::getPlayerTurnSound() const { return stored(kPlayerTurnKey); }
void GameSoundManager::setVibrate(bool on) { store(kVibrateKey, on); }
bool GameSoundManager::getVibrate() const { return stored(kVibrateKey); }
void GameSoundManager::setGameRequestSound(bool on) { store(kGameRequestKey, on); }
bool GameSoundManager::getGameRequestSound() const { return stored(kGameRequestKey); }
void GameSoundManager::setTimeOverNoftification(bool on) { store(kTimeOverKey, on); }
bool GameSoundManager::getTimeOverNoftification() const { return stored(kTimeOverKey); }

// Writes all six keys and flushes once, where the setters would flush six times. It overwrites
// whatever the user had chosen. The first key has the opposite sense to the others: false there
// means sound is on.
void GameSoundManager::updateApplicationSounds() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  settings->setBoolForKey(kDisableAllKey, false);
  settings->setBoolForKey(kGameRequestKey, true);
  settings->setBoolForKey(kEffectsKey, true);
  settings->setBoolForKey(kPlayerTurnKey, true);
  settings->setBoolForKey(kTimeOverKey, true);
  settings->setBoolForKey(kVibrateKey, true);
  settings->flush();
}

std::string GameSoundManager::pathOfEffect(const std::string& name) { return "Sounds/" + name + ".mp3"; }

// The master switch wins: with "game_effects_sound" true and "game_sound" also true the answer is
// false.
bool GameSoundManager::effectsAllowed() const { return getEffectsSound() && !getDisableAll(); }

// Needs three switches to agree: player turn on, effects on, and disable-all off.
bool GameSoundManager::turnEffectsAllowed() const { return getPlayerTurnSound() && effectsAllowed(); }

void GameSoundManager::playEffect(const std::string& path) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Returns before lastEffectId_ is touched, so a turn sound looping in the background can still
  // be stopped by its id.
  if (inBackground()) return;
  lastEffectId_ = plat::EffectPlayer::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void GameSoundManager::playBackgroundSound(const std::string& path) {
  TIVOKA_MAIN_THREAD_ONLY();
  lastEffectId_ = plat::EffectPlayer::getInstance()->playEffect(path, true, 1.0f, 0.0f, 1.0f);
}

void GameSoundManager::playNamed(const char* name) {
  if (effectsAllowed()) playEffect(pathOfEffect(name));
}

void GameSoundManager::playButtonTapSound() { playNamed(kButtonTap); }
void GameSoundManager::playChipsMoment() { playNamed(kChipsMove); }
void GameSoundManager::playCardShuffleSound() { playNamed(kCardShuffle); }
void GameSoundManager::playLaddSound() { playNamed(kLadh); }
void GameSoundManager::playLadhoDorumiSound() { playNamed(kLaddoDorumi); }
void GameSoundManager::playButtonClickSound() { playNamed(kClose); }

void GameSoundManager::playCardMomentSound() {
  if (turnEffectsAllowed()) playEffect(pathOfEffect(kCardMove));
}

// The loop has no end of its own; it runs until its id or all effects are stopped.
void GameSoundManager::playTurnSound() {
  if (turnEffectsAllowed()) playBackgroundSound(pathOfEffect(kTimer));
}

void GameSoundManager::stopPlayerTurnSound() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (lastEffectId_ != kNoEffect) plat::EffectPlayer::getInstance()->stopEffect(lastEffectId_);
}

void GameSoundManager::stopCurrentSound() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (currentSoundId_ != kNoEffect) plat::EffectPlayer::getInstance()->stopEffect(currentSoundId_);
}

void GameSoundManager::stopAllEffects() {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::EffectPlayer::getInstance()->stopAllEffects();
}

// The effects switch plays no part here: with effects off, vibration still works as long as its
// own switch is on and disable-all is off.
void GameSoundManager::playVibration() {
  TIVOKA_MAIN_THREAD_ONLY();
  if (inBackground() || getDisableAll()) return;
  if (getVibrate()) GameHelper::getInstance()->playVibration();
}
