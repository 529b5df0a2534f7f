// Loopback helpers for the socket tests: a recorder of socket signals, raw
// POSIX peers and a pump that drives a socket server until something holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/physicalsocketserver.h"

namespace talk_base {

// Records every signal of one socket as "read", "write", "connect" or
// "close:<error>", with the state the socket had when it fired.
class SocketRecorder : public sigslot::has_slots<> {
 public:
  explicit SocketRecorder(AsyncSocket* socket);

  std::vector<std::string> events;
  std::vector<Socket::ConnectionState> states;
  std::vector<AsyncSocket*> senders;
  // Runs inside the read signal when set.
  std::function<void(AsyncSocket*)> on_read;

  bool Saw(const std::string& event) const;

 private:
  void OnRead(AsyncSocket* s);
  void OnWrite(AsyncSocket* s);
  void OnConnect(AsyncSocket* s);
  void OnClose(AsyncSocket* s, int err);
  void Note(AsyncSocket* s, const std::string& what);
};

// Waits on ss in short slices until done() holds or about 5 s pass.
bool PumpUntil(PhysicalSocketServer* ss, const std::function<bool()>& done);
// Waits on ss until the raw descriptor fd has bytes to read.
bool PumpUntilReadable(PhysicalSocketServer* ss, int fd);
// Runs a few passes with nothing else to wait for.
void PumpBriefly(PhysicalSocketServer* ss);

// Raw loopback endpoints (blocking unless noted), closed by the caller.
int RawListen(int family, int* port);
int RawAccept(int listener);
int RawConnect(int family, int port);
// A loopback port on which nothing listens.
int ClosedPort();
void RawSendAll(int fd, const void* data, size_t len);
std::string RawRecvExactly(int fd, size_t len);

}  // namespace talk_base
