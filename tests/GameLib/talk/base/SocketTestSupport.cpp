#include "tests/GameLib/talk/base/SocketTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace talk_base {

SocketRecorder::SocketRecorder(AsyncSocket* socket) {
  socket->SignalReadEvent.connect(this, &SocketRecorder::OnRead);
  socket->SignalWriteEvent.connect(this, &SocketRecorder::OnWrite);
  socket->SignalConnectEvent.connect(this, &SocketRecorder::OnConnect);
  socket->SignalCloseEvent.connect(this, &SocketRecorder::OnClose);
}

bool SocketRecorder::Saw(const std::string& event) const {
  return std::find(events.begin(), events.end(), event) != events.end();
}

void SocketRecorder::Note(AsyncSocket* s, const std::string& what) {
  events.push_back(what);
  states.push_back(s->GetState());
  senders.push_back(s);
}

void SocketRecorder::OnRead(AsyncSocket* s) {
  Note(s, "read");
  if (on_read) on_read(s);
}
void SocketRecorder::OnWrite(AsyncSocket* s) { Note(s, "write"); }
void SocketRecorder::OnConnect(AsyncSocket* s) { Note(s, "connect"); }
void SocketRecorder::OnClose(AsyncSocket* s, int err) { Note(s, "close:" + std::to_string(err)); }

bool PumpUntil(PhysicalSocketServer* ss, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ss->Wait(10, true);
  }
  return true;
}

bool PumpUntilReadable(PhysicalSocketServer* ss, int fd) {
  return PumpUntil(ss, [fd] {
    char probe;
    return ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 1;
  });
}

void PumpBriefly(PhysicalSocketServer* ss) {
  for (int i = 0; i < 3; ++i) ss->Wait(5, true);
}

namespace {
socklen_t Fill(int family, int port, sockaddr_storage* ss) {
  ::memset(ss, 0, sizeof(*ss));
  if (family == AF_INET6) {
    sockaddr_in6* a = reinterpret_cast<sockaddr_in6*>(ss);
    a->sin6_family = AF_INET6;
    a->sin6_addr = in6addr_loopback;
    a->sin6_port = htons(static_cast<uint16_t>(port));
    return sizeof(*a);
  }
  sockaddr_in* a = reinterpret_cast<sockaddr_in*>(ss);
  a->sin_family = AF_INET;
  a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a->sin_port = htons(static_cast<uint16_t>(port));
  return sizeof(*a);
}
}  // namespace

int RawListen(int family, int* port) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_storage ss;
  socklen_t len = Fill(family, 0, &ss);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  len = sizeof(ss);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  *port = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                             : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  return fd;
}

namespace {
// A raw peer never hangs a test: reads give up after 5 s.
void LimitReads(int fd) {
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
}
}  // namespace

int RawAccept(int listener) {
  int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd >= 0) LimitReads(fd);
  return fd;
}

int RawConnect(int family, int port) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage ss;
  socklen_t len = Fill(family, port, &ss);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) {
    ::close(fd);
    return -1;
  }
  LimitReads(fd);
  return fd;
}

int ClosedPort() {
  int port = 0;
  int fd = RawListen(AF_INET, &port);
  ::close(fd);
  return port;
}

void RawSendAll(int fd, const void* data, size_t len) {
  const char* p = static_cast<const char*>(data);
  while (len > 0) {
    ssize_t n = ::send(fd, p, len, MSG_NOSIGNAL);
    if (n <= 0) return;
    p += n;
    len -= static_cast<size_t>(n);
  }
}

std::string RawRecvExactly(int fd, size_t len) {
  std::string out;
  char buf[256];
  while (out.size() < len) {
    ssize_t n = ::recv(fd, buf, std::min(sizeof(buf), len - out.size()), 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

}  // namespace talk_base
