#include "GameLib/talk/base/socketstream.h"

#include <cerrno>

namespace talk_base {

SocketStream::SocketStream(AsyncSocket* socket) { Attach(socket); }

SocketStream::~SocketStream() { delete socket_; }

void SocketStream::Attach(AsyncSocket* socket) {
  if (socket_ == socket) return;
  delete socket_;
  socket_ = socket;
  if (socket_) {
    socket_->SignalConnectEvent.connect(this, &SocketStream::OnConnectEvent);
    socket_->SignalReadEvent.connect(this, &SocketStream::OnReadEvent);
    socket_->SignalWriteEvent.connect(this, &SocketStream::OnWriteEvent);
    socket_->SignalCloseEvent.connect(this, &SocketStream::OnCloseEvent);
  }
}

AsyncSocket* SocketStream::Detach() {
  if (!socket_) return nullptr;
  socket_->SignalConnectEvent.disconnect(this);
  socket_->SignalReadEvent.disconnect(this);
  socket_->SignalWriteEvent.disconnect(this);
  socket_->SignalCloseEvent.disconnect(this);
  AsyncSocket* socket = socket_;
  socket_ = nullptr;
  return socket;
}

StreamState SocketStream::GetState() const {
  if (!socket_) return STREAM_CLOSED;
  switch (socket_->GetState()) {
    case Socket::CONN_CONNECTING:
      return STREAM_OPENING;
    case Socket::CONN_CONNECTED:
      return STREAM_OPEN;
    default:
      return STREAM_CLOSED;
  }
}

// The result of a socket call below 0, or of a call without a socket.
static StreamResult SocketFailure(const AsyncSocket* socket, int* error) {
  int code = socket ? socket->GetError() : ENOTCONN;
  if (socket && IsBlockingError(code)) return STREAM_BLOCK;
  if (error) *error = code;
  return STREAM_ERROR;
}

StreamResult SocketStream::Read(void* buffer, size_t buffer_len, size_t* read, int* error) {
  int result = socket_ ? socket_->Recv(buffer, buffer_len) : -1;
  if (result < 0) return SocketFailure(socket_, error);
  if (result == 0 && buffer_len > 0) return STREAM_EOS;
  if (read) *read = static_cast<size_t>(result);
  return STREAM_SUCCESS;
}

StreamResult SocketStream::Write(const void* data, size_t data_len, size_t* written, int* error) {
  int result = socket_ ? socket_->Send(data, data_len) : -1;
  if (result < 0) return SocketFailure(socket_, error);
  if (written) *written = static_cast<size_t>(result);
  return STREAM_SUCCESS;
}

void SocketStream::Close() {
  if (socket_) socket_->Close();
}

void SocketStream::OnConnectEvent(AsyncSocket*) {
  SignalStreamEvent(this, STREAM_EVENT_OPEN | STREAM_EVENT_READ | STREAM_EVENT_WRITE, 0);
}

void SocketStream::OnReadEvent(AsyncSocket*) { SignalStreamEvent(this, STREAM_EVENT_READ, 0); }

void SocketStream::OnWriteEvent(AsyncSocket*) { SignalStreamEvent(this, STREAM_EVENT_WRITE, 0); }

void SocketStream::OnCloseEvent(AsyncSocket*, int error) { SignalStreamEvent(this, STREAM_EVENT_CLOSE, error); }

}  // namespace talk_base
