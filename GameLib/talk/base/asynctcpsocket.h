// Packets over a stream: each one goes as a 16-bit big-endian length and the
// payload, so a packet is at most 65,535 bytes.
#pragma once

#include <cstddef>

#include "GameLib/talk/base/asyncpacketsocket.h"
#include "GameLib/talk/base/asyncsocket.h"

namespace talk_base {

class AsyncTCPSocket : public AsyncPacketSocket {
 public:
  static const size_t kMaxPacketSize = 65535;
  // The two-byte length plus the largest payload the buffers are sized for.
  static const size_t kBufSize = 65536 + 2;

  // Binds and connects socket; null (and socket deleted) when either fails.
  static AsyncTCPSocket* Create(AsyncSocket* socket, const SocketAddress& bind_address,
                                const SocketAddress& remote_address);

  // Takes ownership of socket; a listening one accepts connections.
  AsyncTCPSocket(AsyncSocket* socket, bool listen);
  ~AsyncTCPSocket() override;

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

 protected:
  // Appends unframed bytes to the output and flushes.
  int SendRaw(const void* pv, size_t cb);
  // Hands every whole packet at the front of data on and keeps the rest.
  virtual void ProcessInput(char* data, size_t& len);

 private:
  int Flush();

  void OnConnectEvent(AsyncSocket* socket);
  void OnReadEvent(AsyncSocket* socket);
  void OnWriteEvent(AsyncSocket* socket);
  void OnCloseEvent(AsyncSocket* socket, int error);

  AsyncSocket* socket_;
  bool listen_;
  char* inbuf_;
  char* outbuf_;
  size_t insize_;
  size_t inpos_;
  size_t outsize_;
  size_t outpos_;
};

}  // namespace talk_base
