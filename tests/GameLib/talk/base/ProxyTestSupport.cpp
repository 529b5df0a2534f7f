#include "tests/GameLib/talk/base/ProxyTestSupport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "GameLib/talk/base/proxydetect.h"

#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {

ScriptedStreamPeer::ScriptedStreamPeer(Handler handler) : handler_(std::move(handler)) {
  listener_ = RawListen(AF_INET, &port_);
  if (::pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

ScriptedStreamPeer::~ScriptedStreamPeer() {
  stop_ = true;
  if (wake_[1] >= 0) {
    char c = 0;
    (void)::write(wake_[1], &c, 1);
  }
  thread_.join();
  if (listener_ >= 0) ::close(listener_);
  if (wake_[0] >= 0) ::close(wake_[0]);
  if (wake_[1] >= 0) ::close(wake_[1]);
}

std::vector<std::string> ScriptedStreamPeer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> ScriptedStreamPeer::received() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

void ScriptedStreamPeer::Run() {
  struct Conn {
    int fd;
    int index;
    std::string pending;
  };
  std::vector<Conn> conns;
  // A test that forgets to stop it cannot keep it running.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);

  while (!stop_ && std::chrono::steady_clock::now() < give_up) {
    std::vector<pollfd> fds;
    fds.push_back({listener_, POLLIN, 0});
    fds.push_back({wake_[0], POLLIN, 0});
    for (const Conn& c : conns) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
    if (fds[1].revents) break;

    if (fds[0].revents & POLLIN) {
      int fd = ::accept(listener_, nullptr, nullptr);
      if (fd >= 0) {
        int index = connections_;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          received_.emplace_back();
        }
        conns.push_back({fd, index, std::string()});
        ++connections_;
      }
    }

    for (size_t i = 2; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Conn& c = conns[i - 2];
      char buffer[4096];
      ssize_t n = ::recv(c.fd, buffer, sizeof(buffer), 0);
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      c.pending.append(buffer, static_cast<size_t>(n));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_[c.index].append(buffer, static_cast<size_t>(n));
      }
      PeerAnswer answer = handler_(c.index, c.pending);
      if (!answer.ready) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(c.pending);
      }
      c.pending.clear();
      if (!answer.reply.empty()) RawSendAll(c.fd, answer.reply.data(), answer.reply.size());
      if (answer.close) {
        ::close(c.fd);
        c.fd = -1;
      }
    }

    std::vector<Conn> open;
    for (Conn& c : conns) {
      if (c.fd >= 0) open.push_back(c);
    }
    conns.swap(open);
  }
  for (Conn& c : conns) ::close(c.fd);
}

bool HasHttpHead(const std::string& bytes) { return bytes.find("\r\n\r\n") != std::string::npos; }

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

CryptString Secret(const std::string& text) {
  InsecureCryptStringImpl impl;
  impl.password() = text;
  return CryptString(impl);
}

std::string RecvAtLeast(PhysicalSocketServer* ss, AsyncSocket* socket, size_t n) {
  std::string out;
  PumpUntil(ss, [&] {
    char buffer[256];
    int got = socket->Recv(buffer, sizeof(buffer));
    if (got > 0) out.append(buffer, static_cast<size_t>(got));
    return out.size() >= n;
  });
  return out;
}

FakeBrowserHome::FakeBrowserHome() {
  const char* old = std::getenv("HOME");
  had_home_ = old != nullptr;
  if (old) old_home_ = old;
  ::setenv("HOME", home_.path().c_str(), 1);
  SetBrowserProfileFolder("");
}

FakeBrowserHome::~FakeBrowserHome() {
  SetBrowserProfileFolder("");
  if (had_home_) {
    ::setenv("HOME", old_home_.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

void FakeBrowserHome::WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  testsupport::writeWholeFile(path, text);
}

void FakeBrowserHome::WriteProfile(const std::string& prefs) {
  WriteFile(ProfilesFolder() + "profiles.ini", "[Profile0]\nIsRelative=1\nPath=p\nDefault=1\n");
  WriteFile(ProfilesFolder() + "p/prefs.js", prefs);
}

}  // namespace talk_base
