/*
 * Turns the program's arguments into a CommandLine and runs one login session against a named game
 * server. readCommandLine goes through the arguments once, left to right: server options become
 * ServerSettings overrides at once, the others fill the record, and unmeetable then judges the
 * options together. runSession installs the task set, the record set and a PrintingHub, starts the
 * login and runs engine frames until the hub's counters show that the answers are in or the
 * session has ended. The installed objects are locals of runSession, so it takes them out again
 * before it returns.
 */
#include "host/HostSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "GameLib/tasks/lobby/SessionRecordSet.h"
#include "GameLib/tasks/lobby/SessionTaskSet.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/XmppEngine.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "host/HostPlay.h"
#include "platform/Scheduler.h"

namespace host {
namespace {

// Command-line options, the settings they override for this run, and what
// their value is.
struct Option {
  const char* name;
  // One option may stand for several settings, and each gets the same value: --server-host names
  // the TLS and the plain host at once.
  std::vector<const char*> keys;
  const char* value;
  const char* help;
};
// Both findOption and printUsage read this table, so a new row is accepted and listed in the help
// by itself. A row that names a server also has to be added where readCommandLine sets
// serverNamed, or the session is skipped.
const Option kOptions[] = {
    {"--server-host", {kTlsServerHostKey, kPlainServerHostKey}, "HOST", "the game server (TLS and plain)"},
    {"--tls-host", {kTlsServerHostKey}, "HOST", "the game server's TLS host"},
    {"--tls-port", {kTlsServerPortKey}, "PORT", "its TLS port"},
    {"--plain-host", {kPlainServerHostKey}, "HOST", "the game server's plain host"},
    {"--plain-port", {kPlainServerPortKey}, "PORT", "its plain port"},
    {"--guest-domain", {kGuestDomainKey}, "DOMAIN", "the guests' account domain"},
    {"--users-domain", {kUsersDomainKey}, "DOMAIN", "the registered users' account domain"},
    {"--service-host", {kGameServiceHostKey}, "HOST", "the game service's address"},
    {"--trusted-root", {kExtraTrustedRootKey}, "FILE", "one more trusted root (PEM), for a test server"},
};

// A decimal number of at most nine digits.
bool readCount(const std::string& text, int* out) {
  // Nine digits keep the number below 1,000,000,000, which fits an int, so atoi cannot overflow.
  // Signs, blanks and decimal points fail the digit test, while leading zeros pass: "007" gives 7.
  // `out` is untouched on failure.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = std::atoi(text.c_str());
  return true;
}

// "trick:N", N at least 1.
bool readTrickPoint(const std::string& text, int* out) {
  const std::string prefix = "trick:";
  int n = 0;
  // For "trick:12" the first six characters match and the rest, "12", gives 12. "trick:" leaves an
  // empty rest that readCount refuses, and "trick:0" falls to the last test, since 0 in the record
  // means the option was not given. The prefix is compared first, so substr never starts past the
  // end of a shorter text.
  if (text.compare(0, prefix.size(), prefix) != 0 || !readCount(text.substr(prefix.size()), &n) || n < 1) return false;
  *out = n;
  return true;
}

// Checks a game option's value before storing it; false makes readCommandLine print the refusal. A
// name without a branch here returns true and stores nothing, so a name added to `playOption` in
// readCommandLine needs its branch here too.
bool readPlayOption(const std::string& name, const std::string& value, CommandLine* line) {
  int n = 0;
  if (name == "--play") {
    if (value != "offline" && value != "online") return false;
    line->play = value;
  } else if (name == "--seed") {
    if (!readCount(value, &n)) return false;
    // Tells --seed 0 apart from no seed at all, since `seed` is 0 in both cases.
    line->seedGiven = true;
    line->seed = static_cast<uint32_t>(n);
  } else if (name == "--snapshot-at") {
    // Only the form of the list is tested here. The text is what is stored, and unmeetable reads
    // it again once the time limit is known.
    if (!readMoments(value, nullptr)) return false;
    line->snapshotAt = value;
    line->snapshotAtGiven = true;
  } else if (name == "--trick-log") {
    if (value.empty()) return false;
    line->trickLogPath = value;
  } else if (name == "--background-at") {
    return readTrickPoint(value, &line->backgroundAtTrick);
  } else if (name == "--drop-at") {
    return readTrickPoint(value, &line->dropAtTrick);
  } else if (name == "--limit-seconds") {
    // 0 is refused because limitSeconds uses it for "the mode's own limit".
    if (!readCount(value, &n) || n < 1) return false;
    line->limitSeconds = n;
  }
  return true;
}

const Option* findOption(const std::string& name) {
  for (const Option& option : kOptions)
    if (name == option.name) return &option;
  return nullptr;
}

// How many answers runSession waits for. It has to equal the number of callbacks
// startLoginRequests fills in (pdms, gameStuff, leaderBoard, invitations, activeTable): set
// higher, the wait would run to its time limit and the session would count as failed.
constexpr int kLoginRequests = 5;

const char* stateName(int state) {
  switch (state) {
    case buzz::XmppEngine::STATE_START:
      return "connecting";
    case buzz::XmppEngine::STATE_OPENING:
      return "logging in";
    case buzz::XmppEngine::STATE_OPEN:
      return "open";
    case buzz::XmppEngine::STATE_CLOSED:
      return "closed";
    default:
      return "none";
  }
}

// The hub as far as the host has one: it prints what reaches it.
class PrintingHub : public SessionHub {
 public:
  // runSession's wait conditions read these counters between frames; they only grow, and nothing
  // resets them.
  int loggedIn = 0;
  int loggedOut = 0;
  int answers = 0;
  int pushes = 0;
  // Stays -1 until a logout arrives, so the test for 0 in runSession cannot pass without one.
  int lastError = -1;

