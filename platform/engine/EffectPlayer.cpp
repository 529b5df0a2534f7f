/*
 * Records plays instead of making sound. playEffect turns a known path into a Play entry, the stop
 * calls only flag entries, and plays and looping return copies of the history for inspection. One
 * mutex guards the list, the id counter and the volume.
 */
#include "platform/engine/EffectPlayer.h"

#include "platform/SystemLog.h"
#include "platform/engine/AssetManifest.h"

namespace plat {

EffectPlayer* EffectPlayer::getInstance() {
  static EffectPlayer instance;
  return &instance;
}

unsigned EffectPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  // Checked before an id is taken, so a refused path uses up no number and leaves no entry.
  if (!AssetManifest::getInstance()->hasSound(path)) {
    SystemLog::print(LOG_PRIO_WARN, "engine", "cannot play %s", path.c_str());
    return 0;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  unsigned id = nextId_++;
  // The last field is stopped: a one-shot is stored as already stopped, a loop as running until a
  // stop call.
  plays_.push_back(Play{id, path, loop, pitch, pan, gain, !loop});
  return id;
}

void EffectPlayer::stopEffect(unsigned id) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& p : plays_)
    if (p.id == id) p.stopped = true;
}

void EffectPlayer::stopAllEffects() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& p : plays_) p.stopped = true;
}

void EffectPlayer::setEffectsVolume(float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume_ = volume;
}

float EffectPlayer::getEffectsVolume() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return volume_;
}

std::vector<EffectPlayer::Play> EffectPlayer::plays() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plays_;
}

std::vector<EffectPlayer::Play> EffectPlayer::looping() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Play> out;
  for (const auto& p : plays_)
    if (p.loop && !p.stopped) out.push_back(p);
  return out;
}

void EffectPlayer::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  plays_.clear();
  // Ids restart at 1, so one kept from before a reset can match a new play.
  nextId_ = 1;
  volume_ = 1.0f;
}

}  // namespace plat
