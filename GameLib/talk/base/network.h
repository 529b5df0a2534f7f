// The device's IPv4 interfaces with their default gateways, one long-lived
// record per interface name, and a connection-quality estimate per interface
// built from the reports of the sessions that run over it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace talk_base {

// A session as the quality estimate sees it.
class NetworkSession {
 public:
  virtual ~NetworkSession() = default;
  virtual bool HasQuality() = 0;
  virtual float GetCurrentQuality() = 0;
};

class Network {
 public:
  // The estimate a record has before it has any sample.
  static constexpr double kDefaultQuality = 3.35;

  Network(const std::string& name, const std::string& description, uint32_t ip, uint32_t gateway);

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  uint32_t ip() const { return ip_; }
  void set_ip(uint32_t ip) { ip_ = ip; }
  uint32_t gateway_ip() const { return gateway_ip_; }
  void set_gateway_ip(uint32_t ip) { gateway_ip_ = ip; }
  bool ignored() const { return ignored_; }
  void set_ignored(bool ignored) { ignored_ = ignored; }
  double quality() const { return quality_; }

  // "Net[" + the description up to its first blank + ":" + dotted IP + "]".
  std::string ToString() const;

  void StartSession(NetworkSession* session);
  void StopSession(NetworkSession* session);

  // Samples every session that has a figure now, then updates quality().
  void EstimateQuality();
  void AddDataPoint(uint32_t time, double quality);

  // The sums as "{ed=..,en=..,lt=..,ud=..,un=..}", and back.
  std::string GetState() const;
  void SetState(const std::string& str);

 private:
  std::string name_;
  std::string description_;
  uint32_t ip_;
  uint32_t gateway_ip_;
  bool ignored_;
  std::vector<NetworkSession*> sessions_;
  double uniform_numerator_;
  double uniform_denominator_;
  double exponential_numerator_;
  double exponential_denominator_;
  uint32_t last_data_time_;
  double quality_;
};

class NetworkManager {
 public:
  NetworkManager();
  virtual ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // The current interfaces, merged into the manager's records, which stay
  // the manager's. Interfaces that disappeared are kept but not returned.
  bool GetNetworks(std::vector<Network*>* networks);

  // Fresh records of the interfaces now present; the caller owns them.
  virtual bool EnumNetworks(bool include_ignored, std::vector<Network*>* networks);

  // Enumerates and frees the records; writes nothing.
  void DumpNetworks(bool include_ignored);

  // The estimates of every record, keyed by interface name, and back.
  std::string GetState() const;
  void SetState(const std::string& str);

  // Loopback, vmnet and 0.x.x.x interfaces.
  static bool IsIgnoredNetwork(const Network* network);

  static bool CreateNetworks(bool include_ignored, std::vector<Network*>* networks);

 private:
  std::map<std::string, Network*> networks_;
  // Records replaced by SetState: callers of GetNetworks may still hold them.
  std::vector<std::unique_ptr<Network>> retired_;
};

// The default gateway of the interface, in host byte order; 0 when none.
uint32_t GetDefaultGateway(const std::string& name);
// The same, from a routing table in the kernel's text form.
uint32_t GetDefaultGateway(const std::string& name, const std::string& route_file);

// Braced "key=value" lists, sorted by key; values may be braced lists.
typedef std::map<std::string, std::string> StrMap;
void BuildMap(const StrMap& map, std::string& str);
void ParseMap(const std::string& str, StrMap& map);

}  // namespace talk_base
