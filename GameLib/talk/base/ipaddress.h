// IP values (IPv4, IPv6 or none), their helpers, and the one blocking
// host-name lookup of the network layer.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace talk_base {

class IPAddress {
 public:
  IPAddress() : family_(AF_UNSPEC) { ::memset(&u_, 0, sizeof(u_)); }
  explicit IPAddress(const in_addr& ip4) : family_(AF_INET) {
    ::memset(&u_, 0, sizeof(u_));
    u_.ip4 = ip4;
  }
  explicit IPAddress(const in6_addr& ip6) : family_(AF_INET6) { u_.ip6 = ip6; }
  // From a host-order 32-bit integer.
  explicit IPAddress(uint32_t ip_in_host_byte_order);
  IPAddress(const IPAddress& other) : family_(other.family_) { u_ = other.u_; }
  IPAddress& operator=(const IPAddress& other) {
    family_ = other.family_;
    u_ = other.u_;
    return *this;
  }
  virtual ~IPAddress() = default;

  bool operator==(const IPAddress& other) const;
  bool operator!=(const IPAddress& other) const { return !(*this == other); }
  bool operator<(const IPAddress& other) const;
  bool operator>(const IPAddress& other) const;

  int family() const { return family_; }
  bool IsNil() const { return family_ == AF_UNSPEC; }
  size_t Size() const;
  in_addr ipv4_address() const { return u_.ip4; }
  in6_addr ipv6_address() const { return u_.ip6; }
  uint32_t v4AddressAsHostOrderInteger() const;

  std::string ToString() const;
  // Hides the host part: 10.1.2.x, or the first three IPv6 groups.
  std::string ToSensitiveString() const;
  IPAddress Normalized() const;
  IPAddress AsIPv6Address() const;

 private:
  friend bool IPIsHelper(const IPAddress& ip, const in6_addr& prefix, int bits);
  int family_;
  union {
    in_addr ip4;
    in6_addr ip6;
  } u_;
};

std::ostream& operator<<(std::ostream& os, const IPAddress& ip);

class InterfaceAddress : public IPAddress {
 public:
  InterfaceAddress() = default;
  InterfaceAddress(const IPAddress& ip, int flags) : IPAddress(ip), flags_(flags) {}
  InterfaceAddress(const InterfaceAddress& other) = default;
  InterfaceAddress& operator=(const InterfaceAddress& other) = default;

  bool operator==(const InterfaceAddress& other) const;
  bool operator!=(const InterfaceAddress& other) const { return !(*this == other); }

  int ipv6_flags() const { return flags_; }

 private:
  int flags_ = 0;
};

std::ostream& operator<<(std::ostream& os, const InterfaceAddress& ip);

bool IPFromString(const std::string& str, IPAddress* out);
bool IPFromString(const std::string& str, int flags, InterfaceAddress* out);
bool IPFromAddrInfo(struct addrinfo* info, IPAddress* out);
bool IPIsAny(const IPAddress& ip);
bool IPIsLoopback(const IPAddress& ip);
bool IPIsPrivate(const IPAddress& ip);
bool IPIsUnspec(const IPAddress& ip);
size_t HashIP(const IPAddress& ip);

// Prefix tests on the 16 stored bytes, meant for IPv6 values.
bool IPIsHelper(const IPAddress& ip, const in6_addr& prefix, int bits);
bool IPIs6Bone(const IPAddress& ip);
bool IPIs6To4(const IPAddress& ip);
bool IPIsLinkLocal(const IPAddress& ip);
bool IPIsMacBased(const IPAddress& ip);
bool IPIsSiteLocal(const IPAddress& ip);
bool IPIsTeredo(const IPAddress& ip);
bool IPIsULA(const IPAddress& ip);
bool IPIsV4Compatibility(const IPAddress& ip);
bool IPIsV4Mapped(const IPAddress& ip);

IPAddress TruncateIP(const IPAddress& ip, int length);
int CountIPMaskBits(IPAddress mask);
int IPAddressPrecedence(const IPAddress& ip);
IPAddress GetLoopbackIP(int family);
IPAddress GetAnyIP(int family);

const char* inet_ntop(int af, const void* src, char* dst, socklen_t size);
int inet_pton(int af, const char* src, void* dst);
bool HasIPv6Enabled();

// Fills *addresses (emptied first) with the IPs of hostname for family
// (AF_INET, AF_INET6 or AF_UNSPEC). A failed AF_INET lookup is retried once
// for AF_INET6. 0 on success, the getaddrinfo code on failure, -1 without a
// list.
int ResolveHostname(const std::string& hostname, std::vector<IPAddress>* addresses, int family);

// The system resolver behind ResolveHostname; tests install their own.
struct AddrInfoFunctions {
  int (*get)(const char* node, const char* service, const struct addrinfo* hints,
             struct addrinfo** res);
  void (*free)(struct addrinfo* res);
};
// Null restores the C library's functions.
void SetAddrInfoFunctionsForTesting(const AddrInfoFunctions* functions);

}  // namespace talk_base
