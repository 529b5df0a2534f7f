#include "GameLib/talk/base/asyncudpsocket.h"

#include <sys/socket.h>

namespace talk_base {

AsyncUDPSocket* AsyncUDPSocket::Create(AsyncSocket* socket, const SocketAddress& bind_address) {
  if (socket->Bind(bind_address) < 0) {
    delete socket;
    return nullptr;
  }
  return new AsyncUDPSocket(socket);
}

AsyncUDPSocket* AsyncUDPSocket::Create(SocketFactory* factory, const SocketAddress& bind_address) {
  AsyncSocket* socket = factory->CreateAsyncSocket(SOCK_DGRAM);
  if (!socket) return nullptr;
  return Create(socket, bind_address);
}

AsyncUDPSocket::AsyncUDPSocket(AsyncSocket* socket)
    : socket_(socket), buf_(new char[kBufSize]), size_(kBufSize) {
  socket_->SignalReadEvent.connect(this, &AsyncUDPSocket::OnReadEvent);
}

AsyncUDPSocket::~AsyncUDPSocket() {
  delete[] buf_;
  delete socket_;
}

SocketAddress AsyncUDPSocket::GetLocalAddress() const { return socket_->GetLocalAddress(); }
SocketAddress AsyncUDPSocket::GetRemoteAddress() const { return socket_->GetRemoteAddress(); }
int AsyncUDPSocket::Send(const void* pv, size_t cb) { return socket_->Send(pv, cb); }
int AsyncUDPSocket::SendTo(const void* pv, size_t cb, const SocketAddress& addr) {
  return socket_->SendTo(pv, cb, addr);
}
int AsyncUDPSocket::Close() { return socket_->Close(); }
AsyncPacketSocket::State AsyncUDPSocket::GetState() const { return STATE_BOUND; }
int AsyncUDPSocket::GetOption(Socket::Option opt, int* value) { return socket_->GetOption(opt, value); }
int AsyncUDPSocket::SetOption(Socket::Option opt, int value) { return socket_->SetOption(opt, value); }
int AsyncUDPSocket::GetError() const { return socket_->GetError(); }
void AsyncUDPSocket::SetError(int error) { socket_->SetError(error); }

void AsyncUDPSocket::OnReadEvent(AsyncSocket* socket) {
  SocketAddress remote_addr;
  int len = socket_->RecvFrom(buf_, size_, &remote_addr);
  if (len < 0) return;  // receive errors are dropped
  SignalReadPacket(this, buf_, static_cast<size_t>(len), remote_addr);
}

}  // namespace talk_base
