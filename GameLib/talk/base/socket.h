// The socket contract every socket, adapter and proxy implements. Operations
// return 0 or a byte count, or -1 with the error kept by the object;
// EWOULDBLOCK and EINPROGRESS mean "wait for the signal, then try again".
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "GameLib/talk/base/socketaddress.h"

namespace talk_base {

inline bool IsBlockingError(int e) { return e == EWOULDBLOCK || e == EAGAIN || e == EINPROGRESS; }

class Socket {
 public:
  enum ConnectionState { CONN_CLOSED = 0, CONN_CONNECTING = 1, CONN_CONNECTED = 2 };

  enum Option {
    OPTION_DONT_FRAGMENT = 0,
    OPTION_RECEIVE_BUFFER = 1,
    OPTION_SEND_BUFFER = 2,
    OPTION_NO_DELAY = 3,
  };

  virtual ~Socket() = default;

  virtual SocketAddress GetLocalAddress() const = 0;
  virtual SocketAddress GetRemoteAddress() const = 0;
  virtual int Bind(const SocketAddress& addr) = 0;
  virtual int Connect(const SocketAddress& addr) = 0;
  virtual int Send(const void* pv, size_t cb) = 0;
  virtual int SendTo(const void* pv, size_t cb, const SocketAddress& addr) = 0;
  virtual int Recv(void* pv, size_t cb) = 0;
  virtual int RecvFrom(void* pv, size_t cb, SocketAddress* paddr) = 0;
  virtual int Listen(int backlog) = 0;
  virtual Socket* Accept(SocketAddress* paddr) = 0;
  virtual int Close() = 0;
  virtual int GetError() const = 0;
  virtual void SetError(int error) = 0;
  virtual ConnectionState GetState() const = 0;
  virtual int EstimateMTU(uint16_t* mtu) = 0;
  virtual int GetOption(Option opt, int* value) = 0;
  virtual int SetOption(Option opt, int value) = 0;

 protected:
  Socket() = default;
};

}  // namespace talk_base
