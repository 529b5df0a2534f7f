// A socket that carries whole packets instead of a byte stream.
#pragma once

#include <cstddef>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socket.h"

namespace talk_base {

class AsyncPacketSocket : public sigslot::has_slots<> {
 public:
  enum State {
    STATE_CLOSED = 0,
    STATE_BINDING = 1,
    STATE_BOUND = 2,
    STATE_CONNECTING = 3,
    STATE_CONNECTED = 4,
  };

  AsyncPacketSocket() = default;
  ~AsyncPacketSocket() override = default;
  AsyncPacketSocket(const AsyncPacketSocket&) = delete;
  AsyncPacketSocket& operator=(const AsyncPacketSocket&) = delete;

  virtual SocketAddress GetLocalAddress() const = 0;
  virtual SocketAddress GetRemoteAddress() const = 0;
  virtual int Send(const void* pv, size_t cb) = 0;
  virtual int SendTo(const void* pv, size_t cb, const SocketAddress& addr) = 0;
  virtual int Close() = 0;
  virtual State GetState() const = 0;
  virtual int GetOption(Socket::Option opt, int* value) = 0;
  virtual int SetOption(Socket::Option opt, int value) = 0;
  virtual int GetError() const = 0;
  virtual void SetError(int error) = 0;

  // One packet received, with its sender.
  sigslot::signal4<AsyncPacketSocket*, const char*, size_t, const SocketAddress&> SignalReadPacket;
  // Declared for interface users; nothing raises it.
  sigslot::signal2<AsyncPacketSocket*, const SocketAddress&> SignalAddressReady;
  sigslot::signal1<AsyncPacketSocket*> SignalConnect;
  sigslot::signal2<AsyncPacketSocket*, int> SignalClose;
  // A listening socket accepted a connection; the receiver owns the new socket.
  sigslot::signal2<AsyncPacketSocket*, AsyncPacketSocket*> SignalNewConnection;
};

}  // namespace talk_base
