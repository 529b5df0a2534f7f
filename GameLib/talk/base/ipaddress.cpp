#include "GameLib/talk/base/ipaddress.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace talk_base {

namespace {

const in6_addr kV4MappedPrefix = {{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0}}};
const in6_addr k6To4Prefix = {{{0x20, 0x02, 0}}};
const in6_addr kTeredoPrefix = {{{0x20, 0x01, 0x00, 0x00}}};
const in6_addr kV4CompatibilityPrefix = {{{0}}};
const in6_addr k6BonePrefix = {{{0x3f, 0xfe, 0}}};

uint32_t Word(const in6_addr& a, int i) {
  uint32_t w;
  ::memcpy(&w, a.s6_addr + 4 * i, 4);
  return w;
}

int CountTrailingZeros(uint32_t v) {
  int n = 0;
  while (n < 32 && !(v & 1u)) {
    v >>= 1;
    ++n;
  }
  return n;
}

const AddrInfoFunctions kSystemAddrInfo = {::getaddrinfo, ::freeaddrinfo};
std::atomic<const AddrInfoFunctions*> g_addrinfo{&kSystemAddrInfo};

}  // namespace

IPAddress::IPAddress(uint32_t ip_in_host_byte_order) : family_(AF_INET) {
  ::memset(&u_, 0, sizeof(u_));
  u_.ip4.s_addr = htonl(ip_in_host_byte_order);
}

bool IPAddress::operator==(const IPAddress& other) const {
  if (family_ != other.family_) return false;
  if (family_ == AF_INET) return u_.ip4.s_addr == other.u_.ip4.s_addr;
  if (family_ == AF_INET6) return ::memcmp(&u_.ip6, &other.u_.ip6, sizeof(u_.ip6)) == 0;
  return family_ == AF_UNSPEC;
}

bool IPAddress::operator<(const IPAddress& other) const {
  if (family_ != other.family_) {
    if (family_ == AF_UNSPEC) return true;
    if (family_ == AF_INET && other.family_ == AF_INET6) return true;
    return false;
  }
  switch (family_) {
    case AF_INET:
      return ntohl(u_.ip4.s_addr) < ntohl(other.u_.ip4.s_addr);
    case AF_INET6:
      return ::memcmp(&u_.ip6.s6_addr, &other.u_.ip6.s6_addr, 16) < 0;
  }
  return false;
}

bool IPAddress::operator>(const IPAddress& other) const {
  return *this != other && !(*this < other);
}

size_t IPAddress::Size() const {
  switch (family_) {
    case AF_INET:
      return sizeof(in_addr);
    case AF_INET6:
      return sizeof(in6_addr);
  }
  return 0;
}

uint32_t IPAddress::v4AddressAsHostOrderInteger() const {
  return family_ == AF_INET ? ntohl(u_.ip4.s_addr) : 0;
}

std::string IPAddress::ToString() const {
  if (family_ != AF_INET && family_ != AF_INET6) return std::string();
  char buf[INET6_ADDRSTRLEN] = {0};
  const void* src = family_ == AF_INET ? static_cast<const void*>(&u_.ip4)
                                       : static_cast<const void*>(&u_.ip6);
  if (!talk_base::inet_ntop(family_, src, buf, sizeof(buf))) return std::string();
  return std::string(buf);
}

std::string IPAddress::ToSensitiveString() const {
  if (family_ == AF_INET) {
    std::string address = ToString();
    size_t find_pos = address.rfind('.');
    if (find_pos == std::string::npos) return std::string();
    address.resize(find_pos);
    address += ".x";
    return address;
  }
  if (family_ == AF_INET6) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%x:%x:%x:x:x:x:x:x",
                  (u_.ip6.s6_addr[0] << 8) + u_.ip6.s6_addr[1],
                  (u_.ip6.s6_addr[2] << 8) + u_.ip6.s6_addr[3],
                  (u_.ip6.s6_addr[4] << 8) + u_.ip6.s6_addr[5]);
    return std::string(buf);
  }
  return std::string();
}

IPAddress IPAddress::Normalized() const {
  if (family_ != AF_INET6 || !IPIsV4Mapped(*this)) return *this;
  in_addr addr;
  ::memcpy(&addr.s_addr, &u_.ip6.s6_addr[12], 4);
  return IPAddress(addr);
}

IPAddress IPAddress::AsIPv6Address() const {
  if (family_ != AF_INET) return *this;
  in6_addr v6addr = kV4MappedPrefix;
  ::memcpy(&v6addr.s6_addr[12], &u_.ip4.s_addr, 4);
  return IPAddress(v6addr);
}

std::ostream& operator<<(std::ostream& os, const IPAddress& ip) {
  os << ip.ToString();
  return os;
}

bool InterfaceAddress::operator==(const InterfaceAddress& other) const {
  return flags_ == other.flags_ && static_cast<const IPAddress&>(*this) == other;
}

