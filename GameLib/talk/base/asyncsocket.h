// A non-blocking socket that reports readiness through signals, and the
// adapter that wraps one and forwards everything.
#pragma once

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socket.h"

namespace talk_base {

class AsyncSocket : public Socket {
 public:
  AsyncSocket* Accept(SocketAddress* paddr) override = 0;

  sigslot::signal1<AsyncSocket*> SignalReadEvent;   // ready to read
  sigslot::signal1<AsyncSocket*> SignalWriteEvent;  // ready to write
  sigslot::signal1<AsyncSocket*> SignalConnectEvent;
  sigslot::signal2<AsyncSocket*, int> SignalCloseEvent;  // closed, with error
};

// Forwards every operation to the wrapped socket (which it owns) and raises
// the wrapped socket's signals as its own.
class AsyncSocketAdapter : public AsyncSocket, public sigslot::has_slots<> {
 public:
  explicit AsyncSocketAdapter(AsyncSocket* socket);
  ~AsyncSocketAdapter() override;
  AsyncSocketAdapter(const AsyncSocketAdapter&) = delete;
  AsyncSocketAdapter& operator=(const AsyncSocketAdapter&) = delete;

  void Attach(AsyncSocket* socket);

  SocketAddress GetLocalAddress() const override;
  SocketAddress GetRemoteAddress() const override;
  int Bind(const SocketAddress& addr) override;
  int Connect(const SocketAddress& addr) override;
  int Send(const void* pv, size_t cb) override;
  int SendTo(const void* pv, size_t cb, const SocketAddress& addr) override;
  int Recv(void* pv, size_t cb) override;
  int RecvFrom(void* pv, size_t cb, SocketAddress* paddr) override;
  int Listen(int backlog) override;
  AsyncSocket* Accept(SocketAddress* paddr) override;
  int Close() override;
  int GetError() const override;
  void SetError(int error) override;
  ConnectionState GetState() const override;
  int EstimateMTU(uint16_t* mtu) override;
  int GetOption(Option opt, int* value) override;
  int SetOption(Option opt, int value) override;

 protected:
  virtual void OnConnectEvent(AsyncSocket* socket);
  virtual void OnReadEvent(AsyncSocket* socket);
  virtual void OnWriteEvent(AsyncSocket* socket);
  virtual void OnCloseEvent(AsyncSocket* socket, int err);

  AsyncSocket* socket_ = nullptr;
};

}  // namespace talk_base
