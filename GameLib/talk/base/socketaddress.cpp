#include "GameLib/talk/base/socketaddress.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace talk_base {

namespace {
// Built at load so the cache exists before any thread can reach it.
struct CacheInit {
  CacheInit() { SocketAddress::CacheSize(); }
} g_cache_init;
}  // namespace

CriticalSection& SocketAddress::CacheLock() {
  static CriticalSection* crit = new CriticalSection();  // lives until exit
  return *crit;
}

std::vector<DNSCache>& SocketAddress::Cache() {
  static std::vector<DNSCache> cache;
  return cache;
}

SocketAddress::SocketAddress() { Clear(); }

SocketAddress::SocketAddress(const std::string& hostname, int port, bool use_cache) {
  Clear();
  hostname_ = hostname;
  ResolveIP(true, nullptr, use_cache);
  SetPort(port);
}

SocketAddress::SocketAddress(uint32_t ip_as_host_order_integer, int port) {
  Clear();
  ip_ = IPAddress(ip_as_host_order_integer);
  SetPort(port);
}

SocketAddress::SocketAddress(const IPAddress& ip, int port) {
  Clear();
  ip_ = ip;
  SetPort(port);
}

SocketAddress::SocketAddress(const SocketAddress& addr) { *this = addr; }

SocketAddress& SocketAddress::operator=(const SocketAddress& addr) {
  hostname_ = addr.hostname_;
  ip_ = addr.ip_;
  port_ = addr.port_;
  scope_id_ = addr.scope_id_;
  return *this;
}

void SocketAddress::Clear() {
  hostname_.clear();
  ip_ = IPAddress();
  port_ = 0;
  scope_id_ = 0;
}

bool SocketAddress::SetIP(const std::string& hostname, bool use_cache) {
  hostname_ = hostname;
  ip_ = IPAddress();
  return ResolveIP(true, nullptr, use_cache);
}

void SocketAddress::SetIP(const IPAddress& ip) {
  ip_ = ip;
  scope_id_ = 0;
}

void SocketAddress::SetResolvedIP(const IPAddress& ip) {
  ip_ = ip;
  scope_id_ = 0;
}

void SocketAddress::SetPort(int port) { port_ = static_cast<uint16_t>(port); }

uint32_t SocketAddress::ip() const { return ip_.v4AddressAsHostOrderInteger(); }

std::string SocketAddress::IPAsString() const {
  if (!hostname_.empty()) return hostname_;
  return ip_.ToString();
}

std::string SocketAddress::PortAsString() const { return std::to_string(port_); }

std::string SocketAddress::ToString() const { return IPAsString() + ":" + PortAsString(); }

bool SocketAddress::FromString(const std::string& str) {
  std::string::size_type pos = str.find(':');
  if (pos == std::string::npos) return false;
  SetPort(static_cast<int>(std::strtoul(str.substr(pos + 1).c_str(), nullptr, 10)));
  hostname_ = str.substr(0, pos);
  ip_ = IPAddress();
  ResolveIP(true, nullptr, true);
  return true;
}

std::ostream& operator<<(std::ostream& os, const SocketAddress& addr) {
  os << addr.ToString();
  return os;
}

bool SocketAddress::IsNil() const { return hostname_.empty() && IPIsUnspec(ip_) && port_ == 0; }

bool SocketAddress::IsComplete() const { return !IPIsAny(ip_) && port_ != 0; }

bool SocketAddress::IsAnyIP() const { return IPIsAny(ip_); }

bool SocketAddress::IsLoopbackIP() const {
  return IPIsLoopback(ip_) || (IPIsAny(ip_) && hostname_ == "localhost");
}

bool SocketAddress::IsUnresolvedIP() const { return !hostname_.empty() && IPIsUnspec(ip_); }

bool SocketAddress::ResolveIP(bool force, int* error, bool use_cache) {
  (void)error;
  if (hostname_.empty()) return true;
  if (!force && !IsUnresolvedIP()) return true;
  IPAddress ip;
  StringToIP(hostname_, &ip, use_cache);
  ip_ = ip;
  if (IPIsUnspec(ip_)) {
    ip_ = IPAddress(static_cast<uint32_t>(INADDR_ANY));
    return false;
  }
  return true;
}

bool SocketAddress::operator==(const SocketAddress& addr) const {
  return EqualIPs(addr) && EqualPorts(addr);
}

bool SocketAddress::operator<(const SocketAddress& addr) const {
  if (ip_ != addr.ip_) return ip_ < addr.ip_;
  if (!IPIsAny(ip_) && !IPIsUnspec(ip_)) return port_ < addr.port_;
  if (hostname_ == addr.hostname_) return port_ < addr.port_;
  return hostname_ < addr.hostname_;
}

bool SocketAddress::EqualIPs(const SocketAddress& addr) const {
  return ip_ == addr.ip_ &&
         ((!IPIsAny(ip_) && !IPIsUnspec(ip_)) || hostname_ == addr.hostname_);
}

bool SocketAddress::EqualPorts(const SocketAddress& addr) const { return port_ == addr.port_; }

size_t SocketAddress::Hash() const {
  size_t h = 0;
  h ^= HashIP(ip_);
  h ^= static_cast<size_t>(port_) | (static_cast<size_t>(port_) << 16);
  return h;
}

