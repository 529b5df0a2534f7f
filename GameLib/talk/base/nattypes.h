// How one kind of NAT maps and filters traffic (the four classic kinds).
#pragma once

namespace talk_base {

enum NATType {
  NAT_OPEN_CONE = 0,
  NAT_ADDR_RESTRICTED = 1,
  NAT_PORT_RESTRICTED = 2,
  NAT_SYMMETRIC = 3,
};

class NAT {
 public:
  // Virtual so that the owner of Create's result can delete it through NAT*.
  virtual ~NAT() = default;

  // Each destination gets its own external mapping.
  virtual bool IsSymmetric() = 0;
  // Incoming traffic is admitted only from addresses already contacted.
  virtual bool FiltersIP() = 0;
  // ... and only from the very address and port pairs contacted.
  virtual bool FiltersPort() = 0;

  // A new description owned by the caller, or null for an unknown type.
  static NAT* Create(NATType type);
};

class OpenConeNAT : public NAT {
 public:
  bool IsSymmetric() override { return false; }
  bool FiltersIP() override { return false; }
  bool FiltersPort() override { return false; }
};

class AddressRestrictedNAT : public NAT {
 public:
  bool IsSymmetric() override { return false; }
  bool FiltersIP() override { return true; }
  bool FiltersPort() override { return false; }
};

class PortRestrictedNAT : public NAT {
 public:
  bool IsSymmetric() override { return false; }
  bool FiltersIP() override { return true; }
  bool FiltersPort() override { return true; }
};

class SymmetricNAT : public NAT {
 public:
  bool IsSymmetric() override { return true; }
  bool FiltersIP() override { return true; }
  bool FiltersPort() override { return true; }
};

}  // namespace talk_base
