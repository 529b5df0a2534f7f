#include "GameLib/talk/base/network.h"

#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/timeutils.h"

namespace talk_base {

namespace {

// ln 2 / 2000: the exponential average halves its weight every 2 s.
const double kLambda = 0.00034657359027997266;

const size_t kIfConfBufferSize = 2048;

}  // namespace

// --- state text -----------------------------------------------------------------

void BuildMap(const StrMap& map, std::string& str) {
  str.push_back('{');
  bool first = true;
  for (const auto& entry : map) {
    if (!first) str.push_back(',');
    first = false;
    str.append(entry.first);
    str.push_back('=');
    str.append(entry.second);
  }
  str.push_back('}');
}

namespace {

// Reads up to a ',', '=' or '}' at depth 0; braced parts are taken whole.
void ParseCheck(const std::string& str, size_t& pos, std::string& token) {
  int depth = 0;
  while (pos < str.size()) {
    char ch = str[pos];
    if (depth == 0 && (ch == ',' || ch == '=' || ch == '}')) break;
    if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      --depth;
    }
    token.push_back(ch);
    ++pos;
  }
}

}  // namespace

void ParseMap(const std::string& str, StrMap& map) {
  if (str.empty()) return;
  size_t pos = 1;  // the opening brace
  while (pos < str.size()) {
    std::string key, value;
    ParseCheck(str, pos, key);
    ++pos;  // the '='
    ParseCheck(str, pos, value);
    map[key] = value;
    if (pos >= str.size() || str[pos] != ',') break;
    ++pos;
  }
  // The closing brace needs no handling: nothing follows it.
}

// --- Network -------------------------------------------------------------------

Network::Network(const std::string& name, const std::string& description, uint32_t ip, uint32_t gateway)
    : name_(name),
      description_(description),
      ip_(ip),
      gateway_ip_(gateway),
      ignored_(false),
      uniform_numerator_(0),
      uniform_denominator_(0),
      exponential_numerator_(0),
      exponential_denominator_(0),
      last_data_time_(Time()),
      quality_(kDefaultQuality) {}

std::string Network::ToString() const {
  std::string label = description_.substr(0, description_.find(' '));
  return "Net[" + label + ":" + SocketAddress::IPToString(ip_) + "]";
}

void Network::StartSession(NetworkSession* session) { sessions_.push_back(session); }

void Network::StopSession(NetworkSession* session) {
  auto it = std::find(sessions_.begin(), sessions_.end(), session);
  if (it != sessions_.end()) sessions_.erase(it);
}

void Network::EstimateQuality() {
  uint32_t now = Time();
  for (NetworkSession* session : sessions_) {
    if (session->HasQuality()) AddDataPoint(now, session->GetCurrentQuality());
  }

  double weight = std::exp(-kLambda * static_cast<uint32_t>(now - last_data_time_));
  double numerator = uniform_numerator_ + weight * exponential_numerator_;
  double denominator = uniform_denominator_ + weight * exponential_denominator_;
  if (denominator < DBL_EPSILON) {
    quality_ = kDefaultQuality;
  } else {
    quality_ = numerator / denominator;
  }
}

void Network::AddDataPoint(uint32_t time, double quality) {
  uniform_numerator_ += 0.5 * quality;
  uniform_denominator_ += 0.5;
  double weight = std::exp(-kLambda * static_cast<uint32_t>(time - last_data_time_));
  exponential_numerator_ = 0.5 * quality + weight * exponential_numerator_;
  exponential_denominator_ = weight * exponential_denominator_ + 0.5;
  last_data_time_ = time;
}

namespace {
std::string DoubleText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

double ReadDouble(const StrMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end()) return 0;
  std::istringstream in(it->second);
  double value = 0;
  if (!(in >> value)) return 0;
  return value;
}
}  // namespace

std::string Network::GetState() const {
  StrMap map;
  map["lt"] = std::to_string(last_data_time_);
  map["un"] = DoubleText(uniform_numerator_);
  map["ud"] = DoubleText(uniform_denominator_);
  map["en"] = DoubleText(exponential_numerator_);
  map["ed"] = DoubleText(exponential_denominator_);
  std::string str;
  BuildMap(map, str);
  return str;
}

void Network::SetState(const std::string& str) {
  StrMap map;
  ParseMap(str, map);

  last_data_time_ = 0;
  auto it = map.find("lt");
  if (it != map.end()) {
    std::istringstream in(it->second);
    uint32_t value = 0;
    if (in >> value) last_data_time_ = value;
  }
  uniform_numerator_ = ReadDouble(map, "un");
  uniform_denominator_ = ReadDouble(map, "ud");
  exponential_numerator_ = ReadDouble(map, "en");
  exponential_denominator_ = ReadDouble(map, "ed");
}

