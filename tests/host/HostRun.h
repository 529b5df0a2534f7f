// Runs the headless host as a program, as a user starts it, in a writable
// folder of the test's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Snapshot.h"

namespace testsupport {
class GameServerHarness;
}

namespace hosttest {

struct HostRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the host with the arguments and its writable folder at `home`; its
// output goes through files in `scratch`.
HostRun runHost(const std::vector<std::string>& args, const std::string& home, const std::string& scratch);
// The same with `env` ("NAME=value") added to its environment; `meanwhile`
// runs while the host does, and the run is waited for once it returns.
HostRun runHostWhile(const std::vector<std::string>& args, const std::string& home, const std::string& scratch,
                     const std::vector<std::string>& env, const std::function<void()>& meanwhile);
// The same with every file the host writes limited to `maxFileBytes` (a
// write past it fails with "File too large", for any user, root too); its
// output comes through pipes, which the limit does not touch.
HostRun runHostWithFileLimit(const std::vector<std::string>& args, const std::string& home, long long maxFileBytes);
bool exists(const std::string& path);
bool has(const std::string& text, const std::string& part);
std::vector<std::string> linesOf(const std::string& text);
// What every failed run shows: status 1, its reason (the text after
// "FAILED          : "), the last log lines and a failure snapshot in `home`.
void expectFailedRun(const HostRun& run, const std::string& home, const std::string& reason);

// "10 of clubs" for one of the loopback server's base values 1-52 (clubs
// first, ace low), as the trick log names a card.
std::string cardText(int base);
// The online run's own table scenario (host/table-scenario.json)
// with the members of `tableKeys` set in its "table" and those of `answers`
// in its "answers" (both JSON objects); empty when either is no object.
std::string tableScenario(const std::string& tableKeys = "{}", const std::string& answers = "{}");
// How an online run's picture is compared: the local seat's turn timer runs
// against the wall clock, so how far its wedge has gone depends on how busy
// the machine was; the rest of the picture is compared as usual.
testsupport::SnapshotTolerance onlinePictureTolerance();
// The same for the result screen, which also counts down on the wall clock.
testsupport::SnapshotTolerance onlineResultTolerance();
// The arguments of a seeded (7) online run against the server.
std::vector<std::string> onlineArgs(const testsupport::GameServerHarness& server);

}  // namespace hosttest
