/*
 * Runs a Python game server as a child process for one test and talks to it through two pipes and
 * two files. The constructor writes the scenario, forks, and waits for one JSON line on the
 * child's stdout, which gives the ports and the CA path. Later commands go down the stdin pipe,
 * and events are read back from the log file. A failed step leaves the ports at 0, so check
 * started() first.
 */
#include "tests/GameLib/xmpp/session/GameServerTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <rapidjson/document.h>

#include "tests/support/TestHome.h"

#ifndef TIVOKA_SOURCE_DIR
#define TIVOKA_SOURCE_DIR "."
#endif

namespace sessiontest {

namespace {

std::string makeTempDir() {
  char pattern[] = "/tmp/tivoka-gameserver-XXXXXX";
  const char* made = ::mkdtemp(pattern);
  return made ? std::string(made) : std::string();
}

// Reads one line from fd within the time limit.
std::string readLine(int fd, int timeoutMs) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          deadline - std::chrono::steady_clock::now())
                                          .count());
    // A timeout or an interrupting signal goes back to the loop test, so the deadline decides when
    // to give up.
    if (::poll(&p, 1, left > 0 ? left : 0) <= 0) continue;
    char c;
    const ssize_t n = ::read(fd, &c, 1);
    // At the end of the pipe a partial line is dropped, and the caller gets an empty string just
    // as after a timeout.
    if (n <= 0) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return std::string();
}

int intField(const rapidjson::Value& v, const char* name) {
  auto it = v.FindMember(name);
  return it != v.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

}  // namespace

std::string jsonField(const std::string& line, const char* name) {
  rapidjson::Document doc;
  doc.Parse(line.c_str());
  if (doc.HasParseError() || !doc.IsObject()) return std::string();
  auto it = doc.FindMember(name);
  if (it == doc.MemberEnd()) return std::string();
  if (it->value.IsString()) return it->value.GetString();
  if (it->value.IsBool()) return it->value.GetBool() ? "true" : "false";
  // Integers outside int's range, such as 3000000000, fail IsInt and end as the empty string, as
  // do null, fractions and nested values.
  if (it->value.IsInt()) return std::to_string(it->value.GetInt());
  return std::string();
}

GameServer::GameServer(const GameServerOptions& options) {
  dir_ = makeTempDir();
  if (dir_.empty()) return;
  scenarioFile_ = dir_ + "/scenario.json";
  logFile_ = dir_ + "/log.jsonl";
  setScenario(options.scenario);

  int toChild[2];
  int fromChild[2];
  // Close-on-exec keeps the spare pipe ends out of the Python process, while dup2 clears the flag
  // on descriptors 0 and 1. If the child kept the write end of its own stdin, it would not see
  // that input end.
  if (::pipe2(toChild, O_CLOEXEC) != 0) return;
  if (::pipe2(fromChild, O_CLOEXEC) != 0) {
    ::close(toChild[0]);
    ::close(toChild[1]);
    return;
  }
  const std::string script = std::string(TIVOKA_SOURCE_DIR) + "/tools/gameserver/gameserver.py";
  const std::string certDir = dir_ + "/certs";
  // Taken before the fork, since getpid() in the child would give the child's own id.
  const std::string parent = std::to_string(::getpid());
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    const char* argv[] = {"python3",   script.c_str(),   "--cert-dir",       certDir.c_str(),
                          "--cert",    options.cert.c_str(), "--scenario",   scenarioFile_.c_str(),
                          "--log",     logFile_.c_str(), "--parent-pid",     parent.c_str(),
                          "--time-limit", "120",         nullptr};
    ::execvp("python3", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  stdinFd_ = toChild[1];
  // The parent's copy of the write end is closed by now, so a child that dies early, say with 127
  // when python3 cannot be run, ends this wait at once instead of after 30 seconds.
  listenLine_ = readLine(fromChild[0], 30000);
  ::close(fromChild[0]);

  rapidjson::Document doc;
  doc.Parse(listenLine_.c_str());
  if (doc.HasParseError() || !doc.IsObject()) return;
  tlsPort_ = intField(doc, "tls_port");
  plainPort_ = intField(doc, "plain_port");
  caFile_ = jsonField(listenLine_, "ca");
}

GameServer::~GameServer() {
  if (stdinFd_ >= 0) ::close(stdinFd_);  // the server stops at the end of its stdin
  if (pid_ > 0) {
    int status = 0;
    // 500 tries of 10 ms give the server about 5 seconds to leave by itself before SIGKILL.
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      ::usleep(10000);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
  }
  if (!dir_.empty() && !std::getenv("TIVOKA_KEEP_GAMESERVER")) testsupport::removeTree(dir_);
}

int GameServer::certPort(const std::string& kind) const {
  rapidjson::Document doc;
  doc.Parse(listenLine_.c_str());
  if (doc.HasParseError() || !doc.IsObject()) return 0;
  auto ports = doc.FindMember("cert_ports");
  if (ports == doc.MemberEnd() || !ports->value.IsObject()) return 0;
  return intField(ports->value, kind.c_str());
}

void GameServer::setScenario(const std::string& json) {
  // The text is written aside and renamed over the old file, so a server reading at that moment
  // gets the old scenario or the new one, not half of one.
  const std::string tmp = scenarioFile_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << json;
  }
  ::rename(tmp.c_str(), scenarioFile_.c_str());
}

void GameServer::command(const std::string& json) {
  if (stdinFd_ < 0) return;
  const std::string line = json + "\n";
  ssize_t ignored = ::write(stdinFd_, line.data(), line.size());
  (void)ignored;
}

std::vector<std::string> GameServer::events(const std::string& event) const {
  std::vector<std::string> out;
  std::ifstream in(logFile_);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  size_t start = 0;
  // The whole log is scanned again on each call: with "A\nB\nC" lines A and B are looked at, and C
  // waits for a call made after its newline arrives.
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // an unfinished line is not read
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (jsonField(line, "event") == event) out.push_back(line);
  }
  return out;
}

}  // namespace sessiontest