void SocketAddress::ToSockAddr(sockaddr_in* saddr) const {
  ::memset(saddr, 0, sizeof(*saddr));
  if (ip_.family() != AF_INET) {
    saddr->sin_family = AF_UNSPEC;
    return;
  }
  saddr->sin_family = AF_INET;
  saddr->sin_port = htons(port_);
  saddr->sin_addr = ip_.ipv4_address();
}

bool SocketAddress::FromSockAddr(const sockaddr_in& saddr) {
  if (saddr.sin_family != AF_INET) return false;
  SetIP(IPAddress(saddr.sin_addr));
  SetPort(ntohs(saddr.sin_port));
  return true;
}

size_t SocketAddress::ToSockAddrStorage(sockaddr_storage* addr) const {
  ::memset(addr, 0, sizeof(sockaddr_storage));
  addr->ss_family = static_cast<sa_family_t>(ip_.family());
  if (addr->ss_family == AF_INET6) {
    sockaddr_in6* saddr = reinterpret_cast<sockaddr_in6*>(addr);
    saddr->sin6_addr = ip_.ipv6_address();
    saddr->sin6_port = htons(port_);
    saddr->sin6_scope_id = scope_id_;
    return sizeof(sockaddr_in6);
  }
  if (addr->ss_family == AF_INET) {
    sockaddr_in* saddr = reinterpret_cast<sockaddr_in*>(addr);
    saddr->sin_addr = ip_.ipv4_address();
    saddr->sin_port = htons(port_);
    return sizeof(sockaddr_in);
  }
  return 0;
}

std::string SocketAddress::IPToString(uint32_t ip_as_host_order_integer) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%u.%u.%u.%u", (ip_as_host_order_integer >> 24) & 0xff,
                (ip_as_host_order_integer >> 16) & 0xff, (ip_as_host_order_integer >> 8) & 0xff,
                ip_as_host_order_integer & 0xff);
  return buf;
}

bool SocketAddress::StringToIP(const std::string& hostname, IPAddress* ip, bool use_cache) {
  // A literal never touches the cache; without use_cache a name is never
  // looked up.
  if (!IPFromString(hostname, ip) && use_cache) {
    *ip = FindCachedHost(hostname);
    if (IPIsUnspec(*ip)) {
      // The lock is not held across the lookup: it may take seconds.
      std::vector<IPAddress> addresses;
      ResolveHostname(hostname, &addresses, AF_INET);
      if (!addresses.empty()) {
        std::fprintf(stderr, "String To IP resolve %s \n", hostname.c_str());
        for (const IPAddress& address : addresses) {
          *ip = address;
          std::fprintf(stderr, "%s resolved to %s\n", hostname.c_str(),
                       address.ToString().c_str());
          if (!IPIsUnspec(address)) AddCachedHost(hostname, address);
        }
      }
    }
  }
  return !IPIsUnspec(*ip);
}

IPAddress SocketAddress::StringToIP(const std::string& hostname) {
  IPAddress ip;
  StringToIP(hostname, &ip, true);
  return ip;
}

std::string SocketAddress::GetHostname() {
  char hostname[256];
  if (::gethostname(hostname, sizeof(hostname)) != 0) return std::string();
  hostname[sizeof(hostname) - 1] = '\0';
  return hostname;
}

IPAddress SocketAddress::FindCachedHost(const std::string& host) {
  CritScope cs(&CacheLock());
  for (const DNSCache& entry : Cache())
    if (entry.hostname == host) return entry.ip;
  return IPAddress();
}

bool SocketAddress::FindCachedHost(const std::string& host, const IPAddress& ip) {
  CritScope cs(&CacheLock());
  for (const DNSCache& entry : Cache())
    if (entry.hostname == host && entry.ip == ip) return true;
  return false;
}

void SocketAddress::AddCachedHost(const std::string& host, const IPAddress& ip) {
  CritScope cs(&CacheLock());
  if (FindCachedHost(host, ip)) return;
  std::vector<DNSCache>& cache = Cache();
  if (cache.empty()) {
    cache.push_back(DNSCache{host, ip});
    return;
  }
  // A new entry never takes the front of a non-empty cache.
  size_t r = static_cast<size_t>(lrand48()) % cache.size();
  if (r == 0)
    cache.push_back(DNSCache{host, ip});
  else
    cache.insert(cache.begin() + static_cast<std::ptrdiff_t>(r), DNSCache{host, ip});
}

void SocketAddress::RemoveCachedHost(const DNSCache& entry) {
  CritScope cs(&CacheLock());
  std::vector<DNSCache>& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->hostname == entry.hostname && it->ip == entry.ip) {
      cache.erase(it);
      return;
    }
  }
}

std::optional<DNSCache> SocketAddress::next(const std::string& host) {
  CritScope cs(&CacheLock());
  std::vector<DNSCache>& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->hostname == host) {
      DNSCache moved = *it;
      cache.erase(it);
      cache.push_back(moved);
      return moved;
    }
  }
  return std::nullopt;
}

int SocketAddress::getRandomIndex() {
  CritScope cs(&CacheLock());
  if (Cache().empty()) return 0;
  return static_cast<int>(static_cast<size_t>(lrand48()) % Cache().size());
}

int SocketAddress::CacheSize() {
  CritScope cs(&CacheLock());
  return static_cast<int>(Cache().size());
}

void SocketAddress::clearCache() {
  CritScope cs(&CacheLock());
  Cache().clear();
}

std::vector<DNSCache> SocketAddress::CacheSnapshot() {
  CritScope cs(&CacheLock());
  return Cache();
}

}  // namespace talk_base