// --- NetworkManager ---------------------------------------------------------------

NetworkManager::NetworkManager() = default;

NetworkManager::~NetworkManager() {
  for (auto& entry : networks_) delete entry.second;
}

bool NetworkManager::EnumNetworks(bool include_ignored, std::vector<Network*>* networks) {
  return CreateNetworks(include_ignored, networks);
}

bool NetworkManager::GetNetworks(std::vector<Network*>* result) {
  std::vector<Network*> list;
  if (!EnumNetworks(false, &list)) {
    for (Network* network : list) delete network;
    return false;
  }

  for (Network* network : list) {
    auto it = networks_.find(network->name());
    if (it != networks_.end()) {
      // Keep the long-lived record (sessions, estimates); take the new address.
      it->second->set_ip(network->ip());
      it->second->set_gateway_ip(network->gateway_ip());
      delete network;
      network = it->second;
    } else {
      networks_[network->name()] = network;
    }
    result->push_back(network);
  }
  return true;
}

void NetworkManager::DumpNetworks(bool include_ignored) {
  std::vector<Network*> list;
  CreateNetworks(include_ignored, &list);
  for (Network* network : list) delete network;
}

std::string NetworkManager::GetState() const {
  StrMap map;
  for (const auto& entry : networks_) map[entry.first] = entry.second->GetState();
  std::string str;
  BuildMap(map, str);
  return str;
}

void NetworkManager::SetState(const std::string& str) {
  StrMap map;
  ParseMap(str, map);
  for (const auto& entry : map) {
    Network* network = new Network(entry.first, "", 0, 0);
    network->SetState(entry.second);
    auto it = networks_.find(entry.first);
    if (it != networks_.end()) {
      retired_.emplace_back(it->second);
      it->second = network;
    } else {
      networks_[entry.first] = network;
    }
  }
}

bool NetworkManager::IsIgnoredNetwork(const Network* network) {
  if (network->name().compare(0, 2, "lo") == 0) return true;
  if (network->name().compare(0, 5, "vmnet") == 0) return true;
  return network->ip() < 0x01000000;
}

bool NetworkManager::CreateNetworks(bool include_ignored, std::vector<Network*>* networks) {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;

  std::unique_ptr<char[]> buffer(new char[kIfConfBufferSize]);
  ifconf ifc;
  ifc.ifc_len = static_cast<int>(kIfConfBufferSize);
  ifc.ifc_buf = buffer.get();
  if (::ioctl(fd, SIOCGIFCONF, &ifc) < 0) {
    ::close(fd);
    return false;
  }

  // Entries are walked by the platform's own ifreq size (40 bytes on 64-bit Linux).
  size_t count = static_cast<size_t>(ifc.ifc_len) / sizeof(ifreq);
  for (size_t i = 0; i < count; ++i) {
    ifreq entry;
    std::memcpy(&entry, buffer.get() + i * sizeof(ifreq), sizeof(ifreq));
    if (entry.ifr_addr.sa_family != AF_INET) continue;

    sockaddr_in address;
    std::memcpy(&address, &entry.ifr_addr, sizeof(address));
    std::string name(entry.ifr_name, strnlen(entry.ifr_name, IFNAMSIZ));
    Network* network = new Network(name, name, ntohl(address.sin_addr.s_addr), GetDefaultGateway(name));
    network->set_ignored(IsIgnoredNetwork(network));
    if (include_ignored || !network->ignored()) {
      networks->push_back(network);
    } else {
      delete network;
    }
  }

  ::close(fd);
  return true;
}

// --- gateways -------------------------------------------------------------------

uint32_t GetDefaultGateway(const std::string& name) { return GetDefaultGateway(name, "/proc/net/route"); }

uint32_t GetDefaultGateway(const std::string& name, const std::string& route_file) {
  FILE* f = std::fopen(route_file.c_str(), "r");
  if (!f) return 0;

  uint32_t gateway = 0;
  char line[512];
  while (gateway == 0 && std::fgets(line, sizeof(line), f)) {
    char iface[8];
    unsigned int dest, gw;
    if (std::sscanf(line, "%7s %8X %8X", iface, &dest, &gw) != 3) continue;
    if (name == iface && dest == 0) {
      // The file shows the address in network order read as a little-endian word.
      gateway = ((gw & 0xFF) << 24) | ((gw & 0xFF00) << 8) | ((gw >> 8) & 0xFF00) | ((gw >> 24) & 0xFF);
    }
  }
  std::fclose(f);
  return gateway;
}

}  // namespace talk_base
