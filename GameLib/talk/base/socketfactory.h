#pragma once

#include "GameLib/talk/base/asyncsocket.h"

namespace talk_base {

// Families and types are the BSD values; the caller owns the result; null
// means failure.
class SocketFactory {
 public:
  virtual ~SocketFactory() = default;
  virtual Socket* CreateSocket(int type) = 0;
  virtual Socket* CreateSocket(int family, int type) = 0;
  virtual AsyncSocket* CreateAsyncSocket(int type) = 0;
  virtual AsyncSocket* CreateAsyncSocket(int family, int type) = 0;
};

}  // namespace talk_base
