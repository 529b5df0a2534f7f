// A whole game played through the real screens with no one at the keys.
//
// Offline: from the launch, a driver taps what a new player taps ("I Accept"
// when the terms show, "Play Offline"), finding the buttons by their label
// text; then nothing more: every local turn times out and the offline engine
// plays it. The engine clock steps 1/60 s a frame, as fast as the machine
// runs. Once the result screen has shown, the back key there goes to the
// online/offline choice and the back key again ends the app by its own exit.
//
// The run prints and writes its trick log (TrickLog.h), writes PNG snapshots
// at the moments asked for into "snapshots" in the writable folder, and
// counts the 52 cards after every trick. It never reports what it did not
// see: a time limit, an error notice on screen or a wrong card count ends it
// with status 1, a "failure" snapshot and the last log lines.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class AppController;

namespace host {

struct CommandLine;

// The moments of --snapshot-at: "deal", "trick:N", "laad:N", "result".
struct Moments {
  bool deal = false;
  bool result = false;
  std::set<int> tricks;
  std::set<int> laads;
};
// False for an empty list or an unknown item; `out` may be null.
bool readMoments(const std::string& text, Moments* out);

// The run's time limit in ms: --limit-seconds, else its mode's own (game
// time offline, wall time online).
int64_t limitMsOf(const CommandLine& commandLine);
// The most trick ends a run can show in `ms`. The rules put no bound on a
// game (a laad takes the trick back into a hand, and play can go round), but
// the table screen pauses at least GamePlayLayer::kShortestTrickEndSec after
// each trick end before it applies the next event.
int mostTricksWithin(int64_t ms);
// Empty while every write through the file utilities went through, else
// which file could not be written and why (the system's words).
std::string writeFailureText();

// Plays the game `game` has launched; the exit status of the run.
int runPlay(const CommandLine& commandLine, AppController& game);

}  // namespace host
