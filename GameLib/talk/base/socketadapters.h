// Adapters over an AsyncSocket: a read-buffering base, and the fixed
// TLS-looking handshake that some peers expect in front of a plain stream
// (two constant hellos, no key exchange, plain data after them).
#pragma once

#include <cstddef>

#include "GameLib/talk/base/asyncsocket.h"

namespace talk_base {

class BufferedReadAdapter : public AsyncSocketAdapter {
 public:
  BufferedReadAdapter(AsyncSocket* socket, size_t buffer_size);
  ~BufferedReadAdapter() override;

  int Send(const void* pv, size_t cb) override;
  int Recv(void* pv, size_t cb) override;

 protected:
  int DirectSend(const void* pv, size_t cb) { return AsyncSocketAdapter::Send(pv, cb); }

  void BufferInput(bool on = true);
  // Consumes what it can of data[0..*len) by lowering *len; the rest stays at
  // the front of the buffer.
  virtual void ProcessInput(char* data, size_t* len) = 0;

  void OnReadEvent(AsyncSocket* socket) override;

 private:
  char* buffer_;
  size_t buffer_size_;
  size_t data_len_;
  bool buffering_;
};

// The client side: sends the client hello once connected and reports the
// connection only after the server hello matched.
class AsyncSSLSocket : public BufferedReadAdapter {
 public:
  explicit AsyncSSLSocket(AsyncSocket* socket);

  int Connect(const SocketAddress& addr) override;

 protected:
  void OnConnectEvent(AsyncSocket* socket) override;
  void ProcessInput(char* data, size_t* len) override;
};

// The server side: answers a matching client hello with the server hello.
class AsyncSSLServerSocket : public BufferedReadAdapter {
 public:
  explicit AsyncSSLServerSocket(AsyncSocket* socket);

 protected:
  void ProcessInput(char* data, size_t* len) override;
};

// The two hellos, for peers that speak the other side.
extern const unsigned char kSslClientHello[72];
extern const unsigned char kSslServerHello[79];

}  // namespace talk_base
