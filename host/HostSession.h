// The host's online part: fills the session settings (a run's command line
// may override them), logs in as the stored login asks through the
// connection manager, prints what the session receives, and logs out.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// What the command line asked for. Reading it writes nothing anywhere: the
// overrides it names are kept in memory for this run.
struct CommandLine {
  enum Outcome { kRun, kHelp, kBad };
  Outcome outcome = kRun;
  bool serverNamed = false;
  int sessionLimitMs = 20000;
  // --snapshot FILE: the running scene as a PNG, --snapshot-after-ms after
  // launch (default 1000).
  std::string snapshotPath;
  int snapshotAfterMs = 1000;
  // --play offline|online: a whole game played through the screens (see
  // HostPlay.h); the options below belong to it.
  std::string play;
  bool seedGiven = false;
  uint32_t seed = 0;
  std::string snapshotAt = "deal,trick:3,laad:1,result";
  bool snapshotAtGiven = false;
  std::string trickLogPath;
  int backgroundAtTrick = 0;  // --background-at trick:N
  int dropAtTrick = 0;        // --drop-at trick:N
  int limitSeconds = 0;       // 0: the mode's own limit
  // --check-options: the command line and the folders the run would write
  // in are checked, and nothing more is done.
  bool checkOnly = false;
};

CommandLine readCommandLine(int argc, char** argv);
void printUsage(std::FILE* out);
// Why a run could not write in `folder`, or make it where it is missing (the
// nearest folder above that exists must take it), or empty. Writes nothing.
std::string folderProblem(const std::string& folder);

// Returns the process exit code: 0 when the session did what it should, or
// when no game server was named and nothing was tried.
int runSession(const CommandLine& commandLine);

}  // namespace host
