#include "GameLib/talk/base/asyncresolver.h"

namespace talk_base {

AsyncResolver::AsyncResolver() : error_(0) {}

void AsyncResolver::DoWork() {
  int family = addr_.ipaddr().family() == AF_INET6 ? AF_INET6 : AF_INET;
  error_ = ResolveHostname(addr_.hostname(), &addresses_, family);
}

void AsyncResolver::OnWorkDone() {
  if (!addresses_.empty()) addr_.SetResolvedIP(addresses_.back());
}

}  // namespace talk_base