  void showMessageDialog(const std::string& text) override {
    std::printf("  dialog          : %s\n", text.c_str());
  }
  void OnStateChange() override {
    const int state = CJabber::getInstance()->GetJabberState();
    // A notice that brings the same state again prints nothing, so the output shows one line for
    // each change.
    if (state == lastState_) return;
    lastState_ = state;
    std::printf("  session state   : %s\n", stateName(state));
  }
  void OnLoggedIn() override {
    ++loggedIn;
    CJabber* jabber = CJabber::getInstance();
    std::printf("  logged in       : %s (%s login)\n", jabber->GetMyJid().Str().c_str(),
                jabber->getLoginTypeValue().c_str());
    // The requests are queued from the login notice, so none goes out before the session is logged
    // in.
    startLoginRequests(*jabber);
  }
  void OnLoggedOut(int error, int reason, bool showLogin) override {
    ++loggedOut;
    lastError = error;
    std::printf("  logged out      : error %d, reason %d%s\n", error, reason,
                showLogin ? ", back to the login screen" : "");
    // The session is cleared only where one exists already; asking first keeps getInstance from
    // being called without it.
    if (CJabber::isJabberInitialised()) CJabber::getInstance()->Clear(false);
  }

  // Pushes come with a record; one without is noted and read no further.
  void OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct> money) override {
    if (!pushed("money", money.get())) return;
    std::printf("  push money      : chips %s, level %s\n", money->money.c_str(), money->level.c_str());
  }
  void onButtonOrderSuccess(std::unique_ptr<ButtonOrderList> buttons) override {
    if (!pushed("buttons", buttons.get())) return;
    std::printf("  push buttons    : %zu lobby button(s)\n", buttons->size());
  }
  void OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct> levels) override {
    if (!pushed("levels", levels.get())) return;
    std::printf("  push levels     : %zu private-table level(s), max points %s\n",
                levels->levels.size(), levels->maxPoints.c_str());
  }
  void OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived> invitation) override {
    if (!pushed("invitation", invitation.get())) return;
    std::printf("  push invitation : from %s to %s\n", invitation->senderName.c_str(),
                invitation->tableId.c_str());
  }

 private:
  bool pushed(const char* what, const void* record) {
    // Counted before the record is looked at, so a push without a record is still in the total.
    // The false result then stops the caller before it reads through the null pointer.
    ++pushes;
    if (!record) std::printf("  push %-11s: without a record\n", what);
    return record != nullptr;
  }

  void answered(const char* what, bool ok, const std::string& text) {
    // A refusal counts like a success: runSession waits for the requests to be answered, not
    // granted, so five refusals still make a session that worked.
    ++answers;
    std::printf("  answer %-9s: %s%s\n", what, ok ? "" : "refused ", text.c_str());
  }

  // An answer's callback: `describe` reads the record; an answer without
  // payload comes without one, success or not, and is only counted.
  template <typename Record, typename Describe>
  std::function<void(bool, std::unique_ptr<Record>)> printAnswer(const char* what, Describe describe) {
    // The callback keeps `this` and the bare pointer `what`. The hub therefore has to outlive the
    // session that may call it, and `what` has to be a string literal, as it is in the calls
    // below.
    return [this, what, describe](bool ok, std::unique_ptr<Record> record) {
      answered(what, ok, record ? describe(ok, *record) : std::string("(nothing in the answer)"));
    };
  }

  void startLoginRequests(CJabber& jabber) {
    protocol::LoginRequestCallbacks callbacks;
    callbacks.pdms = printAnswer<GamePdmsStruct>("pdms", [](bool ok, const GamePdmsStruct& record) {
      std::string text;
      // The empty text is enough for a refusal, because answered has already put "refused" in
      // front of it.
      if (!ok) return text;
      text = std::to_string(record.pdms.size()) + " chat message(s)";
      for (const std::string& pdm : record.pdms) text += " \"" + pdm + "\"";
      return text;
    });
    callbacks.gameStuff = printAnswer<GameStuffStruct>("config", [](bool ok, const GameStuffStruct& record) {
      return ok ? "bots' script " + record.luaUrl + "?" + record.luaHash : std::string();
    });
    callbacks.leaderBoard = printAnswer<LeaderBoardInfo>("leaders", [](bool ok, const LeaderBoardInfo& record) {
      if (!ok) return record.error;
      // The number takes in empty entries, which the loop below passes over, so it can be larger
      // than the count of names printed.
      std::string text = std::to_string(record.leaders.size()) + " leader(s)";
      for (const auto& leader : record.leaders)
        if (leader) text += " " + leader->name + ":" + leader->money;
      return text;
    });
    callbacks.invitations =
        printAnswer<InviteReceivedStructList>("invites", [](bool ok, const InviteReceivedStructList& record) {
          if (!ok) return record.error;
          std::string text = std::to_string(record.invitations.size()) + " pending invitation(s)";
          for (const InviteReceivedStruct& i : record.invitations) text += " " + i.tableId;
          return text;
        });
    callbacks.activeTable = printAnswer<talk_common::ActiveGameCheckStruct>(
        "table", [](bool ok, const talk_common::ActiveGameCheckStruct& record) {
          if (!ok) return record.error;
          // A successful answer with an empty table name means there is no game to return to; it
          // is not treated as an error.
          return record.table.Str().empty() ? std::string("no table to go back to") : "table " + record.table.Str();
        });
    CJabber* target = &jabber;
    // Each closure goes to the session through StartNotifierTask. The lambda holds a pointer to
    // the session, so it stays usable after this method returns for as long as that CJabber lives.
    protocol::queueLoginRequests([target](std::function<void()> closure) { target->StartNotifierTask(closure); },
                                 jabber.getGameServer(), callbacks);
  }

  int lastState_ = -1;
};

