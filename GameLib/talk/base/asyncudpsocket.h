// Packets over a datagram socket: each datagram is one packet.
#pragma once

#include <cstddef>

#include "GameLib/talk/base/asyncpacketsocket.h"
#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/socketfactory.h"

namespace talk_base {

class AsyncUDPSocket : public AsyncPacketSocket {
 public:
  static const size_t kBufSize = 65536;

  // Binds socket; null (and socket deleted) when that fails.
  static AsyncUDPSocket* Create(AsyncSocket* socket, const SocketAddress& bind_address);
  static AsyncUDPSocket* Create(SocketFactory* factory, const SocketAddress& bind_address);

  // Takes ownership of socket.
  explicit AsyncUDPSocket(AsyncSocket* socket);
  ~AsyncUDPSocket() override;

  SocketAddress GetLocalAddress() const override;
  SocketAddress GetRemoteAddress() const override;
  int Send(const void* pv, size_t cb) override;
  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override;
  int Close() override;
  State GetState() const override;
  int GetOption(Socket::Option opt, int* value) override;
  int SetOption(Socket::Option opt, int value) override;
  int GetError() const override;
  void SetError(int error) override;

 private:
  void OnReadEvent(AsyncSocket* socket);

  AsyncSocket* socket_;
  char* buf_;
  size_t size_;
};

}  // namespace talk_base