std::ostream& operator<<(std::ostream& os, const InterfaceAddress& ip) {
  os << static_cast<const IPAddress&>(ip);
  if (ip.family() == AF_INET6) os << "|flags:0x" << std::hex << ip.ipv6_flags() << std::dec;
  return os;
}

bool IPFromString(const std::string& str, IPAddress* out) {
  if (!out) return false;
  in_addr addr;
  if (talk_base::inet_pton(AF_INET, str.c_str(), &addr) == 1) {
    *out = IPAddress(addr);
    return true;
  }
  in6_addr addr6;
  if (talk_base::inet_pton(AF_INET6, str.c_str(), &addr6) == 1) {
    *out = IPAddress(addr6);
    return true;
  }
  *out = IPAddress();
  return false;
}

bool IPFromString(const std::string& str, int flags, InterfaceAddress* out) {
  IPAddress ip;
  if (!IPFromString(str, &ip)) return false;
  if (out) *out = InterfaceAddress(ip, flags);
  return true;
}

bool IPFromAddrInfo(struct addrinfo* info, IPAddress* out) {
  if (!info || !info->ai_addr || !out) return false;
  if (info->ai_addr->sa_family == AF_INET) {
    const sockaddr_in* addr = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
    *out = IPAddress(addr->sin_addr);
    return true;
  }
  if (info->ai_addr->sa_family == AF_INET6) {
    const sockaddr_in6* addr = reinterpret_cast<const sockaddr_in6*>(info->ai_addr);
    *out = IPAddress(addr->sin6_addr);
    return true;
  }
  return false;
}

bool IPIsUnspec(const IPAddress& ip) { return ip.family() == AF_UNSPEC; }

bool IPIsAny(const IPAddress& ip) {
  switch (ip.family()) {
    case AF_INET:
      return ip == IPAddress(static_cast<uint32_t>(INADDR_ANY));
    case AF_INET6:
      return ip == IPAddress(in6addr_any) || ip == IPAddress(kV4MappedPrefix);
  }
  return false;
}

bool IPIsLoopback(const IPAddress& ip) {
  switch (ip.family()) {
    case AF_INET:
      return ip == IPAddress(static_cast<uint32_t>(INADDR_LOOPBACK));
    case AF_INET6:
      return ip == IPAddress(in6addr_loopback);
  }
  return false;
}

bool IPIsPrivate(const IPAddress& ip) {
  switch (ip.family()) {
    case AF_INET: {
      uint32_t ip_in_host_order = ip.v4AddressAsHostOrderInteger();
      return ((ip_in_host_order >> 24) == 127) || ((ip_in_host_order >> 24) == 10) ||
             ((ip_in_host_order >> 20) == ((172 << 4) | 1)) ||
             ((ip_in_host_order >> 16) == ((192 << 8) | 168)) ||
             ((ip_in_host_order >> 16) == ((169 << 8) | 254));
    }
    case AF_INET6: {
      in6_addr v6 = ip.ipv6_address();
      return (v6.s6_addr[0] == 0xFE && v6.s6_addr[1] == 0x80) || IPIsLoopback(ip);
    }
  }
  return false;
}

size_t HashIP(const IPAddress& ip) {
  switch (ip.family()) {
    case AF_INET:
      return ip.ipv4_address().s_addr;
    case AF_INET6: {
      in6_addr v6addr = ip.ipv6_address();
      return Word(v6addr, 0) ^ Word(v6addr, 1) ^ Word(v6addr, 2) ^ Word(v6addr, 3);
    }
  }
  return 0;
}

bool IPIsHelper(const IPAddress& ip, const in6_addr& prefix, int bits) {
  return ::memcmp(&ip.u_.ip6, &prefix, bits >> 3) == 0;
}

bool IPIs6Bone(const IPAddress& ip) { return IPIsHelper(ip, k6BonePrefix, 16); }
bool IPIs6To4(const IPAddress& ip) { return IPIsHelper(ip, k6To4Prefix, 16); }

bool IPIsLinkLocal(const IPAddress& ip) {
  in6_addr v6 = ip.ipv6_address();
  return v6.s6_addr[0] == 0xFE && v6.s6_addr[1] == 0x80;
}

bool IPIsMacBased(const IPAddress& ip) {
  in6_addr addr = ip.ipv6_address();
  return (addr.s6_addr[8] & 0x02) && addr.s6_addr[11] == 0xFF && addr.s6_addr[12] == 0xFE;
}

bool IPIsSiteLocal(const IPAddress& ip) {
  in6_addr addr = ip.ipv6_address();
  return addr.s6_addr[0] == 0xFE && (addr.s6_addr[1] & 0xC0) == 0xC0;
}

bool IPIsULA(const IPAddress& ip) {
  in6_addr addr = ip.ipv6_address();
  return (addr.s6_addr[0] & 0xFE) == 0xFC;
}