// Runs the engine's frames in real time until the condition holds or the
// time is up.
bool runFramesUntil(const std::function<bool()>& condition, int limitMs) {
  // The steady clock is not moved by changes to the system time, so such a change cannot stretch
  // or cut the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // The condition is tested before the time, so one that came true in the last frame counts even
  // if the deadline has passed meanwhile. With a limit of 0 and a false condition the call returns
  // almost at once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The engine gets a fixed step however long the frame took. Sixty frames are one second of
    // engine time and at least 0.96 s of real time, so on slow frames engine time falls behind the
    // clock that sets the limit.
    plat::Director::getInstance()->runFrame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  return true;
}

// The folder a path names (".", "/" or the part before its last slash).
std::string folderOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are gone by now, so "a/b/" gives "a", "/x" gives "/" and a bare "x" gives
  // ".". "/" and "." give themselves, which folderProblem relies on to end its climb.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the trick log could not be written at `path` at the game's end, or
// empty. Its folder is not made: a name in a folder that is not there is a
// typo, found before the game rather than after it.
std::string trickLogProblem(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "--trick-log " + path + " is a folder";
    // A device or a pipe is written in place; a file is replaced in its folder.
    if (!S_ISREG(st.st_mode)) {
      if (::access(path.c_str(), W_OK) != 0) return "--trick-log: cannot write " + path + ": " + std::strerror(errno);
      return "";
    }
  }
  // Reached by a path that is not there and by an existing regular file alike: for both the
  // question is whether an entry can be made in the folder.
  const std::string folder = folderOf(path);
  if (::stat(folder.c_str(), &st) != 0)
    return "--trick-log " + path + ": no folder " + folder + " (" + std::strerror(errno) + ")";
  if (!S_ISDIR(st.st_mode)) return "--trick-log " + path + ": " + folder + " is not a folder";
  // Making or replacing an entry takes write and search permission on the folder, hence both
  // flags.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "--trick-log " + path + ": cannot write in " + folder + ": " + std::strerror(errno);
  return "";
}

