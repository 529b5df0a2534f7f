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

StreamResult SocketStream::Read(void* buffer, size_t buffer_len, size_t* read, int* error) {
  if (!socket_) {
    if (error) *error = ENOTCONN;
    return STREAM_ERROR;
  }
  int result = socket_->Recv(buffer, buffer_len);
  if (result < 0) {
    if (IsBlockingError(socket_->GetError())) return STREAM_BLOCK;
    if (error) *error = socket_->GetError();
    return STREAM_ERROR;
  }
  if (result == 0 && buffer_len > 0) return STREAM_EOS;
  if (read) *read = static_cast<size_t>(result);
  return STREAM_SUCCESS;
}

StreamResult SocketStream::Write(const void* data, size_t data_len, size_t* written, int* error) {
  if (!socket_) {
    if (error) *error = ENOTCONN;
    return STREAM_ERROR;
  }
  int result = socket_->Send(data, data_len);
  if (result < 0) {
    if (IsBlockingError(socket_->GetError())) return STREAM_BLOCK;
    if (error) *error = socket_->GetError();
    return STREAM_ERROR;
  }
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
