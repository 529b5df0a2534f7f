// A scripted system resolver for the host-name lookup seam: answers by
// family and records every call.
#pragma once

#include <netdb.h>

#include <string>
#include <vector>

#include "GameLib/talk/base/ipaddress.h"

namespace talk_base {

struct FakeResolver {
  struct Call {
    std::string name;
    int family;
    int flags;
  };
  static std::vector<Call> calls;
  static std::vector<std::string> v4_answers;
  static std::vector<std::string> v6_answers;
  static int failure;

  static int Get(const char* node, const char* service, const addrinfo* hints, addrinfo** res);
  static void Free(addrinfo* res);
  static void Reset();
};

// Installs the fake for a scope, starting empty.
class ScopedFakeResolver {
 public:
  ScopedFakeResolver();
  ~ScopedFakeResolver();
};

IPAddress IPFromText(const std::string& text);

}  // namespace talk_base
