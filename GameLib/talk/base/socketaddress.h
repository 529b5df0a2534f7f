// An endpoint (host name, IP, port), and the process-wide host-address cache
// the server session fills, rotates and prunes.
//
// The cache is the one network object shared between threads: one recursive
// lock is held for every cache operation, and nothing hands out a reference
// into it; callers always get copies.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/ipaddress.h"

namespace talk_base {

struct DNSCache {
  std::string hostname;
  IPAddress ip;
};

class SocketAddress {
 public:
  SocketAddress();
  // With use_cache false a host name is never looked up, and the IP is left
  // as the IPv4 any-address.
  SocketAddress(const std::string& hostname, int port, bool use_cache);
  SocketAddress(uint32_t ip_as_host_order_integer, int port);
  SocketAddress(const IPAddress& ip, int port);
  SocketAddress(const SocketAddress& addr);
  SocketAddress& operator=(const SocketAddress& addr);

  void Clear();
  bool SetIP(const std::string& hostname, bool use_cache);
  void SetIP(const IPAddress& ip);
  void SetResolvedIP(const IPAddress& ip);
  void SetPort(int port);

  const std::string& hostname() const { return hostname_; }
  const IPAddress& ipaddr() const { return ip_; }
  uint32_t ip() const;
  uint16_t port() const { return port_; }
  int scope_id() const { return scope_id_; }
  void SetScopeID(int id) { scope_id_ = id; }

  std::string IPAsString() const;
  std::string PortAsString() const;
  std::string ToString() const;
  bool FromString(const std::string& str);

  bool IsNil() const;
  bool IsComplete() const;
  bool IsAnyIP() const;
  bool IsLoopbackIP() const;
  bool IsUnresolvedIP() const;

  // Resolves the host name into the IP (always when force, else only when
  // unresolved). A failed lookup leaves 0.0.0.0 and returns false.
  bool ResolveIP(bool force, int* error, bool use_cache);

  bool operator==(const SocketAddress& addr) const;
  bool operator!=(const SocketAddress& addr) const { return !(*this == addr); }
  bool operator<(const SocketAddress& addr) const;
  bool EqualIPs(const SocketAddress& addr) const;
  bool EqualPorts(const SocketAddress& addr) const;
  size_t Hash() const;
  size_t Size_() const { return 28; }

  void ToSockAddr(sockaddr_in* saddr) const;
  bool FromSockAddr(const sockaddr_in& saddr);
  size_t ToSockAddrStorage(sockaddr_storage* saddr) const;

  static std::string IPToString(uint32_t ip_as_host_order_integer);
  static bool StringToIP(const std::string& str, IPAddress* ip, bool use_cache);
  static IPAddress StringToIP(const std::string& str);
  static std::string GetHostname();

  // The host-address cache.
  static IPAddress FindCachedHost(const std::string& host);
  static bool FindCachedHost(const std::string& host, const IPAddress& ip);
  static void AddCachedHost(const std::string& host, const IPAddress& ip);
  static void RemoveCachedHost(const DNSCache& entry);
  // Moves the host's first entry to the very end and returns a copy of it.
  static std::optional<DNSCache> next(const std::string& host);
  static int getRandomIndex();
  static int CacheSize();
  static void clearCache();
  // A copy of every entry, in order.
  static std::vector<DNSCache> CacheSnapshot();

 private:
  static CriticalSection& CacheLock();
  static std::vector<DNSCache>& Cache();

  std::string hostname_;
  IPAddress ip_;
  uint16_t port_;
  int scope_id_;
};

std::ostream& operator<<(std::ostream& os, const SocketAddress& addr);

}  // namespace talk_base
