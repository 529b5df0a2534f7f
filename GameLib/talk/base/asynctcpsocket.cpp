#include "GameLib/talk/base/asynctcpsocket.h"

#include <cerrno>
#include <cstring>

namespace talk_base {

AsyncTCPSocket* AsyncTCPSocket::Create(AsyncSocket* socket, const SocketAddress& bind_address,
                                       const SocketAddress& remote_address) {
  if (socket->Bind(bind_address) < 0 || socket->Connect(remote_address) < 0) {
    delete socket;
    return nullptr;
  }
  return new AsyncTCPSocket(socket, false);
}

AsyncTCPSocket::AsyncTCPSocket(AsyncSocket* socket, bool listen)
    : socket_(socket),
      listen_(listen),
      inbuf_(new char[kBufSize]),
      outbuf_(new char[kBufSize]),
      insize_(kBufSize),
      inpos_(0),
      outsize_(kBufSize),
      outpos_(0) {
  socket_->SignalConnectEvent.connect(this, &AsyncTCPSocket::OnConnectEvent);
  socket_->SignalReadEvent.connect(this, &AsyncTCPSocket::OnReadEvent);
  socket_->SignalWriteEvent.connect(this, &AsyncTCPSocket::OnWriteEvent);
  socket_->SignalCloseEvent.connect(this, &AsyncTCPSocket::OnCloseEvent);
  if (listen_) socket_->Listen(5);
}

AsyncTCPSocket::~AsyncTCPSocket() {
  delete[] inbuf_;
  delete[] outbuf_;
  delete socket_;
}

SocketAddress AsyncTCPSocket::GetLocalAddress() const { return socket_->GetLocalAddress(); }
SocketAddress AsyncTCPSocket::GetRemoteAddress() const { return socket_->GetRemoteAddress(); }
int AsyncTCPSocket::Close() { return socket_->Close(); }
int AsyncTCPSocket::GetOption(Socket::Option opt, int* value) { return socket_->GetOption(opt, value); }
int AsyncTCPSocket::SetOption(Socket::Option opt, int value) { return socket_->SetOption(opt, value); }
int AsyncTCPSocket::GetError() const { return socket_->GetError(); }
void AsyncTCPSocket::SetError(int error) { socket_->SetError(error); }

AsyncPacketSocket::State AsyncTCPSocket::GetState() const {
  switch (socket_->GetState()) {
    case Socket::CONN_CONNECTED:
      return STATE_CONNECTED;
    case Socket::CONN_CONNECTING:
      return listen_ ? STATE_BOUND : STATE_CONNECTING;
    case Socket::CONN_CLOSED:
    default:
      return STATE_CLOSED;
  }
}

int AsyncTCPSocket::Send(const void* pv, size_t cb) {
  if (cb > kMaxPacketSize) {
    socket_->SetError(EMSGSIZE);
    return -1;
  }
  // The previous packet has not fully gone out: this one is dropped.
  if (outpos_) return static_cast<int>(cb);

  outbuf_[0] = static_cast<char>((cb >> 8) & 0xFF);
  outbuf_[1] = static_cast<char>(cb & 0xFF);
  if (cb) std::memcpy(outbuf_ + 2, pv, cb);
  outpos_ = cb + 2;

  int res = Flush();
  if (res <= 0) {
    // Nothing went out: discard it rather than send half a frame later.
    outpos_ = 0;
    return res;
  }
  return static_cast<int>(cb);
}

int AsyncTCPSocket::SendRaw(const void* pv, size_t cb) {
  if (outpos_ + cb > outsize_) {
    socket_->SetError(EMSGSIZE);
    return -1;
  }
  std::memcpy(outbuf_ + outpos_, pv, cb);
  outpos_ += cb;
  return Flush();
}

int AsyncTCPSocket::SendTo(const void* pv, size_t cb, const SocketAddress& addr) {
  if (addr == GetRemoteAddress()) return Send(pv, cb);
  socket_->SetError(ENOTCONN);
  return -1;
}

int AsyncTCPSocket::Flush() {
  int res = socket_->Send(outbuf_, outpos_);
  if (res <= 0) return res;
  if (static_cast<size_t>(res) > outpos_) return -1;
  outpos_ -= static_cast<size_t>(res);
  if (outpos_ > 0) std::memmove(outbuf_, outbuf_ + res, outpos_);
  return res;
}

void AsyncTCPSocket::ProcessInput(char* data, size_t& len) {
  SocketAddress remote_addr(GetRemoteAddress());
  while (len >= 2) {
    size_t pkt_len = (static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1]);
    if (len < 2 + pkt_len) return;
    SignalReadPacket(this, data + 2, pkt_len, remote_addr);
    len -= 2 + pkt_len;
    if (len > 0) std::memmove(data, data + 2 + pkt_len, len);
  }
}

void AsyncTCPSocket::OnConnectEvent(AsyncSocket* socket) { SignalConnect(this); }

void AsyncTCPSocket::OnReadEvent(AsyncSocket* socket) {
  if (listen_) {
    SocketAddress address;
    AsyncSocket* new_socket = socket->Accept(&address);
    if (!new_socket) return;
    AsyncTCPSocket* packet_socket = new AsyncTCPSocket(new_socket, false);
    SignalNewConnection(this, packet_socket);
    // Data may already wait on the new connection.
    new_socket->SignalReadEvent(new_socket);
    return;
  }

  int len = socket_->Recv(inbuf_ + inpos_, insize_ - inpos_);
  if (len < 0) return;
  inpos_ += static_cast<size_t>(len);
  ProcessInput(inbuf_, inpos_);
  // A packet announced larger than the buffer can never complete.
  if (inpos_ >= insize_) inpos_ = 0;
}

void AsyncTCPSocket::OnWriteEvent(AsyncSocket* socket) {
  if (outpos_ > 0) Flush();
}

void AsyncTCPSocket::OnCloseEvent(AsyncSocket* socket, int error) { SignalClose(this, error); }

}  // namespace talk_base
