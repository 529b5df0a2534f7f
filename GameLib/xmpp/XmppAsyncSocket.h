/*
 * Abstract transport below the XMPP client: requests go down through the virtual calls, and their
 * outcomes come back through the signals, so an owner connects its slots before calling Connect.
 */
#ifndef GAMELIB_XMPP_XMPPASYNCSOCKET_H
#define GAMELIB_XMPP_XMPPASYNCSOCKET_H

#include <cstddef>
#include <string>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketaddress.h"

namespace buzz {

// The client's view of its connection.
class AsyncSocket {
 public:
  // Values are explicit and leave out 1 and 2, so they cannot serve as consecutive indexes.
  enum State {
    STATE_CLOSED = 0,
    STATE_OPEN = 3,
    STATE_TLS_CONNECTING = 4,
    STATE_TLS_OPEN = 5,
  };

  virtual ~AsyncSocket() {}
  virtual State state() = 0;
  virtual int error() = 0;
  virtual int GetError() = 0;
  virtual bool Connect(const talk_base::SocketAddress& address) = 0;
  virtual bool Read(char* data, size_t len, size_t* read) = 0;
  virtual bool Write(const char* data, size_t len) = 0;
  virtual bool Close() = 0;
  virtual bool StartTls(const std::string& domain) = 0;

  sigslot::signal0<> SignalConnected;
  sigslot::signal0<> SignalSSLConnected;
  sigslot::signal0<> SignalClosed;
  sigslot::signal0<> SignalRead;
  sigslot::signal0<> SignalError;
};

}  // namespace buzz

#endif