// Why the run could never do what the options ask, or empty. Known before
// the game starts, so the run is refused like any bad option.
std::string unmeetable(const CommandLine& line, const std::set<std::string>& given) {
  // With neither of these set, the run is a plain session. The checks below go from options that
  // do not fit together, through missing needs, to moments the time limit rules out, and the first
  // one that fails gives the message.
  const bool offline = line.play == "offline";
  const bool online = line.play == "online";
  for (const char* option : {"--seed", "--snapshot-at", "--trick-log", "--background-at", "--drop-at", "--limit-seconds"})
    if (line.play.empty() && given.count(option))
      return std::string(option) + " belongs to a game: add --play offline or --play online";
  for (const char* option : {"--session-seconds", "--snapshot", "--snapshot-after-ms"})
    if (!line.play.empty() && given.count(option))
      return std::string(option) + " is not used by a game (--play)" +
             (std::string(option) == "--session-seconds" ? "; its limit is --limit-seconds" : "; its snapshots come from --snapshot-at");
  // snapshotAfterMs holds 1000 whether or not the option was typed, so only the typed names in
  // `given` can show that it was asked for. An empty FILE counts as no file.
  if (given.count("--snapshot-after-ms") && line.snapshotPath.empty())
    return "--snapshot-after-ms needs --snapshot FILE";
  if (online && !line.serverNamed)
    return "an online game needs a game server (--server-host ...; scripts/run.sh --online starts one)";
  if (offline && line.dropAtTrick > 0)
    return "--drop-at is a moment of an online game (--play online): offline there is no connection to lose";
  if (online && line.backgroundAtTrick > 0)
    return "--background-at is for an offline game (--play offline): an online game is not saved to resume";
  // A run without a game ends its checks here; what follows concerns the trick log and the tricks
  // of a game.
  if (line.play.empty()) return "";
  if (!line.trickLogPath.empty())
    if (std::string why = trickLogProblem(line.trickLogPath); !why.empty()) return why;
  const int64_t limitMs = limitMsOf(line);
  // The bound comes from time alone, so a larger --limit-seconds raises it and can make a refused
  // trick number acceptable.
  const int most = mostTricksWithin(limitMs);
  const std::string within = "a game shows at most " + std::to_string(most) + " tricks in " +
                             std::to_string(limitMs / 1000) + " s (--limit-seconds)";
  // The bound itself can be reached: if it were 40, trick:40 would pass and trick:41 would be
  // refused. An option that was not given is 0 and passes.
  if (line.dropAtTrick > most) return "--drop-at trick:" + std::to_string(line.dropAtTrick) + " cannot be reached: " + within;
  if (line.backgroundAtTrick > most)
    return "--background-at trick:" + std::to_string(line.backgroundAtTrick) + " cannot be reached: " + within;
  // A drop's gap can skip tricks no screen paced: there the moments wait for
  // the game's end.
  Moments moments;
  // Only a list the user typed is checked. The default list names trick:3 and laad:1, and a short
  // limit should not get a run refused over moments nobody asked for.
  if (line.snapshotAtGiven && line.dropAtTrick == 0 && readMoments(line.snapshotAt, &moments)) {
    // The set is sorted, so its last element is the largest; if that one can be reached, the
    // smaller ones can too.
    if (!moments.tricks.empty() && *moments.tricks.rbegin() > most)
      return "--snapshot-at trick:" + std::to_string(*moments.tricks.rbegin()) + " cannot be reached: " + within;
    // Every laad ends a trick.
    if (!moments.laads.empty() && *moments.laads.rbegin() > most)
      return "--snapshot-at laad:" + std::to_string(*moments.laads.rbegin()) + " cannot be reached: " + within;
  }
  return "";
}

}  // namespace

void printUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: tivoka [OPTION VALUE]...\n"
               "Runs the game's core headless: start-up, and with a game server named, a guest\n"
               "login, the answers after it and a logout. The options override the stored\n"
               "settings for this run only.\n\n");
  for (const Option& option : kOptions) {
    // Name and value are joined first so that the padding covers the pair. The width of 22 is a
    // minimum: a longer pair such as "--background-at trick:N", with 23 characters, is not cut but
    // moves its help text one place right.
    const std::string both = std::string(option.name) + " " + option.value;
    std::fprintf(out, "  %-22s %s\n", both.c_str(), option.help);
  }
  std::fprintf(out, "  %-22s %s\n", "--session-seconds N", "how long the session may take (default 20)");
  std::fprintf(out, "  %-22s %s\n", "--snapshot FILE", "write the running scene as a PNG");
  std::fprintf(out, "  %-22s %s\n", "--snapshot-after-ms N", "when to write it, after launch (default 1000)");
  std::fprintf(out, "  %-22s %s\n", "--play offline|online", "play a whole game through the screens");
  std::fprintf(out, "  %-22s %s\n", "--seed N", "the shuffle's and the bots' seed (default: from the clock)");
  std::fprintf(out, "  %-22s %s\n", "--snapshot-at LIST",
               "moments to draw (deal,trick:N,laad:N,result; default deal,trick:3,laad:1,result)");
  std::fprintf(out, "  %-22s %s\n", "--trick-log FILE", "where the trick log goes (default trick-log.txt)");
  std::fprintf(out, "  %-22s %s\n", "--background-at trick:N", "send the app to the background after trick N and stop");
  std::fprintf(out, "  %-22s %s\n", "--drop-at trick:N", "online: the server cuts the connection in trick N; the run expects the rejoin");
  std::fprintf(out, "  %-22s %s\n", "--limit-seconds N",
               "how long the game may take (game time offline, default 1800; wall time online, default 600)");
  std::fprintf(out, "  %-22s %s\n", "--check-options",
               "check the options and the folders the run writes in, then stop (status 0, else 2, or 1 for the "
               "writable folder)");
  std::fprintf(out, "  %-22s %s\n", "--help", "this text");
}

