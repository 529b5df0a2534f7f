/*
 * Measures time as the difference of two tick readings; a pause is taken out by moving the start
 * forward, so no running total is kept.
 */
#include "GameLib/services/foundation/OTimer.h"

namespace {
OTimer::TickSource g_source = &std::clock;
}

void OTimer::setTickSource(TickSource source) { g_source = source ? source : &std::clock; }
std::clock_t OTimer::now() { return g_source(); }

void OTimer::start() {
  if (started) return;
  started = true;
  paused = false;
  running = true;
  startTicks = now();
}

void OTimer::stop() {
  started = false;
  running = false;
}

void OTimer::pause() {
  if (!started || paused) return;
  paused = true;
  running = false;
  pausedTicks = now();
}

void OTimer::resume() {
  if (!paused) return;
  paused = false;
  running = true;
  // Started at 100, paused at 400, resumed at 900: the start moves to 600, which keeps the 300
  // ticks already run.
  startTicks += now() - pausedTicks;
}

void OTimer::reset() {
  paused = false;
  running = true;
  startTicks = now();
}

unsigned OTimer::getTimeElapsed() const {
  if (!started) return 0;
  std::clock_t end = running ? now() : pausedTicks;
  // Ticks count as millionths of a second: 2,500,000 give 2500.
  return static_cast<unsigned>(static_cast<double>(end - startTicks) / 1000000.0 * 1000.0);
}
