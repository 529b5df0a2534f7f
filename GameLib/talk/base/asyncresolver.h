// Runs the blocking host-name lookup on a worker thread and reports back on
// the thread that started it.
#pragma once

#include <vector>

#include "GameLib/talk/base/ipaddress.h"
#include "GameLib/talk/base/signalthread.h"
#include "GameLib/talk/base/socketaddress.h"

namespace talk_base {

class AsyncResolver : public SignalThread {
 public:
  AsyncResolver();

  const SocketAddress& address() const { return addr_; }
  void set_address(const SocketAddress& addr) { addr_ = addr; }
  const std::vector<IPAddress>& addresses() const { return addresses_; }
  int error() const { return error_; }

 protected:
  void DoWork() override;
  void OnWorkDone() override;

 private:
  SocketAddress addr_;
  std::vector<IPAddress> addresses_;
  int error_;
};

}  // namespace talk_base
