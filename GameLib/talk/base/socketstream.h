// An asynchronous socket seen as a stream, so that stream users can talk over
// a connection. Blocking conditions are STREAM_BLOCK, never errors.
#pragma once

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

class SocketStream : public StreamInterface, public sigslot::has_slots<> {
 public:
  explicit SocketStream(AsyncSocket* socket);
  ~SocketStream() override;

  // Takes ownership, deleting the socket held before.
  void Attach(AsyncSocket* socket);
  // Gives the socket back to the caller; null when there is none.
  AsyncSocket* Detach();
  AsyncSocket* GetSocket() { return socket_; }

  StreamState GetState() const override;
  StreamResult Read(void* buffer, size_t buffer_len, size_t* read, int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written, int* error) override;
  void Close() override;

 private:
  void OnConnectEvent(AsyncSocket* socket);
  void OnReadEvent(AsyncSocket* socket);
  void OnWriteEvent(AsyncSocket* socket);
  void OnCloseEvent(AsyncSocket* socket, int error);

  AsyncSocket* socket_ = nullptr;
};

}  // namespace talk_base
