/*
 * Starts the host binary as a child process, waits for it and hands back its exit status with
 * everything it printed. Two launch paths share one prepared command line: a spawn that sends
 * output to files and lets a callback run meanwhile, and a fork that caps file sizes and sends
 * output through pipes. Around them sit helpers that build a run's input (server arguments, a
 * patched table scenario) and others that examine its result (text searches, card names, failure
 * checks, picture areas to ignore).
 */
#include "tests/host/HostRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <sstream>
#include <utility>

#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace hosttest {

namespace {

// The host's command line and environment, built before any child exists.
struct Launch {
  std::vector<std::string> env;
  std::vector<std::string> argv;
  // These pointers lead into the strings of env and argv, so neither vector may change once they
  // are filled.
  std::vector<char*> envp;
  std::vector<char*> argp;

  Launch(const std::vector<std::string>& args, const std::string& home, const std::vector<std::string>& extra = {}) {
    env = {"TIVOKA_HOME=" + home, "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra.begin(), extra.end());
    // Of the test's own environment just the sanitizer options pass through; other variables must
    // come in by `extra`, so a developer's settings cannot alter a run.
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_", 0) == 0 || entry.rfind("UBSAN_", 0) == 0 || entry.rfind("LSAN_", 0) == 0)
        env.push_back(entry);
    }
    argv = {TIVOKA_HOST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    for (std::string& entry : env) envp.push_back(&entry[0]);
    // The exec family finds the end of both arrays by a null pointer.
    envp.push_back(nullptr);
    for (std::string& arg : argv) argp.push_back(&arg[0]);
    argp.push_back(nullptr);
  }
};

}  // namespace

HostRun runHost(const std::vector<std::string>& args, const std::string& home, const std::string& scratch) {
  return runHostWhile(args, home, scratch, {}, nullptr);
}

HostRun runHostWhile(const std::vector<std::string>& args, const std::string& home, const std::string& scratch,
                     const std::vector<std::string>& env, const std::function<void()>& meanwhile) {
  Launch launch(args, home, env);
  // `scratch` is a plain prefix: it must end in a slash for the files to land inside that folder.
  const std::string outFile = scratch + "out.txt";
  const std::string errFile = scratch + "err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  HostRun run;
  if (posix_spawn(&pid, launch.argp[0], &actions, nullptr, launch.argp.data(), launch.envp.data()) == 0) {
    // Runs in the test's own process, between launch and wait, and is skipped when the spawn
    // fails.
    if (meanwhile) meanwhile();
    int status = 0;
    // A host ended by a signal has no exit status, so exitCode keeps its -1, as it does after a
    // failed spawn.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read after the wait, when the host has written its last.
  run.out = testsupport::readWholeFile(outFile);
  run.err = testsupport::readWholeFile(errFile);
  return run;
}

HostRun runHostWithFileLimit(const std::vector<std::string>& args, const std::string& home, long long maxFileBytes) {
  Launch launch(args, home);
  int out[2];
  int err[2];
  HostRun run;
  // Close-on-exec keeps the pipe ends themselves out of the host; the copies dup2 makes at 1 and 2
  // do not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until the exec. An ignored SIGXFSZ stays
    // ignored across it, so a write past the limit fails with EFBIG.
    const struct rlimit limit = {static_cast<rlim_t>(maxFileBytes), static_cast<rlim_t>(maxFileBytes)};
    ::signal(SIGXFSZ, SIG_IGN);
    // If a step here fails, the child falls through to _exit, and the run reports 127.
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0 && ::dup2(out[1], 1) == 1 && ::dup2(err[1], 2) == 2)
      ::execve(launch.argp[0], launch.argp.data(), launch.envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends had to be closed first: with one still open here, read would never
  // report the end and the loop would not finish.
  if (pid > 0) {
    // Both pipes drained together: a full one would stall the host.
    struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        // Any event leads to a read, not just POLLIN: a hang-up may come alone, and it is the
        // read's 0 that marks the end.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          into[i]->append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          // poll skips negative descriptors, so the finished pipe no longer wakes the loop.
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  ::close(out[0]);
  ::close(err[0]);
  return run;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final newline adds no empty last line, and empty text gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string cardText(int base) {
  static const char* const kSuits[] = {"clubs", "diamonds", "hearts", "spades"};
  static const char* const kFaces[] = {"ace", "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king"};
  if (base < 1 || base > 52) return "card " + std::to_string(base);
  // For 23, 22 % 13 = 9 picks "10" and 22 / 13 = 1 picks diamonds: "10 of diamonds".
  return std::string(kFaces[(base - 1) % 13]) + " of " + kSuits[(base - 1) / 13];
}

std::string tableScenario(const std::string& tableKeys, const std::string& answers) {
  rapidjson::Document doc;
  doc.Parse(testsupport::readWholeFile(std::string(TIVOKA_SOURCE_DIR) + "/host/table-scenario.json").c_str());
  if (doc.HasParseError() || !doc.IsObject()) return "";
  auto& alloc = doc.GetAllocator();
  for (const auto& [section, json] : {std::pair<const char*, const std::string&>("table", tableKeys),
                                      std::pair<const char*, const std::string&>("answers", answers)}) {
    rapidjson::Document extra;
    extra.Parse(json.c_str());
    // A scenario file that lacks the section also gives the empty string.
    if (extra.HasParseError() || !extra.IsObject() || !doc.HasMember(section) || !doc[section].IsObject()) return "";
    for (auto& entry : extra.GetObject()) {
      // Deep copies in doc's allocator, since `extra` and its memory go at the end of each pass.
      rapidjson::Value name(entry.name, alloc);
      rapidjson::Value value(entry.value, alloc);
      // AddMember does not look for an existing key, so the old one goes first or the name would
      // appear twice. It also empties `name`, which rules out the reverse order.
      doc[section].RemoveMember(name);
      doc[section].AddMember(name, value, alloc);
    }
  }
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  doc.Accept(writer);
  return text.GetString();
}

std::vector<std::string> onlineArgs(const testsupport::GameServerHarness& server) {
  return {"--play", "online", "--seed", "7", "--server-host", server.host(), "--tls-port",
          std::to_string(server.tlsPort()), "--plain-port", std::to_string(server.plainPort()),
          "--trusted-root", server.caFile()};
}

// The checks are non-fatal, so one failure does not hide the others. An empty reason matches any
// text after the "FAILED" label.
void expectFailedRun(const HostRun& run, const std::string& home, const std::string& reason) {
  EXPECT_EQ(1, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(has(run.out, "FAILED          : " + reason)) << run.out;
  EXPECT_TRUE(has(run.out, "last log lines:")) << run.out;
  EXPECT_TRUE(exists(home + "/snapshots/failure.png"));
}

bool exists(const std::string& path) {
  struct stat st;
  // True for folders as well as files; false whenever stat fails, whatever the cause.
  return ::stat(path.c_str(), &st) == 0;
}

testsupport::SnapshotTolerance onlinePictureTolerance() {
  testsupport::SnapshotTolerance tolerance;
  // The ring around the local player's avatar at the bottom of the table,
  // with its glow.
  tolerance.ignored.push_back({408, 320, 144, 144});
  return tolerance;
}

testsupport::SnapshotTolerance onlineResultTolerance() {
  // Starts from the areas ignored during play, so the avatar's ring is left out here too.
  testsupport::SnapshotTolerance tolerance = onlinePictureTolerance();
  // The count-down to the server's next game and its bar.
  tolerance.ignored.push_back({292, 540, 64, 36});
  tolerance.ignored.push_back({32, 584, 416, 36});
  return tolerance;
}

}  // namespace hosttest
