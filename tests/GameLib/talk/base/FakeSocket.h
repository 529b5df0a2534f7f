// A socket for tests that records what reaches it and replays queued input.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "GameLib/talk/base/asyncsocket.h"

namespace testsupport {

using talk_base::AsyncSocket;
using talk_base::SocketAddress;

// Calls succeed without touching the network, and counters and public fields let a test see what
// got through. Tests fill the queues directly, and the oldest item is taken first.
class FakeSocket : public AsyncSocket {
 public:
  SocketAddress local;
  SocketAddress remote;
  std::deque<std::pair<SocketAddress, std::string>> datagrams;
  // Sockets in this queue belong to this object until Accept hands them to its caller.
  std::deque<std::pair<SocketAddress, FakeSocket*>> pending;
  std::string sent;
  int sends = 0;
  int closes = 0;
  int connects = 0;
  int listens = 0;
  int error = 0;
  // Set by the destructor, not by Close, so it tells a test that the object was really destroyed.
  // The bool must outlive the socket.
  bool* closed_flag = nullptr;

  ~FakeSocket() override {
    for (auto& p : pending) delete p.second;
    if (closed_flag) *closed_flag = true;
  }

  SocketAddress GetLocalAddress() const override { return local; }
  SocketAddress GetRemoteAddress() const override { return remote; }
  int Bind(const SocketAddress& addr) override {
    local = addr;
    return 0;
  }
  int Connect(const SocketAddress& addr) override {
    ++connects;
    remote = addr;
    return 0;
  }
  // Goes through SendTo, so one Send adds one to sends.
  int Send(const void* pv, size_t cb) override { return SendTo(pv, cb, remote); }
  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override {
    ++sends;
    sent.append(static_cast<const char*>(pv), cb);
    return static_cast<int>(cb);
  }
  int Recv(void* pv, size_t cb) override {
    SocketAddress from;
    return RecvFrom(pv, cb, &from);
  }
  int RecvFrom(void* pv, size_t cb, SocketAddress* paddr) override {
    if (datagrams.empty()) {
      error = EWOULDBLOCK;
      return -1;
    }
    auto d = datagrams.front();
    datagrams.pop_front();
    // As with UDP, a datagram longer than the buffer is cut and its rest is lost: 7 bytes read
    // into 4 return 4, and the next read starts on the next datagram.
    size_t n = std::min(cb, d.second.size());
    std::memcpy(pv, d.second.data(), n);
    if (paddr) *paddr = d.first;
    return static_cast<int>(n);
  }
  int Listen(int backlog) override {
    ++listens;
    return 0;
  }
  AsyncSocket* Accept(SocketAddress* paddr) override {
    // An empty queue gives null and leaves error unchanged, unlike RecvFrom, which sets
    // EWOULDBLOCK.
    if (pending.empty()) return nullptr;
    auto p = pending.front();
    pending.pop_front();
    if (paddr) *paddr = p.first;
    return p.second;
  }
  int Close() override {
    ++closes;
    return 0;
  }
  int GetError() const override { return error; }
  void SetError(int e) override { error = e; }
  ConnectionState GetState() const override { return CONN_CLOSED; }
  int EstimateMTU(uint16_t* mtu) override { return -1; }
  int GetOption(Option opt, int* value) override { return -1; }
  int SetOption(Option opt, int value) override { return -1; }
};

}  // namespace testsupport
