#include "GameLib/talk/base/socketadapters.h"

#include <cerrno>
#include <cstring>

namespace talk_base {

BufferedReadAdapter::BufferedReadAdapter(AsyncSocket* socket, size_t buffer_size)
    : AsyncSocketAdapter(socket), buffer_size_(buffer_size), data_len_(0), buffering_(false) {
  buffer_ = new char[buffer_size_];
}

BufferedReadAdapter::~BufferedReadAdapter() { delete[] buffer_; }

int BufferedReadAdapter::Send(const void* pv, size_t cb) {
  if (buffering_) {
    socket_->SetError(EWOULDBLOCK);
    return -1;
  }
  return AsyncSocketAdapter::Send(pv, cb);
}

int BufferedReadAdapter::Recv(void* pv, size_t cb) {
  if (buffering_) {
    socket_->SetError(EWOULDBLOCK);
    return -1;
  }

  size_t read = 0;
  if (data_len_) {
    read = cb < data_len_ ? cb : data_len_;
    ::memcpy(pv, buffer_, read);
    data_len_ -= read;
    if (data_len_ > 0) ::memmove(buffer_, buffer_ + read, data_len_);
    pv = static_cast<char*>(pv) + read;
    cb -= read;
  }

  int res = AsyncSocketAdapter::Recv(pv, cb);
  if (res < 0) return read ? static_cast<int>(read) : res;
  return res + static_cast<int>(read);
}

void BufferedReadAdapter::BufferInput(bool on) { buffering_ = on; }

void BufferedReadAdapter::OnReadEvent(AsyncSocket* socket) {
  if (!buffering_) {
    AsyncSocketAdapter::OnReadEvent(socket);
    return;
  }

  if (data_len_ >= buffer_size_) data_len_ = 0;  // overflow: dropped

  int len = socket_->Recv(buffer_ + data_len_, buffer_size_ - data_len_);
  if (len < 0) return;
  data_len_ += static_cast<size_t>(len);
  ProcessInput(buffer_, &data_len_);
}

// The challenge, random and session id are fixed values of our own.
const unsigned char kSslClientHello[72] = {
    0x80, 0x46,                                            // record header
    0x01,                                                  // CLIENT-HELLO
    0x03, 0x01,                                            // version 3.1
    0x00, 0x2d,                                            // cipher-spec length
    0x00, 0x00,                                            // session-id length
    0x00, 0x10,                                            // challenge length
    0x01, 0x00, 0x80, 0x03, 0x00, 0x80, 0x07, 0x00, 0xc0,  // cipher specs
    0x06, 0x00, 0x40, 0x02, 0x00, 0x80, 0x04, 0x00, 0x80,  //
    0x00, 0x00, 0x04, 0x00, 0xfe, 0xff, 0x00, 0x00, 0x0a,  //
    0x00, 0xfe, 0xfe, 0x00, 0x00, 0x09, 0x00, 0x00, 0x64,  //
    0x00, 0x00, 0x62, 0x00, 0x00, 0x03, 0x00, 0x00, 0x06,  //
    0x1f, 0x17, 0x0c, 0xa6, 0x2f, 0x00, 0x78, 0xfc,        // challenge
    0x46, 0x55, 0x2e, 0xb1, 0x83, 0x39, 0xf1, 0xea,        //
};

const unsigned char kSslServerHello[79] = {
    0x16,                                            // handshake record
    0x03, 0x01,                                      // version 3.1
    0x00, 0x4a,                                      // record length
    0x02,                                            // ServerHello
    0x00, 0x00, 0x46,                                // message length
    0x03, 0x01,                                      // version 3.1
    0x42, 0x85, 0x45, 0xa7, 0x27, 0xa9, 0x5d, 0xa0,  // server random
    0xb3, 0xc5, 0xe7, 0x53, 0xda, 0x48, 0x2b, 0x3f,  //
    0xc6, 0x5a, 0xca, 0x89, 0xc1, 0x58, 0x52, 0xa1,  //
    0x78, 0x3c, 0x5b, 0x17, 0x46, 0x00, 0x85, 0x3f,  //
    0x20,                                            // session-id length
    0x0e, 0xd3, 0x06, 0x72, 0x5b, 0x5b, 0x1b, 0x5f,  // session id
    0x15, 0xac, 0x13, 0xf9, 0x88, 0x53, 0x9d, 0x9b,  //
    0xe8, 0x3d, 0x7b, 0x0c, 0x30, 0x32, 0x6e, 0x38,  //
    0x4d, 0xa2, 0x75, 0x57, 0x41, 0x6c, 0x34, 0x5c,  //
    0x00, 0x04,                                      // RSA/RC4-128/MD5
    0x00                                             // no compression
};

AsyncSSLSocket::AsyncSSLSocket(AsyncSocket* socket) : BufferedReadAdapter(socket, 1024) {}

int AsyncSSLSocket::Connect(const SocketAddress& addr) {
  BufferInput(true);
  return BufferedReadAdapter::Connect(addr);
}

void AsyncSSLSocket::OnConnectEvent(AsyncSocket* socket) {
  // The connection is reported once the server hello has matched.
  DirectSend(kSslClientHello, sizeof(kSslClientHello));
}

namespace {
enum class HelloResult { kWaiting, kMismatch, kMatched };

// Checks the peer's hello at the front of data and drops it when it matched,
// moving what followed it to the front.
HelloResult TakeHello(char* data, size_t* len, const unsigned char* hello, size_t size) {
  if (*len < size) return HelloResult::kWaiting;
  if (::memcmp(hello, data, size) != 0) return HelloResult::kMismatch;
  *len -= size;
  if (*len > 0) ::memmove(data, data + size, *len);
  return HelloResult::kMatched;
}
}  // namespace

void AsyncSSLSocket::ProcessInput(char* data, size_t* len) {
  HelloResult result = TakeHello(data, len, kSslServerHello, sizeof(kSslServerHello));
  if (result == HelloResult::kWaiting) return;
  if (result == HelloResult::kMismatch) {
    Close();
    SignalCloseEvent(this, 0);
    return;
  }

  bool remainder = (*len > 0);
  BufferInput(false);
  SignalConnectEvent(this);

  if (remainder) SignalReadEvent(this);
}

AsyncSSLServerSocket::AsyncSSLServerSocket(AsyncSocket* socket)
    : BufferedReadAdapter(socket, 1024) {
  BufferInput(true);
}

void AsyncSSLServerSocket::ProcessInput(char* data, size_t* len) {
  HelloResult result = TakeHello(data, len, kSslClientHello, sizeof(kSslClientHello));
  if (result == HelloResult::kWaiting) return;
  if (result == HelloResult::kMismatch) {
    Close();
    SignalCloseEvent(this, 0);
    return;
  }

  DirectSend(kSslServerHello, sizeof(kSslServerHello));
  BufferInput(false);
}

}  // namespace talk_base