// Answers from stat and access alone. A folder that exists is judged itself; for a missing one the
// loop climbs to the nearest path that exists and judges that, since the missing folders would be
// made inside it.
std::string folderProblem(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
    if (::access(path.c_str(), W_OK | X_OK) != 0) return "cannot write in " + path + ": " + std::strerror(errno);
    return "";
  }
  // These two errors mean the path is missing or runs through something that is not a folder, and
  // the climb below finds out where. Others, such as a denied search, say nothing about whether it
  // exists, so they are reported as they are.
  if (errno != ENOENT && errno != ENOTDIR) return "cannot reach " + path + ": " + std::strerror(errno);
  // Missing: made below the nearest folder above it that exists.
  for (std::string above = folderOf(path);; above = folderOf(above)) {
    // For "/a/b/c" where only "/a" exists, "/a/b" is tried and missing, then "/a" is found and
    // checked. If "/a/b" is a plain file instead, the climb stops there and names it.
    if (::stat(above.c_str(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return "cannot make " + path + ": " + above + ": " + std::strerror(errno);
      // folderOf returns these two unchanged, so without this stop the loop would never end.
      if (above == "/" || above == ".") return "cannot make " + path;
      continue;
    }
    if (!S_ISDIR(st.st_mode)) return "cannot make " + path + ": " + above + " is not a folder";
    if (::access(above.c_str(), W_OK | X_OK) != 0)
      return "cannot make " + path + ": cannot write in " + above + ": " + std::strerror(errno);
    return "";
  }
}

// Stops at the first bad option with one message on stderr and kBad, so an option's faults are
// reported in the order typed. Overrides made by earlier options stay in memory even then.
CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  std::set<std::string> given;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // Kept as typed because the record cannot show whether a field was set or still has its
    // default; unmeetable needs to know.
    given.insert(name);
    if (name == "--help") {
      // Ends the reading at once, so nothing after --help is checked, but a bad option before it
      // has already ended the run.
      line.outcome = CommandLine::kHelp;
      return line;
    }
    if (name == "--check-options") {
      // Takes no value and does not end the loop: the remaining options get the same checks as in
      // a real run.
      line.checkOnly = true;
      continue;
    }
    const Option* option = findOption(name);
    const bool playOption = name == "--play" || name == "--seed" || name == "--snapshot-at" || name == "--trick-log" ||
                            name == "--background-at" || name == "--drop-at" || name == "--limit-seconds";
    const bool ownOption =
        playOption || name == "--session-seconds" || name == "--snapshot" || name == "--snapshot-after-ms";
    if (!option && !ownOption) {
      std::fprintf(stderr, "tivoka: unknown option: %s\n", name.c_str());
      line.outcome = CommandLine::kBad;
      return line;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tivoka: %s needs a value\n", name.c_str());
      line.outcome = CommandLine::kBad;
      return line;
    }
    // The next argument is the value whatever it looks like: "--snapshot --play offline" takes
    // "--play" as the file name and then refuses "offline" as an unknown option.
    const std::string value = argv[++i];
    if (name == "--snapshot") {
      line.snapshotPath = value;
      continue;
    }
    if (playOption) {
      if (!readPlayOption(name, value, &line)) {
        std::fprintf(stderr, "tivoka: bad value for %s: %s\n", name.c_str(), value.c_str());
        line.outcome = CommandLine::kBad;
        return line;
      }
      continue;
    }
    if (name == "--snapshot-after-ms") {
      const int ms = std::atoi(value.c_str());
      if (value.empty() || ms < 0 || value.size() > 9 || value.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "tivoka: bad value for %s: %s\n", name.c_str(), value.c_str());
        line.outcome = CommandLine::kBad;
        return line;
      }
      line.snapshotAfterMs = ms;
      continue;
    }
    // Only --session-seconds gets this far without a table row: unknown names were refused above,
    // and the other options of the host have already continued.
    if (!option) {
      const int seconds = std::atoi(value.c_str());
      if (seconds < 1 || value.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "tivoka: bad value for %s: %s\n", name.c_str(), value.c_str());
        line.outcome = CommandLine::kBad;
        return line;
      }
      line.sessionLimitMs = seconds * 1000;
      continue;
    }
    for (const char* key : option->keys) {
      // The setting itself decides whether it accepts the value; the first refusal ends the
      // reading.
      if (!ServerSettings::OverrideForRun(key, value)) {
        std::fprintf(stderr, "tivoka: bad value for %s: %s\n", name.c_str(), value.c_str());
        line.outcome = CommandLine::kBad;
        return line;
      }
    }
    // Ports, domains and the trusted root do not name a server. With --tls-port alone, a plain
    // session is skipped and an online game is refused.
    if (name == "--server-host" || name == "--tls-host" || name == "--plain-host") line.serverNamed = true;
  }
  // Judged after the loop because options may come in any order: "--seed 5 --play offline" is fine
  // although the game is named last.
  if (const std::string why = unmeetable(line, given); !why.empty()) {
    std::fprintf(stderr, "tivoka: %s\n", why.c_str());
    line.outcome = CommandLine::kBad;
  }
  return line;
}

