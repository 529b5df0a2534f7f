/*
 * Runs the loopback peer as a child process and gives the web tests their pump and fixture.
 * Commands go to the peer as lines on its standard input, and what it prints is collected in one
 * growing list that the waiting and counting methods search. The fixture creates the home, then
 * the peer, then trusts the peer's CA, and takes things down with the web singletons first.
 * Answers reach a test only while pumpUntil or the test itself runs the scheduler's queue, and are
 * kept as copies.
 */
#include "tests/GameLib/services/WebTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/Scheduler.h"

#ifndef TIVOKA_SOURCE_DIR
#error "TIVOKA_SOURCE_DIR names the source tree"
#endif

namespace webtest {

namespace {
using Clock = std::chrono::steady_clock;
// The steady clock keeps the time limits right when the system time is changed.
int msSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}
}  // namespace

WebPeer::WebPeer(const std::string& folder) : folder_(folder) {
  int in[2], out[2];
  // Close-on-exec: another child started later (the game server) must not
  // hold the peer's input open.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::string script = std::string(TIVOKA_SOURCE_DIR) + "/tests/GameLib/services/webpeer.py";
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // In the child, dup2 makes copies without the close-on-exec flag, so standard input and output
  // survive the exec while the original ends are closed. If python3 cannot be started, _exit
  // leaves without running the parent's exit handlers or flushing its buffers twice.
  if (pid_ == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    ::execlp("python3", "python3", script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  toPeer_ = in[1];
  // Reading is made non-blocking below because readAvailable reads until the pipe is empty; a
  // blocking read would hang there.
  fromPeer_ = out[0];
  ::fcntl(fromPeer_, F_SETFL, ::fcntl(fromPeer_, F_GETFL) | O_NONBLOCK);
  auto start = Clock::now();
  while (msSince(start) < 20000) {
    readAvailable(50);
    for (const std::string& line : lines_) {
      // The peer reports itself with one line, such as "PORTS 4001 4002 4003 4004 /tmp/x/ca.pem",
      // whose fields are read in this fixed order. Other lines printed earlier are passed over.
      if (line.compare(0, 6, "PORTS ") != 0) continue;
      std::istringstream words(line.substr(6));
      words >> httpPort_ >> httpsPort_ >> httpsOtherPort_ >> httpsBadNamePort_ >> caFile_;
      return;
    }
  }
  throw std::runtime_error("web peer did not start");
}

WebPeer::~WebPeer() {
  if (toPeer_ >= 0) ::close(toPeer_);  // the peer exits at the end of its input
  int status = 0;
  auto start = Clock::now();
  // With WNOHANG, waitpid returns 0 as long as the child runs. After five seconds the child is
  // killed, and the blocking waitpid then collects it so that no zombie remains.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (msSince(start) > 5000) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (fromPeer_ >= 0) ::close(fromPeer_);
}

std::string WebPeer::http(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}
std::string WebPeer::https(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(httpsPort_) + path;
}
std::string WebPeer::httpsOther(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(httpsOtherPort_) + path;
}
std::string WebPeer::httpsBadName(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(httpsBadNamePort_) + path;
}

void WebPeer::release(const std::string& name) { command("release " + name); }

void WebPeer::command(const std::string& text) {
  std::string line = text + "\n";
  // ASSERT returns from this function only, so a caller such as setStatus carries on after a
  // failed write.
  ASSERT_EQ(::write(toPeer_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

bool WebPeer::setStatus(const std::string& endpoint, int status) {
  command("status " + endpoint + " " + std::to_string(status));
  return waitForLine("STATUS " + endpoint + " " + std::to_string(status));
}

std::string WebPeer::servedFolder() const { return folder_ + "/served/"; }

void WebPeer::readAvailable(int waitMs) {
  pollfd p{fromPeer_, POLLIN, 0};
  // Zero is a timeout and a negative value an error; both leave the collected lines as they are.
  if (::poll(&p, 1, waitMs) <= 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fromPeer_, buf, sizeof buf)) > 0) partial_.append(buf, static_cast<size_t>(n));
  size_t nl;
  // A read may end in the middle of a line: from "REQ GET /a\nGAT" the first line is stored and
  // "GAT" waits in partial_ for the rest.
  while ((nl = partial_.find('\n')) != std::string::npos) {
    lines_.push_back(partial_.substr(0, nl));
    partial_.erase(0, nl + 1);
  }
}

bool WebPeer::waitForLine(const std::string& line, int timeoutMs) {
  auto start = Clock::now();
  do {
    readAvailable(10);
    // Lines are never removed from the list, so one printed before this call matches at once. The
    // loop reads at least once, even with a limit of zero.
    if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return true;
  } while (msSince(start) < timeoutMs);
  return false;
}

const std::vector<std::string>& WebPeer::lines() {
  readAvailable(0);
  return lines_;
}

size_t WebPeer::countLines(const std::string& line) {
  const auto& all = lines();
  // Whole lines are compared: "REQ GET /count/pic" does not count a request for "/count/pic2".
  return static_cast<size_t>(std::count(all.begin(), all.end(), line));
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
  auto start = Clock::now();
  while (true) {
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    // Asked right after the queue has run, so the effect of a callback is seen in the same round,
    // and before the time limit, so a late success still counts.
    if (done()) return true;
    if (msSince(start) > timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string queryEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a negative char would be outside what isalnum accepts and would
  // index before the hex table. The byte 0xC3 gives "%C3", as 0xC3 >> 4 is 12 and 0xC3 & 15 is 3.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Seen seenFrom(const zorva::OResponse& response) {
  Seen seen;
  seen.isError = response.isError;
  seen.statusCode = response.statusCode;
  seen.bytes = response.dataAsString();
  seen.errorMessage = response.errorMessage;
  seen.resultCode = response.resultCode;
  seen.id = response.id;
  seen.tag = response.tag;
  seen.userFlag = response.userFlag;
  seen.medium = response.medium;
  seen.cachedFilePath = response.cachedFilePath;
  seen.effectiveUrl = response.effectiveUrl;
  // Only the presence of the request is noted, since its pointer must not be used after the
  // callback.
  seen.hasRequest = response.request != nullptr;
  return seen;
}

void WebTest::SetUp() {
  home = std::make_unique<testsupport::TestHome>();
  // The peer puts its certificates into the home folder, so the home must exist first. The CA path
  // is known once this constructor returns.
  peer = std::make_unique<WebPeer>(home->path());
  ASSERT_TRUE(zorva::OHttpClient::setExtraTrustedCaFile(peer->caFile()));
  zorva::WebManager::setNetworkProbe(nullptr);
}

void WebTest::TearDown() {
  // The singletons go while the peer and the home still exist, and the peer goes before the folder
  // it uses. The CA setting and the probe are static and outlive the singletons, so they are reset
  // for the next test.
  zorva::WebManager::destroyInstance();
  zorva::OHttpClient::destroyInstance();
  zorva::OHttpClient::setExtraTrustedCaFile("");
  zorva::WebManager::setNetworkProbe(nullptr);
  peer.reset();
  home.reset();
}

// The caller may still set fields such as ttl or cacheKey before handing the request to the
// facade. The callback holds the fixture's address, so it must not run after the fixture is gone.
zorva::ORequest* WebTest::recordingRequest(const std::string& url, const std::string& tag) {
  return new zorva::ORequest(
      url, [this](zorva::OResponse* response) { answers.push_back(seenFrom(*response)); }, tag);
}

// Only the facade is destroyed; the HTTP client, the peer and the home folder stay. The next
// getInstance builds it anew from the files.
void WebTest::restartFacade() { zorva::WebManager::destroyInstance(); }

}  // namespace webtest
