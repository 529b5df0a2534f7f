#pragma once

#include <ctime>

// A stopwatch over processor time.
class OTimer {
 public:
  void start();
  void stop();
  void pause();
  void resume();
  void reset();
  unsigned getTimeElapsed() const;  // milliseconds
  bool isStarted() const { return started; }
  bool isStopped() const { return !started; }
  bool isPaused() const { return paused; }
  bool isActive() const { return started && !paused; }

  // The tick source; tests replace it to drive time.
  using TickSource = std::clock_t (*)();
  static void setTickSource(TickSource source);

 private:
  static std::clock_t now();
  std::clock_t startTicks = 0;
  std::clock_t pausedTicks = 0;
  bool started = false;
  bool paused = false;
  bool running = false;
};