bool IPIsTeredo(const IPAddress& ip) { return IPIsHelper(ip, kTeredoPrefix, 32); }
bool IPIsV4Compatibility(const IPAddress& ip) {
  return IPIsHelper(ip, kV4CompatibilityPrefix, 96);
}
bool IPIsV4Mapped(const IPAddress& ip) { return IPIsHelper(ip, kV4MappedPrefix, 96); }

IPAddress TruncateIP(const IPAddress& ip, int length) {
  if (length < 0) return IPAddress();
  if (ip.family() == AF_INET) {
    if (length > 31) return ip;
    if (length == 0) return IPAddress(static_cast<uint32_t>(INADDR_ANY));
    uint32_t mask = 0xFFFFFFFFu << (32 - length);
    return IPAddress(ip.v4AddressAsHostOrderInteger() & mask);
  }
  if (ip.family() == AF_INET6) {
    if (length > 127) return ip;
    if (length == 0) return IPAddress(in6addr_any);
    in6_addr v6addr = ip.ipv6_address();
    uint32_t words[4];
    for (int i = 0; i < 4; ++i) words[i] = ntohl(Word(v6addr, i));
    int position = length / 32;
    int inner_length = length % 32;
    words[position] = inner_length == 0 ? 0 : words[position] & (0xFFFFFFFFu << (32 - inner_length));
    for (int i = position + 1; i < 4; ++i) words[i] = 0;
    for (int i = 0; i < 4; ++i) {
      uint32_t w = htonl(words[i]);
      ::memcpy(v6addr.s6_addr + 4 * i, &w, 4);
    }
    return IPAddress(v6addr);
  }
  return IPAddress();
}

int CountIPMaskBits(IPAddress mask) {
  uint32_t word_to_count = 0;
  int bits = 0;
  switch (mask.family()) {
    case AF_INET:
      word_to_count = mask.v4AddressAsHostOrderInteger();
      break;
    case AF_INET6: {
      in6_addr v6addr = mask.ipv6_address();
      int i = 0;
      for (; i < 4; ++i) {
        if (Word(v6addr, i) != 0xFFFFFFFFu) break;
      }
      if (i < 4) word_to_count = ntohl(Word(v6addr, i));
      bits = i * 32;
      if (i == 4) return bits;
      break;
    }
    default:
      return 0;
  }
  if (word_to_count == 0) return bits;
  return bits + (32 - CountTrailingZeros(word_to_count));
}

int IPAddressPrecedence(const IPAddress& ip) {
  if (ip.family() == AF_INET) return 30;
  if (ip.family() != AF_INET6) return 0;
  if (IPIsLoopback(ip)) return 60;
  if (IPIsULA(ip)) return 50;
  if (IPIsV4Mapped(ip)) return 30;
  if (IPIs6To4(ip)) return 20;
  if (IPIsTeredo(ip)) return 10;
  if (IPIsV4Compatibility(ip) || IPIsSiteLocal(ip) || IPIs6Bone(ip)) return 1;
  return 40;
}

IPAddress GetLoopbackIP(int family) {
  if (family == AF_INET) return IPAddress(static_cast<uint32_t>(INADDR_LOOPBACK));
  if (family == AF_INET6) return IPAddress(in6addr_loopback);
  return IPAddress();
}

IPAddress GetAnyIP(int family) {
  if (family == AF_INET) return IPAddress(static_cast<uint32_t>(INADDR_ANY));
  if (family == AF_INET6) return IPAddress(in6addr_any);
  return IPAddress();
}

const char* inet_ntop(int af, const void* src, char* dst, socklen_t size) {
  return ::inet_ntop(af, src, dst, size);
}

int inet_pton(int af, const char* src, void* dst) { return ::inet_pton(af, src, dst); }

bool HasIPv6Enabled() { return false; }

void SetAddrInfoFunctionsForTesting(const AddrInfoFunctions* functions) {
  g_addrinfo.store(functions ? functions : &kSystemAddrInfo);
}

int ResolveHostname(const std::string& hostname, std::vector<IPAddress>* addresses, int family) {
  if (!addresses) return -1;
  addresses->clear();
  const AddrInfoFunctions* fns = g_addrinfo.load();
  struct addrinfo hints;
  ::memset(&hints, 0, sizeof(hints));
  hints.ai_family = family;
  hints.ai_flags = AI_ADDRCONFIG;
  struct addrinfo* result = nullptr;
  int ret = fns->get(hostname.c_str(), nullptr, &hints, &result);
  if (ret != 0) {
    // Only the IPv4 lookup retries, and only once, for IPv6.
    if (family == AF_INET) return ResolveHostname(hostname, addresses, AF_INET6);
    return ret;
  }
  for (struct addrinfo* cursor = result; cursor; cursor = cursor->ai_next) {
    if (family == AF_UNSPEC || cursor->ai_family == family) {
      IPAddress ip;
      if (IPFromAddrInfo(cursor, &ip)) addresses->push_back(ip);
    }
  }
  fns->free(result);
  return 0;
}

}  // namespace talk_base
