// The engine's sound-effect player, silent here: every play is recorded
// with its parameters and gets an id (ids start at 1 and never repeat); a
// sound the asset manifest does not list fails to play and gets id 0. Tests
// read what was played, what loops and what was stopped.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace plat {

class EffectPlayer {
 public:
  struct Play {
    unsigned id;
    std::string path;
    bool loop;
    float pitch, pan, gain;
    bool stopped;
  };

  static EffectPlayer* getInstance();

  unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects() {}
  void resumeAllEffects() {}
  void preloadEffect(const std::string&) {}
  void unloadEffect(const std::string&) {}
  void setEffectsVolume(float volume);
  float getEffectsVolume() const;

  std::vector<Play> plays() const;
  // Effects started and not stopped that loop, or are one-shot (a one-shot
  // effect is taken as over at once).
  std::vector<Play> looping() const;
  void reset();

 private:
  EffectPlayer() = default;
  mutable std::mutex mutex_;
  std::vector<Play> plays_;
  unsigned nextId_ = 1;
  float volume_ = 1.0f;
};

}  // namespace plat
