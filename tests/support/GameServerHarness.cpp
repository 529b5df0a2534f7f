/*
 * Runs the Python game server as a child process and lets a test steer and watch it. Control goes
 * in through a scenario file, replaced whole, and through command lines on the child's stdin;
 * answers come back as one JSON line on stdout, which gives the ports and names, and as a log file
 * that events() parses piece by piece. The constructor calls start() and, when that fails, stop(),
 * so a half-started child and its pipes are cleaned up on the same path as a normal end. The
 * destructor removes the temporary folder only after stop() has returned.
 */
#include "tests/support/GameServerHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/TestHome.h"

extern char** environ;

namespace testsupport {

#ifndef TIVOKA_SOURCE_DIR
#error "TIVOKA_SOURCE_DIR must name the source tree"
#endif

// A line that is not a JSON object becomes an empty object, because member lookups need one; it
// still counts as an event, with every lookup giving its default. Copies of an event share one
// parsed document, since a rapidjson::Document cannot be copied.
ServerLogEvent::ServerLogEvent(const std::string& line)
    : line_(line), doc_(std::make_shared<rapidjson::Document>()) {
  doc_->Parse(line_.c_str());
  if (doc_->HasParseError() || !doc_->IsObject()) doc_->SetObject();
}

bool ServerLogEvent::has(const char* key) const { return doc_->HasMember(key); }

std::string ServerLogEvent::str(const char* key) const {
  auto it = doc_->FindMember(key);
  if (it == doc_->MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

int ServerLogEvent::integer(const char* key) const {
  auto it = doc_->FindMember(key);
  // IsInt holds for the 32-bit range only, so a bigger number, 1.5 or a text reads as 0, just like
  // an absent key.
  if (it == doc_->MemberEnd() || !it->value.IsInt()) return 0;
  return it->value.GetInt();
}

bool ServerLogEvent::boolean(const char* key) const {
  auto it = doc_->FindMember(key);
  return it != doc_->MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

GameServerHarness::GameServerHarness(const GameServerOptions& options) {
  started_ = start(options);
  if (!started_) stop();
}

GameServerHarness::~GameServerHarness() {
  stop();
  if (!dir_.empty()) removeTree(dir_);
}

int GameServerHarness::certPort(const std::string& kind) const {
  auto it = certPorts_.find(kind);
  return it == certPorts_.end() ? 0 : it->second;
}

void GameServerHarness::writeScenario(const std::string& json) {
  // Written whole under another name first, so a connection never reads half.
  const std::string tmp = scenarioFile_ + ".tmp";
  writeWholeFile(tmp, json);
  ::rename(tmp.c_str(), scenarioFile_.c_str());
}

void GameServerHarness::sendCommand(const std::string& jsonLine) {
  if (stdinFd_ < 0) return;
  std::string line = jsonLine + "\n";
  const char* p = line.data();
  size_t left = line.size();
  // A pipe may take only part of a long line, so the loop goes on from where the last write ended.
  // An interrupted write is tried again; any other failure drops the rest of the line without
  // telling the caller.
  while (left > 0) {
    ssize_t n = ::write(stdinFd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

std::vector<ServerLogEvent> GameServerHarness::events() const {
  std::lock_guard<std::mutex> lock(logMutex_);
  readFreshLines();
  return logEvents_;
}

std::vector<ServerLogEvent> GameServerHarness::events(const std::string& name, int conn) const {
  // Only the matches are copied: a log may hold lines of megabytes (a
  // command with a huge push), and tests poll it every frame.
  std::lock_guard<std::mutex> lock(logMutex_);
  readFreshLines();
  std::vector<ServerLogEvent> result;
  for (const ServerLogEvent& e : logEvents_)
    if (e.event() == name && (conn == 0 || e.conn() == conn)) result.push_back(e);
  return result;
}

void GameServerHarness::readFreshLines() const {
  // Only what was appended since the last look is read and parsed: tests poll
  // the log while it grows by whole tables' worth of stanzas.
  std::ifstream in(logFile_, std::ios::binary);
  if (in) {
    in.seekg(static_cast<std::streamoff>(logRead_));
    std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With "a\n\nbc" appended, "a" becomes an event, the empty line is skipped and "bc" waits for
    // its newline. start ends at 3, so logRead_ grows by 3 and the next look begins at the "b".
    size_t start = 0;
    for (;;) {
      size_t end = fresh.find('\n', start);
      if (end == std::string::npos) break;  // only complete lines
      if (end > start) logEvents_.emplace_back(fresh.substr(start, end - start));
      start = end + 1;
    }
    logRead_ += start;
  }
}

bool GameServerHarness::start(const GameServerOptions& options) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tivoka-gameserver-XXXXXX";
  if (!::mkdtemp(templ.data())) {
    error_ = "mkdtemp failed";
    return false;
  }
  dir_ = templ + "/";
  scenarioFile_ = dir_ + "scenario.json";
  logFile_ = dir_ + "server.log";
  // The file must exist before the child is given its path; without a scenario it holds an empty
  // object.
  writeScenario(options.scenarioJson.empty() ? "{}" : options.scenarioJson);

  std::vector<std::string> args = {"python3",
                                   std::string(TIVOKA_SOURCE_DIR) + "/tools/gameserver/gameserver.py",
                                   "--cert-dir",
                                   dir_ + "certs",
                                   "--host",
                                   options.host,
                                   "--scenario",
                                   scenarioFile_,
                                   "--log",
                                   logFile_,
                                   "--time-limit",
                                   "300"};
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());

  // Close-on-exec keeps the parent's ends out of the child. If the child held the write end of its
  // own stdin, closing ours in stop() would never give it an end of file. The dup2 copies made
  // below on 0 and 1 do stay open in it.
  int inPipe[2];
  int outPipe[2];
  if (::pipe2(inPipe, O_CLOEXEC) != 0) {
    error_ = "pipe failed";
    return false;
  }
  if (::pipe2(outPipe, O_CLOEXEC) != 0) {
    ::close(inPipe[0]);
    ::close(inPipe[1]);
    error_ = "pipe failed";
    return false;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  // These pointers lead into the strings of args, so args must not change from here until the
  // spawn has returned.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  // Stored before rc is looked at, so that stop() closes both ends even when the spawn failed.
  stdinFd_ = inPipe[1];
  stdoutFd_ = outPipe[0];
  if (rc != 0) {
    pid_ = -1;
    error_ = "could not start python3";
    return false;
  }

  // Exactly one line comes once it listens.
  std::string line;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.startTimeoutMs);
  // The line may come in pieces, so reading goes on until a newline is there. A poll that times
  // out or fails just loops, and the deadline check above it ends the wait.
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      error_ = "no start-up line in time";
      return false;
    }
    pollfd pfd{stdoutFd_, POLLIN, 0};
    int n = ::poll(&pfd, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) continue;
    char buf[1024];
    ssize_t got = ::read(stdoutFd_, buf, sizeof(buf));
    // Zero is the end of the child's stdout: it went away or closed it before a whole line came.
    if (got <= 0) {
      error_ = "the server ended before listening";
      return false;
    }
    line.append(buf, static_cast<size_t>(got));
  }
  line.resize(line.find('\n'));

  rapidjson::Document doc;
  doc.Parse(line.c_str());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("tls_port") ||
      !doc.HasMember("plain_port")) {
    error_ = "unreadable start-up line: " + line;
    return false;
  }
  auto text = [&doc](const char* key) {
    auto it = doc.FindMember(key);
    return it != doc.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString())
                                                         : std::string();
  };
  host_ = text("host");
  tlsPort_ = doc["tls_port"].GetInt();
  plainPort_ = doc["plain_port"].GetInt();
  caFile_ = text("ca");
  guestDomain_ = text("guest_domain");
  usersDomain_ = text("users_domain");
  serviceHost_ = text("service_host");
  auto ports = doc.FindMember("cert_ports");
  if (ports != doc.MemberEnd() && ports->value.IsObject())
    for (auto& m : ports->value.GetObject())
      if (m.value.IsInt()) certPorts_[m.name.GetString()] = m.value.GetInt();
  return true;
}

void GameServerHarness::stop() {
  if (stdinFd_ >= 0) {
    ::close(stdinFd_);  // the server stops when its stdin ends
    stdinFd_ = -1;
  }
  if (pid_ > 0) {
    int status = 0;
    bool gone = false;
    // Up to 100 looks 50 ms apart give the server about 5 seconds to end by itself before it is
    // killed. waitpid returns 0 while it still runs; an error other than EINTR means there is no
    // child left to wait for.
    for (int i = 0; i < 100 && !gone; ++i) {
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_ || (r < 0 && errno != EINTR)) gone = true;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!gone) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (stdoutFd_ >= 0) {
    ::close(stdoutFd_);
    stdoutFd_ = -1;
  }
}

}  // namespace testsupport
