#include "GameLib/talk/base/loggingsocketadapter.h"

namespace talk_base {

LoggingSocketAdapter::LoggingSocketAdapter(AsyncSocket* socket, LoggingSeverity level,
                                           const char* label, bool hex_mode)
    : AsyncSocketAdapter(socket), level_(level), label_(std::string("[") + label + "]"),
      hex_mode_(hex_mode) {}

int LoggingSocketAdapter::Send(const void* pv, size_t cb) {
  int res = AsyncSocketAdapter::Send(pv, cb);
  if (res > 0) LogMultiline(level_, label_.c_str(), false, pv, res, hex_mode_, &lms_);
  return res;
}

int LoggingSocketAdapter::SendTo(const void* pv, size_t cb, const SocketAddress& addr) {
  int res = AsyncSocketAdapter::SendTo(pv, cb, addr);
  if (res > 0) LogMultiline(level_, label_.c_str(), false, pv, res, hex_mode_, &lms_);
  return res;
}

int LoggingSocketAdapter::Recv(void* pv, size_t cb) {
  int res = AsyncSocketAdapter::Recv(pv, cb);
  if (res > 0) LogMultiline(level_, label_.c_str(), true, pv, res, hex_mode_, &lms_);
  return res;
}

int LoggingSocketAdapter::RecvFrom(void* pv, size_t cb, SocketAddress* paddr) {
  int res = AsyncSocketAdapter::RecvFrom(pv, cb, paddr);
  if (res > 0) LogMultiline(level_, label_.c_str(), true, pv, res, hex_mode_, &lms_);
  return res;
}

void LoggingSocketAdapter::flush() {
  LogMultiline(level_, label_.c_str(), false, nullptr, 0, hex_mode_, &lms_);
  LogMultiline(level_, label_.c_str(), true, nullptr, 0, hex_mode_, &lms_);
}

int LoggingSocketAdapter::Close() {
  flush();
  return AsyncSocketAdapter::Close();
}

void LoggingSocketAdapter::OnConnectEvent(AsyncSocket* socket) { SignalConnectEvent(this); }

void LoggingSocketAdapter::OnCloseEvent(AsyncSocket* socket, int error) {
  flush();
  SignalCloseEvent(this, error);
}

}  // namespace talk_base