int runSession(const CommandLine& commandLine) {
  const bool serverNamed = commandLine.serverNamed;
  const int limitMs = commandLine.sessionLimitMs;

  // The built-in servers are the real ones: the host talks only to a server
  // its command line names (run.sh starts a loopback one).
  if (!serverNamed) {
    std::printf("  session         : skipped (no game server named; scripts/run.sh starts one)\n");
    return 0;
  }

  protocol::SessionTaskSet sessionTasks;
  buzz::SessionServices::installTasks(&sessionTasks);
  protocol::SessionRecordSet sessionRecords;
  buzz::SessionServices::installRecords(&sessionRecords);
  PrintingHub hub;
  // The hub is in place before the login starts, so the session's first notices already have
  // somewhere to go.
  SessionHub::install(&hub);

  TaskManager* manager = TaskManager::getInstance();
  manager->InitializeJabber();
  buzz::XmppClientSettings* settings = manager->GetClientSettings();
  const ServerSettings servers = ServerSettings::Current();
  std::printf("  game server     : %s over %s (the other: %s)\n", settings->server().ToString().c_str(),
              settings->use_tls() ? "TLS" : "plain",
              (settings->use_tls() ? manager->getPlainSupportedServer() : manager->getTlsSupportedServer())
                  .ToString()
                  .c_str());
  std::printf("  account domains : guest %s, registered %s; game service %s\n",
              servers.guestDomain.c_str(), servers.usersDomain.c_str(), settings->server_host().c_str());
  std::printf("  trusted root    : %s\n",
              servers.extraTrustedRoot.empty() ? "system only" : servers.extraTrustedRoot.c_str());
  const StoredLogin login = TaskManager::storedLogin();
  std::printf("  stored login    : %s\n", login == StoredLogin::kGuest    ? "guest"
                                          : login == StoredLogin::kSocial ? "social"
                                                                          : "social without a token");

  manager->DoLoginMainApp();
  // A logout ends the wait as well, so a refused login does not use up the whole time limit. A
  // true result therefore means only that the wait ended in time, and sessionOk below looks at
  // which way it ended.
  const bool answeredAll = runFramesUntil(
      [&] { return hub.loggedOut > 0 || (hub.loggedIn > 0 && hub.answers >= kLoginRequests); }, limitMs);
  // Pushes sent with the login's answers get a moment to arrive.
  runFramesUntil([] { return false; }, hub.loggedOut > 0 ? 0 : 300);
  // Worked out after the extra 300 ms, so a connection lost during them also makes the session a
  // failure.
  const bool sessionOk = answeredAll && hub.loggedIn > 0 && hub.loggedOut == 0;

  bool cleanLogout = false;
  // A session that has already ended cannot be logged out; cleanLogout then stays false and the
  // run returns 1. Otherwise the logout notice has to arrive within 10 s and carry error 0.
  if (hub.loggedOut == 0) {
    manager->DoLogoutMainApp(true);
    cleanLogout = runFramesUntil([&] { return hub.loggedOut > 0; }, 10000) && hub.lastError == 0;
  }
  std::printf("  session         : %s; %d of %d answers, %d push(es); %s\n",
              sessionOk ? "worked" : "FAILED", hub.answers, kLoginRequests, hub.pushes,
              cleanLogout ? "logged out cleanly" : "no clean logout");

  // The manager and the session go first, then the functions still waiting in the scheduler run
  // while the hub and the two sets are installed. Only after that are the pointers cleared, before
  // the objects they point to leave scope.
  TaskManager::destroyInstance();
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  SessionHub::install(nullptr);
  buzz::SessionServices::installTasks(nullptr);
  buzz::SessionServices::installRecords(nullptr);
  return sessionOk && cleanLogout ? 0 : 1;
}

}  // namespace host
